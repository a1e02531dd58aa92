// Reading one line of a table: its fields in order, numbers as numbers.hpp reads a field's,
// texts copied into fixed-size fields.
//
// Contract: every field but the last is a run of characters other than '-', after any '-'
// before it; the last field is the rest of the line after the '-' that ended the field before
// it. A field the line lacks is empty: a number 0, a text "". Nothing is ever copied past a
// field's width minus one, where a longer text is cut, or before the UTF-8 character that the
// cut would split (utf8.hpp); no number overflows.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "store/table/bytes.hpp"
#include "store/table/numbers.hpp"
#include "store/table/records.hpp"
#include "store/table/utf8.hpp"

namespace table {

// Reads a number as the grammar of numbers.hpp gives a table field, from `at` but never past
// `end`: a sign is accepted, reading stops at the first non-digit, no digits give 0. Inside a
// field that is not the last one, a '-' would have ended the field, so it is never a sign
// there. `*end` must be readable and no digit, as the line feed or NUL after a line is: it ends
// every run of digits without a bound check. Returns where reading stopped.
inline const char* parseNumber(const char* at, const char* end, bool minusIsSign, int& number) {
    bool negative = false;
    if (digitAt(at) > 9) {
        while (at < end && isBlank(*at)) {
            ++at;
        }
        if (at < end && (*at == '+' || (minusIsSign && *at == '-'))) {
            negative = *at == '-';
            ++at;
        }
    }
    // Nine digits always fit in 32 bits; only a longer run needs the held magnitude.
    unsigned value = 0;
    int digits = 0;
    for (unsigned digit; digits < 9 && (digit = digitAt(at)) <= 9; ++digits, ++at) {
        value = value * 10 + digit;
    }
    unsigned long long magnitude = value;
    for (unsigned digit; (digit = digitAt(at)) <= 9; ++at) {
        magnitude = withDigit(magnitude, digit);
    }
    number = nearest32Bits(negative, magnitude);
    return at;
}

// Copies `size` bytes, `size` up to 32, as two overlapping fixed-size copies: a library call per
// field would cost more than the copy.
inline void copyShort(char* to, const char* from, std::size_t size) {
    if (size >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            to[i] = from[i];
        }
    }
}

// Copies `text` into a buffer of `size` bytes, cut to the buffer's size minus one or before the
// character that the cut would split. Only a text that must be cut is looked at, which few are.
inline void copyText(char* buffer, std::size_t size, std::string_view text) {
    std::size_t n = text.size();
    if (n >= size) [[unlikely]] {
        n = cutWidth(text, size - 1);
    }
    if (n <= 32) {
        copyShort(buffer, text.data(), n);
    } else {
        std::memcpy(buffer, text.data(), n);
    }
    buffer[n] = '\0';
}

// The fields of one line, taken in order. The line must be followed by its line feed or by a
// NUL, as LineReader's lines are.
class Fields {
  public:
    explicit Fields(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

    std::string_view next() {
        skipSeparators();
        const char* start = at_;
        at_ = find(at_, end_, '-');
        std::string_view field(start, static_cast<std::size_t>(at_ - start));
        endField();
        return field;
    }

    std::string_view last() const {
        return ended_ ? std::string_view{}
                      : std::string_view(at_, static_cast<std::size_t>(end_ - at_));
    }

    // Reads the line into `out...` in order, the last of them taking the last field.
    template <class... Out>
    void read(Out&&... out) {
        std::size_t remaining = sizeof...(Out);
        (take(out, --remaining == 0), ...);
    }

  private:
    // The character after the line is no '-', so it stops the run.
    void skipSeparators() {
        while (*at_ == '-') {
            ++at_;
        }
    }

    // A number usually ends its field; only other characters behind it need a search.
    void skipField() {
        if (*at_ != '-') {
            at_ = find(at_, end_, '-');
        }
    }

    // Steps over the '-' that ends a field; a field that ends the line has no field after it.
    void endField() {
        if (at_ < end_) {
            ++at_;
        } else {
            ended_ = true;
        }
    }

    // A number is read where its field starts, in the same pass that finds the field's end.
    void take(int& number, bool isLast) {
        if (isLast) {
            number = 0;
            if (!ended_) {
                parseNumber(at_, end_, true, number);
            }
            return;
        }
        skipSeparators();
        at_ = parseNumber(at_, end_, false, number);
        skipField();
        endField();
    }

    template <std::size_t N>
    void take(char (&text)[N], bool isLast) {
        copyText(text, N, isLast ? last() : next());
    }

    void take(Bounded text, bool isLast) {
        std::string_view field = isLast ? last() : next();
        if (text.text != nullptr && text.size > 0) {
            copyText(text.text, text.size, field);
        }
    }

    const char* at_;
    const char* end_;
    bool ended_ = false;
};

}  // namespace table
