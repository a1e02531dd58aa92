// The columns of the standings and what each cell holds, in one place for the text, CSV and HTML
// renderers, which all write through the store's LineWriter.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

#include "matchday/standings.hpp"
#include "store/table/bytes.hpp"
#include "store/table/lineWriter.hpp"
#include "store/table/utf8.hpp"

namespace matchday::cells {

struct Column {
    enum class Kind { rank, id, roster, owner, matchday, total, rating, funds } kind;
    std::size_t matchday = 0;  // a matchday column's index into Standings::matchdays
};

// Rank, id, roster, owner, one column per matchday shown, total, rating, funds.
std::vector<Column> columnsOf(const Standings& standings);

// The roster's and the owner's names are the texts; every other column is a number.
inline bool isText(const Column& column) {
    return column.kind == Column::Kind::roster || column.kind == Column::Kind::owner;
}

// What a cell holds: a text, a number, a roster's id (written as the tables write it, "%03d"),
// a text and a number ("MD3"), or nothing: a matchday without a result.
struct Cell {
    enum class Kind { text, number, id, labelled, none } kind;
    std::string_view text;
    int number = 0;
};

Cell headerOf(const Standings& standings, const Column& column);

template <std::size_t N>
std::string_view textOf(const char (&field)[N]) {
    return {field, table::textLength(field)};
}

// The cell of `column` in the row ranked `rank` (from 1). Here, as widthOf is, so that the
// renderers' walks over every cell compile to straight code.
inline Cell cellOf(const Standings& standings, const Standing& row, std::size_t rank,
                   const Column& column) {
    using Kind = Column::Kind;
    switch (column.kind) {
        case Kind::rank:
            return {Cell::Kind::number, {}, static_cast<int>(std::min<std::size_t>(rank, INT_MAX))};
        case Kind::id:
            return {Cell::Kind::id, {}, row.rosterId};
        case Kind::roster:
            return {Cell::Kind::text, textOf(row.roster)};
        case Kind::owner:
            return {Cell::Kind::text, textOf(row.owner)};
        case Kind::matchday: {
            const std::optional<int>& points = standings.pointsOf(row)[column.matchday];
            return points.has_value() ? Cell{Cell::Kind::number, {}, *points}
                                      : Cell{Cell::Kind::none, {}, 0};
        }
        case Kind::total:
            return {Cell::Kind::number, {}, row.total};
        case Kind::rating:
            return {Cell::Kind::number, {}, row.rating};
        case Kind::funds:
            break;
    }
    return {Cell::Kind::number, {}, row.funds};
}

// Calls visit(r, c, cell) for every cell in reading order: row 0 is the header, row r the
// standing ranked r.
template <class Visit>
void forEachCell(const Standings& standings, const std::vector<Column>& columns, Visit visit) {
    for (std::size_t r = 0; r <= standings.rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            visit(r, c,
                  r == 0 ? headerOf(standings, columns[c])
                         : cellOf(standings, standings.rows[r - 1], r, columns[c]));
        }
    }
}

// The characters of a number as "%d" writes it: comparisons, not a division a digit.
inline std::size_t digitsOf(int number) {
    unsigned long long magnitude = number < 0 ? -static_cast<long long>(number) : number;
    std::size_t digits = 1;
    for (unsigned long long bound = 10; magnitude >= bound; bound *= 10) {
        ++digits;
    }
    return digits + (number < 0 ? 1 : 0);
}

// Characters, not bytes, so that a name in UTF-8 lines up: a byte that continues a character
// adds nothing. The second gives the characters that writeCell writes for `cell`.
inline std::size_t widthOf(std::string_view text) {
    std::size_t width = 0;
    for (char c : text) {
        width += table::isContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    }
    return width;
}

inline std::size_t widthOf(const Cell& cell, std::string_view none) {
    switch (cell.kind) {
        case Cell::Kind::text:
            return widthOf(cell.text);
        case Cell::Kind::number:
            return digitsOf(cell.number);
        case Cell::Kind::id:
            // "%03d": the sign counts in the three.
            return std::max<std::size_t>(3, digitsOf(cell.number));
        case Cell::Kind::labelled:
            return widthOf(cell.text) + digitsOf(cell.number);
        case Cell::Kind::none:
            break;
    }
    return widthOf(none);
}

void writeText(table::LineWriter& out, std::string_view text);

// Writes the cell as it reads, a text as it stands and `none` for nothing.
inline void writeCell(table::LineWriter& out, const Cell& cell, std::string_view none) {
    switch (cell.kind) {
        case Cell::Kind::text:
            writeText(out, cell.text);
            return;
        case Cell::Kind::number:
            out.append(cell.number);
            return;
        case Cell::Kind::id:
            out.append(table::padded(cell.number, 3));
            return;
        case Cell::Kind::labelled:
            writeText(out, cell.text);
            out.append(cell.number);
            return;
        case Cell::Kind::none:
            writeText(out, none);
            return;
    }
}
void writeNumber(table::LineWriter& out, long long number);

// The title of the standings, "Standings after matchday 3", without a line end.
void writeTitle(table::LineWriter& out, const Standings& standings);

// Hands the rest of `out` on to `stream`: false when any of it could not be written (errno
// tells why).
bool finish(table::LineWriter& out, std::FILE* stream);

}  // namespace matchday::cells
