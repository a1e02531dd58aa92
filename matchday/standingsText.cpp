// The standings as aligned text and as CSV.
#include <algorithm>
#include <new>

#include "matchday/cells.hpp"
#include "matchday/standings.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace {

// The widest cell of each column, header included, in characters.
std::vector<std::size_t> widthsOf(const Standings& standings,
                                  const std::vector<cells::Column>& columns) {
    std::vector<std::size_t> widths(columns.size(), 0);
    cells::forEachCell(standings, columns, "-",
                       [&](std::size_t /*r*/, std::size_t c, const std::string& cell) {
                           widths[c] = std::max(widths[c], cells::widthOf(cell));
                       });
    return widths;
}

// Appends `cell` padded to `width`: a name on the left of its column, a number on the right.
void appendAligned(std::string& out, const std::string& cell, std::size_t width, bool left) {
    std::size_t pad = width - std::min(width, cells::widthOf(cell));
    if (!left) {
        out.append(pad, ' ');
    }
    out += cell;
    if (left) {
        out.append(pad, ' ');
    }
}

// A field as RFC 4180 quotes it: in quotes, its quotes doubled, when it holds a comma, a quote,
// CR or LF; as it stands otherwise.
void appendCsvField(std::string& out, const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

}  // namespace

bool writeText(std::FILE* out, const Standings& standings) try {
    std::vector<cells::Column> columns = cells::columnsOf(standings);
    std::vector<std::size_t> widths = widthsOf(standings, columns);
    std::string text = cells::titleOf(standings) + "\n\n";
    cells::forEachCell(standings, columns, "-",
                       [&](std::size_t /*r*/, std::size_t c, const std::string& cell) {
                           if (c > 0) {
                               text += "  ";
                           }
                           appendAligned(text, cell, widths[c], cells::isText(columns[c]));
                           if (c + 1 == columns.size()) {
                               text += '\n';
                           }
                       });
    return cells::writeAll(out, text);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

bool writeCsv(std::FILE* out, const Standings& standings) try {
    std::vector<cells::Column> columns = cells::columnsOf(standings);
    std::string text;
    cells::forEachCell(standings, columns, "",
                       [&](std::size_t /*r*/, std::size_t c, const std::string& cell) {
                           if (c > 0) {
                               text += ',';
                           }
                           appendCsvField(text, cell);
                           if (c + 1 == columns.size()) {
                               text += "\r\n";
                           }
                       });
    return cells::writeAll(out, text);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace matchday
