// Line utilities shared by the table loaders: measuring a table file before it is read.
#include "store/loadUtils.hpp"

#include <climits>
#include <cstring>

int getFileInfo(FILE* file, int* lineBufferSize) {
    // Whole blocks and memchr: this pass runs over every byte of the largest tables.
    constexpr std::size_t blockSize = 1 << 16;
    char block[blockSize];
    long long lines = 0;
    long long longest = 0;  // the longest line ending in a line feed, the feed included
    long long current = 0;
    std::size_t n;
    while ((n = std::fread(block, 1, blockSize, file)) > 0) {
        const char* at = block;
        const char* end = block + n;
        while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at))) {
            const char* feed = static_cast<const char*>(found);
            current += feed - at + 1;
            if (current > longest) {
                longest = current;
            }
            ++lines;
            current = 0;
            at = feed + 1;
        }
        current += end - at;
    }
    std::rewind(file);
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
        if (remaining & 1U) {
            result *= factor;
        }
        factor *= factor;
        remaining >>= 1U;
    }
    return static_cast<int>(result);
}
