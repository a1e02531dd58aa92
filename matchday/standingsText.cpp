// The standings as aligned text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "matchday/cells.hpp"
#include "matchday/rows.hpp"
#include "matchday/standings.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace {

using rows::digitAt;
using rows::digitPairs;
using rows::writeBack;

// What a matchday without a result shows.
constexpr std::string_view noResultText = "-";

// Where each column stands in a line of text: its width in characters, and its first
// character's offset in a line whose names are all ASCII. Every line but the last column's
// cell is blank-filled, so a number is written from its column's right edge back.
struct Layout {
    std::vector<std::size_t> widths;
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;  // of each matchday's column: where its numbers end
    std::size_t bytes = 0;          // a line's, its line feed included
};

// The columns of the matchdays stand between the four before them and the three after: a
// row's cells there are its points, walked straight, where every other cell takes its own way.
constexpr std::size_t firstMatchday = 4;

bool isMatchday(const cells::Column& column) {
    return column.kind == cells::Column::Kind::matchday;
}

// The widest cell of each column, header included: a name by its characters, a number column
// by its least and greatest numbers, the widest of which a number's characters give.
Layout layoutOf(const Standings& standings, const std::vector<cells::Column>& columns) {
    Layout layout;
    layout.widths.assign(columns.size(), 0);
    std::vector<int> least(columns.size(), 0);
    std::vector<int> most(columns.size(), 0);
    auto measure = [&](std::size_t c, const cells::Cell& cell) {
        std::size_t& width = layout.widths[c];
        if (cell.kind == cells::Cell::Kind::text || cell.kind == cells::Cell::Kind::none) {
            width = std::max(width, cells::widthOf(cell, noResultText));
        } else {
            least[c] = std::min(least[c], cell.number);
            most[c] = std::max(most[c], cell.number);
        }
    };
    for (std::size_t c = 0; c < columns.size(); ++c) {
        layout.widths[c] = cells::widthOf(cells::headerOf(standings, columns[c]), noResultText);
    }
    std::size_t shown = standings.matchdays.size();
    for (std::size_t r = 0; r < standings.rows.size(); ++r) {
        const Standing& row = standings.rows[r];
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!isMatchday(columns[c])) {
                measure(c, cells::cellOf(standings, row, r + 1, columns[c]));
            }
        }
        const std::optional<int>* points = standings.pointsOf(row).data();
        for (std::size_t d = 0; d < shown; ++d) {
            std::size_t c = firstMatchday + d;
            if (points[d].has_value()) {
                least[c] = std::min(least[c], *points[d]);
                most[c] = std::max(most[c], *points[d]);
            } else {
                layout.widths[c] = std::max(layout.widths[c], noResultText.size());
            }
        }
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        std::size_t digits = std::max(cells::digitsOf(least[c]), cells::digitsOf(most[c]));
        if (columns[c].kind == cells::Column::Kind::id) {
            digits = std::max<std::size_t>(digits, 3);
        }
        std::size_t& width = layout.widths[c];
        width = std::max(width, standings.rows.empty() ? 0 : digits);
        layout.starts.push_back(layout.bytes);
        layout.bytes += width + 2;
    }
    // The last column has no separator after it, but a line feed.
    layout.bytes -= columns.empty() ? 0 : 1;
    for (std::size_t d = 0; d < shown; ++d) {
        layout.ends.push_back(layout.starts[firstMatchday + d] + layout.widths[firstMatchday + d]);
    }
    return layout;
}

// Lays `points` so that it ends at `end` with blanks before it, in the five bytes before `end`:
// a matchday's column is at least three wide, as its header "MD1" is, and two blanks part it
// from the one before. The points of a matchday differ in their digits from cell to cell, so
// they are laid without a branch on them: four digits in the bytes of one word, held in a
// register, the leading zeros turned to blanks and a sign put before.
inline void layPoints(char* end, int points) {
    std::uint64_t negative = points < 0 ? 1 : 0;
    auto magnitude = static_cast<std::uint32_t>(
        (static_cast<std::uint32_t>(points) ^ (0U - static_cast<std::uint32_t>(negative))) +
        static_cast<std::uint32_t>(negative));
    if (magnitude >= 10000) {
        writeBack(end, points);
        return;
    }
    // Byte 0 the sign's place, bytes 1 to 4 the digits, most significant first: two pairs of
    // digits read from the table, never from what was just stored.
    const char* high = digitPairs + std::size_t{2} * (magnitude / 100);
    const char* low = digitPairs + std::size_t{2} * (magnitude % 100);
    std::uint64_t word = std::uint64_t{' '} | digitAt(high[0]) << 8 | digitAt(high[1]) << 16 |
                         digitAt(low[0]) << 24 | digitAt(low[1]) << 32;
    unsigned zeros = 3U - static_cast<unsigned>(magnitude >= 10) -
                     static_cast<unsigned>(magnitude >= 100) -
                     static_cast<unsigned>(magnitude >= 1000);
    // Leading zeros become blanks ('0' ^ ('0' ^ ' ')), and the byte before the first digit the
    // sign.
    std::uint64_t leading = ((std::uint64_t{1} << (8 * zeros)) - 1) << 8;
    word ^= leading & 0x1010101010101010ULL;
    word |= (negative * std::uint64_t{'-' ^ ' '}) << (8 * zeros);
    char bytes[5];
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        bytes[i] = static_cast<char>(word >> (8 * i));
    }
    std::memcpy(end - sizeof bytes, bytes, sizeof bytes);
}

// Room for the bytes beyond their characters of a roster's and an owner's name.
constexpr std::size_t longestNames = sizeof Plantilla::name + sizeof User::name;

