// The columns of the standings and the text of each cell, made in one place for the text, CSV
// and HTML renderers.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "matchday/standings.hpp"

namespace matchday::cells {

struct Column {
    enum class Kind { rank, id, roster, owner, matchday, total, rating, funds } kind;
    std::size_t matchday = 0;  // a matchday column's index into Standings::matchdays
};

// Rank, id, roster, owner, one column per matchday shown, total, rating, funds.
std::vector<Column> columnsOf(const Standings& standings);

// The roster's and the owner's names are the texts; every other column is a number.
bool isText(const Column& column);

void appendHeader(std::string& out, const Standings& standings, const Column& column);

// The cell of `column` in the row ranked `rank` (from 1). A matchday without a result is "-",
// or `none` where the caller asks for another text.
void appendCell(std::string& out, const Standing& row, std::size_t rank, const Column& column,
                std::string_view none = "-");

void appendNumber(std::string& out, long long number);

// Calls visit(r, c, cell) for every cell in reading order: row 0 is the header, row r the
// standing ranked r; `none` stands for a matchday without a result.
template <class Visit>
void forEachCell(const Standings& standings, const std::vector<Column>& columns,
                 std::string_view none, Visit visit) {
    std::string cell;
    for (std::size_t r = 0; r <= standings.rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            cell.clear();
            if (r == 0) {
                appendHeader(cell, standings, columns[c]);
            } else {
                appendCell(cell, standings.rows[r - 1], r, columns[c], none);
            }
            visit(r, c, cell);
        }
    }
}

// The title of the standings: "Standings after matchday 3".
std::string titleOf(const Standings& standings);

// Characters, not bytes, so that a name in UTF-8 lines up: a byte that continues a character
// adds nothing.
std::size_t widthOf(std::string_view text);

// Writes `text` to `out` whole; false when the stream failed.
bool writeAll(std::FILE* out, const std::string& text);

}  // namespace matchday::cells
