// The standings as aligned text and as CSV.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "matchday/cells.hpp"
#include "matchday/standings.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace {

// What a matchday without a result shows in each format.
constexpr std::string_view noResultText = "-";
constexpr std::string_view noResultCsv;

// Where each column stands in a line of text: its width in characters, and its first
// character's offset in a line whose names are all ASCII. Every line but the last column's
// cell is blank-filled, so a number is written from its column's right edge back.
struct Layout {
    std::vector<std::size_t> widths;
    std::vector<std::size_t> starts;
    std::size_t bytes = 0;  // a line's, its line feed included
};

// The widest cell of each column, header included: a name by its characters, a number column
// by its least and greatest numbers, the widest of which a number's characters give.
Layout layoutOf(const Standings& standings, const std::vector<cells::Column>& columns) {
    Layout layout;
    layout.widths.assign(columns.size(), 0);
    std::vector<int> least(columns.size(), 0);
    std::vector<int> most(columns.size(), 0);
    cells::forEachCell(standings, columns,
                       [&](std::size_t r, std::size_t c, const cells::Cell& cell) {
                           std::size_t& width = layout.widths[c];
                           if (r == 0 || cell.kind == cells::Cell::Kind::text ||
                               cell.kind == cells::Cell::Kind::none) {
                               width = std::max(width, cells::widthOf(cell, noResultText));
                           } else {
                               least[c] = std::min(least[c], cell.number);
                               most[c] = std::max(most[c], cell.number);
                           }
                       });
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
    return layout;
}

// Writes `number` so that it ends at `end`, zero-filled to `zeros` characters as "%0*d" would,
// and returns where it starts.
char* writeBack(char* end, int number, std::size_t zeros = 0) {
    // Two digits at a time halve the divisions.
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    unsigned magnitude =
        number < 0 ? 0U - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    char* at = end;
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

// A field as RFC 4180 quotes it: in quotes, its quotes doubled, when it holds a comma, a quote,
// CR or LF; as it stands otherwise.
void writeCsvText(table::LineWriter& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        cells::writeText(out, text);
        return;
    }
    out.append("\"");
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        cells::writeText(out, text.substr(0, quote + 1));
        out.append("\"");
        text.remove_prefix(quote + 1);
    }
    cells::writeText(out, text);
    out.append("\"");
}

}  // namespace

// A name stands on the left of its column, a number on the right; the last column is a number,
// so no line ends in blanks. Each line is laid out whole in a blank line, then written.
bool writeText(std::FILE* stream, const Standings& standings) try {
    std::vector<cells::Column> columns = cells::columnsOf(standings);
    Layout layout = layoutOf(standings, columns);
    table::LineWriter out(stream);
    cells::writeTitle(out, standings);
    out.append("\n\n");
    std::string line;
    std::size_t extra = 0;  // the bytes that names in UTF-8 take beyond their characters
    cells::forEachCell(standings, columns,
                       [&](std::size_t /*r*/, std::size_t c, const cells::Cell& cell) {
                           if (c == 0) {
                               line.assign(layout.bytes + longestNames, ' ');
                               extra = 0;
                           }
                           extra += layCell(line.data() + layout.starts[c] + extra,
                                            layout.widths[c], cell, cells::isText(columns[c]));
                           if (c + 1 == columns.size()) {
                               line.resize(layout.bytes + extra);
                               line.back() = '\n';
                               cells::writeText(out, line);
                           }
                       });
    return cells::finish(out, stream);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

bool writeCsv(std::FILE* stream, const Standings& standings) try {
    std::vector<cells::Column> columns = cells::columnsOf(standings);
    table::LineWriter out(stream);
    cells::forEachCell(standings, columns,
                       [&](std::size_t /*r*/, std::size_t c, const cells::Cell& cell) {
                           if (c > 0) {
                               out.append(",");
                           }
                           if (cell.kind == cells::Cell::Kind::text) {
                               writeCsvText(out, cell.text);
                           } else {
                               cells::writeCell(out, cell, noResultCsv);
                           }
                           if (c + 1 == columns.size()) {
                               out.append("\r\n");
                           }
                       });
    return cells::finish(out, stream);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace matchday
