// Console I/O shared by the consoles: cleaning a typed line, reading menu numbers and lines,
// clearing the screen, and reporting table files that could not be read or written.
#pragma once

#include <cstdio>
#include <string>

// Drops the final line feed of `text` when the text is longer than one character; a lone line
// feed, the empty text and a text without a final line feed stay as they are.
void cleanString(char* text);

namespace console {

enum class Input { ok, notNumber, end };

// Reads a decimal number as a menu choice: white space (empty lines included) is skipped, a sign
// is accepted, and exactly one character after the number is consumed. Values beyond 32 bits
// saturate. When no number stands there, the rest of that line is discarded and notNumber is
// returned; end means the input ended before a number. `value` is written only on ok.
Input readNumber(FILE* in, int* value);

// Reads a menu choice as readNumber does; at the end of the input the menu's `leave` choice
// stands in for it. Returns false when no number was typed: the menu is shown again.
bool readChoice(FILE* in, int leave, int* choice);

// Reads one whole line, its line feed included when there is one, into `line`. Returns false
// when the input ended before any character was read.
bool readLine(FILE* in, std::string& line);

// Flushes standard output, then clears the terminal by running the shell command `clear`.
void clearScreen();

// Names a data file that could not be opened on standard error, with errno's reason; the
// console goes on with an empty table.
void reportUnreadable(const char* path);

// Names an output file that could not be written on standard error, with errno's reason, and
// turns the program's exit status to 1.
void reportUnwritable(const char* path);

// The program's exit status: 1 once an output file could not be written, else 0.
int exitStatus();

// Loads a table with `load`; a file that cannot be read is reported and gives an empty table,
// never a stale count over an unset pointer.
template <class Record>
void loadOrEmpty(int (*load)(const char*, Record**), const char* path, Record** array, int& count) {
    if (load(path, array) != 0) {
        reportUnreadable(path);
        count = 0;
    }
}

}  // namespace console
