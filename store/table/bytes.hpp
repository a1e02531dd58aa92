// The byte search of the line format: which of a few bytes equal a given one, or fall in a range,
// sixteen at a time where the processor can. Every search over the tables' bytes goes through
// matches16 or inRange16, so the SIMD code stands here alone.
//
// Contract: the functions read exactly the bytes they are given the bounds of, never more;
// masks have bit i set for byte i.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace table {

// The bytes of [at, at + 16) that equal `c`, as a mask.
inline unsigned matches16(const char* at, char c) {
#ifdef __SSE2__
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        mask |= unsigned{at[i] == c} << i;
    }
    return mask;
#endif
}

// The bytes of [at, at + 64) that equal `c`, as a mask.
inline std::uint64_t matches64(const char* at, char c) {
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 64; i += 16) {
        mask |= std::uint64_t{matches16(at + i, c)} << i;
    }
    return mask;
}

// The first `c` in [at, end), or `end`. The ends of the text fields of the largest tables are
// found this way.
inline const char* find(const char* at, const char* end, char c) {
    for (; end - at >= 16; at += 16) {
        unsigned mask = matches16(at, c);
        if (mask != 0) {
            return at + __builtin_ctz(mask);
        }
    }
    while (at < end && *at != c) {
        ++at;
    }
    return at;
}

// The bytes of [at, at + 16) from `low` to `high`, both below 0x80, as a mask.
inline unsigned inRange16(const char* at, char low, char high) {
#ifdef __SSE2__
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // Compared as signed bytes, those from 0x80 are negative, below any `low`.
    __m128i in = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                               _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
    return static_cast<unsigned>(_mm_movemask_epi8(in));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        mask |= unsigned{at[i] >= low && at[i] <= high} << i;
    }
    return mask;
#endif
}

// The bytes of [at, end), at most 64 of them, from `low` to `high` (both below 0x80), as a
// mask.
inline std::uint64_t inRange64(const char* at, const char* end, char low, char high) {
    auto size = static_cast<std::size_t>(end - at);
    std::uint64_t mask = 0;
    if (size < 16) {
        for (std::size_t i = 0; i < size; ++i) {
            mask |= static_cast<std::uint64_t>(at[i] >= low && at[i] <= high) << i;
        }
        return mask;
    }
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        mask |= std::uint64_t{inRange16(at + i, low, high)} << i;
    }
    if (i < size) {
        // The last block ends at the end, over bytes already looked at.
        mask |= std::uint64_t{inRange16(end - 16, low, high)} << (size - 16);
    }
    return mask;
}

// Whether every byte of [at, end) is printable ASCII (0x20 to 0x7e).
inline bool isPrintable(const char* at, const char* end) {
    for (; end - at > 64; at += 64) {
        if (inRange64(at, at + 64, 0x20, 0x7e) != ~std::uint64_t{0}) {
            return false;
        }
    }
    auto size = static_cast<unsigned>(end - at);
    std::uint64_t all = size == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
    return inRange64(at, end, 0x20, 0x7e) == all;
}

// As strnlen over a whole fixed-size text field. A short field is walked byte by byte, which the
// compiler folds away for a string literal.
template <std::size_t N>
std::size_t textLength(const char (&text)[N]) {
    if constexpr (N < 16) {
        std::size_t length = 0;
        while (length < N && text[length] != '\0') {
            ++length;
        }
        return length;
    } else {
        for (std::size_t at = 0;; at += 16) {
            // The last block ends at the field's end, over bytes already looked at.
            std::size_t from = at + 16 <= N ? at : N - 16;
            unsigned mask = matches16(text + from, '\0') >> (at - from);
            if (mask != 0) {
                return at + static_cast<std::size_t>(__builtin_ctz(mask));
            }
            if (at + 16 >= N) {
                return N;
            }
        }
    }
}

}  // namespace table