// Lays one cell into the line: in a names' column from its start, in any other up to its end.
// Returns the bytes that the cell takes beyond its characters (a text in UTF-8).
std::size_t layCell(char* start, std::size_t width, const cells::Cell& cell, bool left) {
    char* end = start + width;
    switch (cell.kind) {
        case cells::Cell::Kind::text: {
            std::size_t characters = cells::widthOf(cell.text);
            std::memcpy(left ? start : end - characters, cell.text.data(), cell.text.size());
            return cell.text.size() - characters;
        }
        case cells::Cell::Kind::number:
            writeBack(end, cell.number);
            return 0;
        case cells::Cell::Kind::id:
            writeBack(end, cell.number, 3);
            return 0;
        case cells::Cell::Kind::labelled: {
            char* number = writeBack(end, cell.number);
            std::memcpy(number - cell.text.size(), cell.text.data(), cell.text.size());
            return 0;
        }
        case cells::Cell::Kind::none:
            break;
    }
    std::memcpy(end - noResultText.size(), noResultText.data(), noResultText.size());
    return 0;
}

// Lays the cell of column `c` of the row ranked `rank` (0 for the header) into `line`, and
// returns the bytes that it takes beyond its characters.
std::size_t layOne(char* line, const Standings& standings,
                   const std::vector<cells::Column>& columns, const Layout& layout,
                   std::size_t rank, std::size_t c) {
    cells::Cell cell = rank == 0
                           ? cells::headerOf(standings, columns[c])
                           : cells::cellOf(standings, standings.rows[rank - 1], rank, columns[c]);
    return layCell(line + layout.starts[c], layout.widths[c], cell, cells::isText(columns[c]));
}

// Lays the row ranked `rank` (0 for the header) into `line`, blank-filled and `layout.bytes +
// longestNames` long, and returns its length, its line feed included. A row's points are laid
// straight from its results, the bulk of the standings.
std::size_t layRow(char* line, const Standings& standings,
                   const std::vector<cells::Column>& columns, const Layout& layout,
                   std::size_t rank) {
    std::size_t extra = 0;  // the bytes that names in UTF-8 take beyond their characters
    std::size_t shown = standings.matchdays.size();
    for (std::size_t c = 0; c < firstMatchday; ++c) {
        extra += layOne(line + extra, standings, columns, layout, rank, c);
    }
    if (rank == 0) {
        for (std::size_t c = firstMatchday; c < firstMatchday + shown; ++c) {
            layOne(line + extra, standings, columns, layout, rank, c);
        }
    } else {
        const std::optional<int>* points = standings.pointsOf(standings.rows[rank - 1]).data();
        const std::size_t* ends = layout.ends.data();
        char* at = line + extra;
        for (std::size_t d = 0; d < shown; ++d) {
            if (points[d].has_value()) {
                layPoints(at + ends[d], *points[d]);
            } else {
                at[ends[d] - 1] = noResultText[0];
            }
        }
    }
    for (std::size_t c = firstMatchday + shown; c < columns.size(); ++c) {
        extra += layOne(line + extra, standings, columns, layout, rank, c);
    }
    line[layout.bytes + extra - 1] = '\n';
    return layout.bytes + extra;
}

// The bytes that the row ranked `rank` takes beyond its characters: its names' in UTF-8.
std::size_t extraOf(const Standings& standings, std::size_t rank) {
    const Standing& row = standings.rows[rank - 1];
    std::string_view roster = cells::textOf(row.roster);
    std::string_view owner = cells::textOf(row.owner);
    return roster.size() - cells::widthOf(roster) + owner.size() - cells::widthOf(owner);
}

// Lays the rows ranked `from` to `to` - 1, blank-filled, into `text`, from the offset of each
// (`offsets`, by rank).
void layRows(char* text, const Standings& standings, const std::vector<cells::Column>& columns,
             const Layout& layout, const std::vector<std::size_t>& offsets, std::size_t from,
             std::size_t to) {
    std::memset(text + offsets[from], ' ', offsets[to] - offsets[from]);
    for (std::size_t rank = from; rank < to; ++rank) {
        layRow(text + offsets[rank], standings, columns, layout, rank);
    }
}

}  // namespace

// A name stands on the left of its column, a number on the right; the last column is a number,
// so no line ends in blanks. Each row is laid out whole in the text, at an offset that the names
// before it give, then the text is written.
void renderText(table::LineWriter& out, const Standings& standings) try {
    std::vector<cells::Column> columns = cells::columnsOf(standings);
    Layout layout = layoutOf(standings, columns);
    cells::writeTitle(out, standings);
    out.append("\n\n");
    std::size_t rows = standings.rows.size();
    std::vector<std::size_t> offsets(rows + 2, 0);
    offsets[1] = layout.bytes + longestNames;
    for (std::size_t rank = 1; rank <= rows; ++rank) {
        offsets[rank + 1] = offsets[rank] + layout.bytes + extraOf(standings, rank);
    }
    std::unique_ptr<char[]> text(new char[offsets[rows + 1]]);
    std::memset(text.get(), ' ', offsets[1]);
    std::size_t header = layRow(text.get(), standings, columns, layout, 0);
    rows::inHands(rows, [&](std::size_t /*hand*/, std::size_t from, std::size_t to) {
        layRows(text.get(), standings, columns, layout, offsets, from, to);
    });
    cells::writeText(out, std::string_view(text.get(), header));
    cells::writeText(out,
                     std::string_view(text.get() + offsets[1], offsets[rows + 1] - offsets[1]));
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

bool writeText(std::FILE* stream, const Standings& standings) {
    table::LineWriter out(stream);
    renderText(out, standings);
    return cells::finish(out, stream);
}

}  // namespace matchday
