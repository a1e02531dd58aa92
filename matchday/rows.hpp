// What the text and the CSV of the standings share: numbers written from their end back, and the
// rows of a large standings handed out to a few threads at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace matchday::rows {

// Two digits at a time halve the divisions.
inline constexpr char digitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline std::uint64_t digitAt(char digit) {
    return static_cast<unsigned char>(digit);
}

// Writes `number` so that it ends at `end`, zero-filled to `zeros` characters as "%0*d" would,
// and returns where it starts.
inline char* writeBack(char* end, int number, std::size_t zeros = 0) {
    const char* pairs = digitPairs;
    unsigned magnitude =
        number < 0 ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    char* at = end;
    // Most numbers of the standings are below 10,000: two pairs at most, without a loop.
    if (magnitude >= 100 && magnitude < 10000) {
        at -= 2;
        std::memcpy(at, pairs + std::size_t{2} * (magnitude % 100), 2);
        magnitude /= 100;
    }
    for (; magnitude >= 100; magnitude /= 100) {
        at -= 2;
        std::memcpy(at, pairs + std::size_t{2} * (magnitude % 100), 2);
    }
    if (magnitude >= 10) {
        at -= 2;
        std::memcpy(at, pairs + std::size_t{2} * magnitude, 2);
    } else {
        *--at = static_cast<char>('0' + magnitude);
    }
    std::size_t sign = number < 0 ? 1 : 0;
    while (static_cast<std::size_t>(end - at) + sign < zeros) {
        *--at = '0';
    }
    if (number < 0) {
        *--at = '-';
    }
    return at;
}

// The most hands that inHands runs at once.
inline constexpr std::size_t mostHands = 4;

// Runs `lay(hand, from, to)` over the ranks from 1 to `rows`, in a few hands at once (at most
// mostHands, numbered from 0) where the rows are many: no two rows share a byte, and the cells are
// the bulk of the work.
template <class Lay>
void inHands(std::size_t rows, Lay lay) {
    constexpr std::size_t rowsForAHand = 2048;
    std::size_t hands = std::clamp<std::size_t>(rows / rowsForAHand, 1,
                                                std::max(1U, std::thread::hardware_concurrency()));
    hands = std::min(hands, mostHands);
    auto part = [&](std::size_t k) { return 1 + rows * k / hands; };
    std::vector<std::thread> others;
    for (std::size_t k = 1; k < hands; ++k) {
        try {
            others.emplace_back([&lay, &part, k] { lay(k, part(k), part(k + 1)); });
        } catch (const std::system_error&) {
            lay(k, part(k), part(k + 1));
        }
    }
    lay(0, part(0), part(1));
    for (std::thread& hand : others) {
        hand.join();
    }
}

}  // namespace matchday::rows
