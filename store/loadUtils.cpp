// Line utilities shared by the table loaders: measuring a table file before it is read.
#include "store/loadUtils.hpp"

#include <cerrno>
#include <climits>

#include "store/table/bytes.hpp"

namespace {

// Feeds the length of every line that ends inside [at, end) to `line`, carrying the unfinished
// line's length across blocks in `current`. This pass runs over every byte of the largest
// tables, so it looks at sixteen bytes at a time.
template <class Line>
void scanLineFeeds(const char* at, const char* end, long long& current, Line line) {
    const char* start = at;
    for (; end - at >= 16; at += 16) {
        for (unsigned mask = table::matches16(at, '\n'); mask != 0; mask &= mask - 1) {
            const char* found = at + __builtin_ctz(mask);
            line(current + (found - start) + 1);
            current = 0;
            start = found + 1;
        }
    }
    for (; at < end; ++at) {
        if (*at == '\n') {
            line(current + (at - start) + 1);
            current = 0;
            start = at + 1;
        }
    }
    current += end - start;
}

}  // namespace

int getFileInfo(FILE* file, int* lineBufferSize) {
    constexpr std::size_t blockSize = 1 << 16;
    char block[blockSize];
    long long lines = 0;
    long long longest = 0;  // the longest line ending in a line feed, the feed included
    long long current = 0;
    std::size_t n;
    while ((n = std::fread(block, 1, blockSize, file)) > 0) {
        scanLineFeeds(block, block + n, current, [&](long long length) {
            longest = length > longest ? length : longest;
            ++lines;
        });
    }
    // Rewinding would clear the error indicator, which tells the caller that a read failed.
    if (std::ferror(file) != 0) {
        int error = errno;
        std::fseek(file, 0, SEEK_SET);
        errno = error;
    } else {
        std::rewind(file);
    }
    long long size = longest == 0 ? 0 : longest + 1;
    *lineBufferSize = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    return lines > INT_MAX ? INT_MAX : static_cast<int>(lines);
}

int pow1(int base, int exponent) {
    // Unsigned arithmetic wraps as 32-bit signed multiplication does in two's complement, without
    // its undefined overflow; squaring keeps a huge exponent fast.
    auto result = static_cast<unsigned>(base);
    if (exponent <= 1) {
        return base;
    }
    auto factor = static_cast<unsigned>(base);
    unsigned remaining = static_cast<unsigned>(exponent) - 1;
    while (remaining > 0) {
        if ((remaining & 1U) != 0U) {
            result *= factor;
        }
        factor *= factor;
        remaining >>= 1U;
    }
    return static_cast<int>(result);
}
