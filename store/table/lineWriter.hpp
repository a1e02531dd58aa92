// Writing lines: numbers as "%d" and "%0<width>d" write them, texts as "%s", formatted into a
// block that goes out whole.
//
// Contract: a LineWriter formats into a buffer of its own and hands it on in whole blocks, to
// an AtomicFile (a table file) or to a stdio stream (a listing on standard output, in order
// with the stream's other output). Nothing reaches the destination before a block is full or
// finish() is called; finish() says whether every block was taken.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "store/table/atomicFile.hpp"
#include "store/table/bytes.hpp"
#include "store/table/records.hpp"

namespace table {

// A number written zero-filled to `width` characters, as "%0<width>d".
struct Padded {
    int value;
    int width;
};

inline Padded padded(int value, int width) {
    return {value, width};
}

class LineWriter {
  public:
    explicit LineWriter(AtomicFile& file) : file_(&file) {}
    explicit LineWriter(FILE* stream) : stream_(stream) {}

    // Writes `fields...` as one table line: separated by '-', ended by a line feed.
    template <class... Field>
    void line(const Field&... fields) {
        constexpr std::size_t fixed = (roomOf<Field>() + ...) + sizeof...(Field);
        static_assert(fixed <= slack, "the fixed-size fields of a line fit in the slack");
        char* out = start();
        bool first = true;
        ((first ? void(first = false) : void(*out++ = '-'), out = field(out, fields)), ...);
        *out++ = '\n';
        used_ = offset(out);
    }

    // Appends `parts...` as they stand, with no separator and no line end: a string literal is
    // its text, a record's text field its text, a number its digits.
    template <class... Part>
    void append(const Part&... parts) {
        constexpr std::size_t fixed = (roomOf<Part>() + ...);
        static_assert(fixed <= slack, "the fixed-size parts fit in the slack");
        char* out = start();
        ((out = field(out, parts)), ...);
        used_ = offset(out);
    }

    // Hands the rest on; false once any block could not be handed on.
    bool finish() {
        if (ok_ && used_ > 0) {
            ok_ = put(buffer_, used_);
        }
        used_ = 0;
        return ok_;
    }

  private:
    // A table file is written a whole block at a time, at offsets that are multiples of the
    // block: the page cache then takes it in large pages. Writes that end anywhere split it
    // into small ones, which cost half as much again to write and nearly twice as much to flush.
    static constexpr std::size_t block = std::size_t{1} << 20;
    // Room behind the block for the fixed-size fields of the line that crosses its end.
    static constexpr std::size_t slack = 256;
    static constexpr std::size_t numberRoom = 12;  // "-2147483648" and more
    static constexpr int widest = 8;               // widths beyond are never asked for
    // Two digits at a time halve the divisions.
    static constexpr char digitPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";

    template <class Field>
    static constexpr std::size_t roomOf() {
        if constexpr (std::is_same_v<Field, int>) {
            return numberRoom;
        } else if constexpr (std::is_same_v<Field, Padded>) {
            return numberRoom + widest;
        } else if constexpr (std::is_same_v<Field, Bounded>) {
            return 0;
        } else {
            return std::extent_v<Field>;
        }
    }

    // A line starts inside the block, so the fixed-size fields of a line fit in the slack
    // unchecked.
    char* start() {
        if (used_ >= block) {
            emitBlock();
        }
        return buffer_ + used_;
    }

    // The fields of a line are appended at a cursor of the line's own: a store through a char
    // pointer could otherwise alias every member and force them to be reloaded byte by byte.
    // Each appender returns the cursor after its field.
    static char* field(char* out, int value) { return number(out, value, 0); }
    static char* field(char* out, Padded value) {
        return number(out, value.value, std::min(value.width, widest));
    }
    char* field(char* out, Bounded value) {
        used_ = offset(out);
        text(value.text, value.size);
        return buffer_ + used_;
    }
    template <std::size_t N>
    static char* field(char* out, const char (&value)[N]) {
        std::memcpy(out, value, N);
        return out + textLength(value);
    }

    // A tree of comparisons: three or four, each predictable within a column of a table, where
    // a loop would run once a digit.
    static int digitCount(unsigned magnitude) {
        if (magnitude < 100000) {
            if (magnitude < 100) {
                return magnitude < 10 ? 1 : 2;
            }
            return magnitude < 1000 ? 3 : (magnitude < 10000 ? 4 : 5);
        }
        if (magnitude < 10000000) {
            return magnitude < 1000000 ? 6 : 7;
        }
        return magnitude < 100000000 ? 8 : (magnitude < 1000000000 ? 9 : 10);
    }

    // As "%0<width>d": zero-filled to `width` characters, the sign included. The digits go
    // straight to their place, last first; fixed-size copies stay inline where a loop would
    // become a library call per field.
    static char* number(char* out, int value, int width) {
        unsigned magnitude =
            value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        int digits = digitCount(magnitude);
        if (value < 0) {
            *out++ = '-';
        }
        int zeros = width - digits - (value < 0 ? 1 : 0);
        if (zeros > 0) {
            std::memcpy(out, "00000000", widest);
            out += zeros;
        }
        char* end = out + digits;
        while (magnitude >= 100) {
            unsigned pair = magnitude % 100;
            magnitude /= 100;
            end -= 2;
            std::memcpy(end, digitPairs + std::size_t{2} * pair, 2);
        }
        if (magnitude >= 10) {
            std::memcpy(end - 2, digitPairs + std::size_t{2} * magnitude, 2);
        } else {
            end[-1] = static_cast<char>('0' + magnitude);
        }
        return out + digits;
    }

    // A text as "%s": up to its NUL, never past `limit` bytes, of any length. It fills the
    // block at most, leaving the slack to the fields behind it.
    void text(const char* text, std::size_t limit) {
        if (text == nullptr) {
            return;
        }
        std::size_t length = strnlen(text, limit);
        while (length > 0) {
            if (used_ >= block) {
                emitBlock();
            }
            std::size_t n = std::min(length, block - used_);
            std::memcpy(buffer_ + used_, text, n);
            used_ += n;
            text += n;
            length -= n;
        }
    }

    std::size_t offset(const char* at) const { return static_cast<std::size_t>(at - buffer_); }

    bool put(const char* data, std::size_t size) {
        if (file_ != nullptr) {
            return file_->write(data, size);
        }
        return std::fwrite(data, 1, size, stream_) == size;
    }

    // Writes the full block and moves what has run into the slack to the front.
    void emitBlock() {
        if (ok_) {
            ok_ = put(buffer_, block);
        }
        std::memmove(buffer_, buffer_ + block, used_ - block);
        used_ -= block;
    }

    AtomicFile* file_ = nullptr;
    FILE* stream_ = nullptr;
    TextBlock storage_{block + slack};
    char* buffer_ = storage_.get();
    std::size_t used_ = 0;
    bool ok_ = true;
};

}  // namespace table
