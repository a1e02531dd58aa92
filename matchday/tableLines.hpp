// The lines of a scored table that its loader reads otherwise than they are written: what a
// console or a command names on standard error before it goes on with what the loader read.
//
// A scored table's line is three numbers (matchday, an id, points or an id). It reads as it is
// written when it ends in a line feed, holds no NUL byte, no carriage return before its line
// feed and no byte-order mark, and each field is a number of store/table/numbers.hpp's grammar,
// white space around it aside, within 32 bits: the first two without a sign that the loader
// would lose, the last with nothing after it. These are the lines that `league-admin check`
// reports as errors; it says why of each.
#pragma once

#include <string>
#include <string_view>

namespace matchday {

struct FaultyLines {
    int first = 0;  // the first such line, counted from 1; 0 for none
    int count = 0;  // how many there are
};

// Whether one line's text, without its line feed, reads as it is written.
bool readsAsWritten(std::string_view line);

// Walks the file at `path` with the store's line reader. A file that cannot be read gives none:
// its loader says so.
FaultyLines faultyLines(const char* path);

// "cannot read line 3 of data/Puntos.txt (and 2 more lines); 'league-admin check' says why".
std::string faultyLinesText(const char* path, const FaultyLines& faulty);

}  // namespace matchday
