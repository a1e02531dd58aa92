// The one grammar of a decimal number in this program, and where its readers differ: the
// tables' fields (fields.hpp), the console's menus (console/input.cpp) and league-admin's
// judging of a field (admin/lineFaults.cpp, matchday/tableLines.cpp) all read a number by the
// pieces below.
//
// A number is optional white space, an optional sign, then digits; its value is that of the
// digits with the sign, or the nearest 32-bit value when it lies beyond them ("%d" as glibc
// reads it, without its undefined overflow). Where the readers differ:
// - a table field: inside a field that is not its line's last, a '-' would have ended the
//   field, so only '+' is a sign there; no digits read as 0, and whatever follows the digits
//   is ignored.
// - the console: white space spans lines (empty lines are skipped); no digits is no number,
//   and the rest of that line is dropped; the one character after the digits is consumed.
// - league-admin: a field reads as it is written when it is a number with nothing but white
//   space after its digits, a value within 32 bits, and no sign that the field loses; a field
//   of one to nine digits right after its separator is such without a closer look.
#pragma once

#include <climits>
#include <string_view>

namespace table {

inline constexpr bool isBlank(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Also false for EOF and for every byte above 0x7F, whether char is signed or not.
inline constexpr bool isDigit(int c) {
    return static_cast<unsigned>(c - '0') <= 9;
}

// The value of the digit at `at`, or a number above 9 for any other byte.
inline unsigned digitAt(const char* at) {
    return static_cast<unsigned char>(*at) - unsigned{'0'};
}

// The largest magnitude of a 32-bit number: that of INT_MIN.
inline constexpr unsigned long long largestMagnitude = 1ULL << 31;

// A magnitude with one more digit, held at `cap` once past it so that no run of digits
// overflows. Reading holds it at the largest magnitude, which gives every nearest value;
// judging one above, to tell a magnitude beyond 32 bits from that of INT_MIN.
inline constexpr unsigned long long withDigit(unsigned long long magnitude, unsigned digit,
                                              unsigned long long cap = largestMagnitude) {
    unsigned long long value = magnitude * 10 + digit;
    return value > cap ? cap : value;
}

// The value of a sign and a magnitude held at the largest magnitude: the number, or the nearest
// 32-bit one.
inline constexpr int nearest32Bits(bool negative, unsigned long long magnitude) {
    long long value =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Whether a sign and a magnitude (held above the largest magnitude) give a 32-bit number.
inline constexpr bool fits32Bits(bool negative, unsigned long long magnitude) {
    return magnitude <= (negative ? largestMagnitude : largestMagnitude - 1);
}

// A field judged against the form the writers give it (league-admin's reading above, but for the
// sign that a field loses, which only its line can tell).
struct JudgedNumber {
    enum Kind { asWritten, notNumber, beyond32Bits } kind = asWritten;
    std::string_view ignored;  // a last field's text after a '-' behind its number
};

inline JudgedNumber judgeNumber(std::string_view field, bool last) {
    JudgedNumber judged;
    std::size_t at = 0;
    while (at < field.size() && isBlank(field[at])) {
        ++at;
    }
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || (last && field[at] == '-'))) {
        negative = field[at] == '-';
        ++at;
    }
    std::size_t digits = at;
    // Held above the largest magnitude, so that one beyond 32 bits stands apart from INT_MIN's.
    unsigned long long magnitude = 0;
    for (; at < field.size() && isDigit(field[at]); ++at) {
        magnitude = withDigit(magnitude, digitAt(&field[at]), largestMagnitude + 1);
    }
    bool noDigits = at == digits;
    std::string_view rest = field.substr(at);
    if (last && !rest.empty() && rest.front() == '-') {
        judged.ignored = rest;
        rest = {};
    }
    while (!rest.empty() && isBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    if (noDigits || !rest.empty()) {
        judged.kind = JudgedNumber::notNumber;
    } else if (!fits32Bits(negative, magnitude)) {
        judged.kind = JudgedNumber::beyond32Bits;
    }
    return judged;
}

}  // namespace table
