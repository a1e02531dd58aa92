// Reading what the user types: menu choices, numbers and lines, and the end of the input.
//
// Joined into cleanScan.o with cleanString and the rest of the console's reports, so that
// participantMenu.o links with the delivered objects alone.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace console {

enum class Input { ok, notNumber, end };

// Reads a decimal number as a menu choice, by the grammar of store/table/numbers.hpp: white
// space (empty lines included) is skipped, a sign is accepted, and exactly one character after
// the number is consumed. Values beyond 32 bits give the nearest 32-bit one. When no number stands
// there, the rest of that line is discarded and notNumber is returned; end means the input ended
// before a number. `value` is written only on ok.
Input readNumber(FILE* in, int* value);

// Reads a menu choice as readNumber does; at the end of the input the menu's `leave` choice
// stands in for it. Returns false when no number was typed: the menu is shown again.
bool readChoice(FILE* in, int leave, int* choice);

// Reads one whole line and keeps its first `limit` bytes in `line`, its line feed included when
// it is among them; the rest of the line, through its line feed, is read and dropped unkept, so
// that a line of any length takes no more memory than `limit`. Returns false when the input
// ended before any character was read.
bool readLine(FILE* in, std::string& line, std::size_t limit);

// Ends the input for a signal: from now on every read above sees the end of the input, whatever
// is still buffered, and standard input reads from /dev/null, so that a read already waiting
// returns too. Async-signal-safe, for a signal handler; the first signal is the one kept.
void endInput(int signal) noexcept;

// The signal that ended the input, or 0.
int endingSignal();

}  // namespace console
