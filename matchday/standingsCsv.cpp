// The standings as CSV, as RFC 4180 has it.
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "matchday/cells.hpp"
#include "matchday/rows.hpp"
#include "matchday/standings.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace {

// What a matchday without a result shows: an empty field.
constexpr std::string_view noResultCsv;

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

// A field as RFC 4180 quotes it, appended to `to`.
void appendCsvText(std::string& to, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        to.append(text);
        return;
    }
    to.push_back('"');
    for (char c : text) {
        if (c == '"') {
            to.push_back('"');
        }
        to.push_back(c);
    }
    to.push_back('"');
}

// `number` as "%0*d" writes it, `zeros` wide.
void appendNumber(std::string& to, int number, std::size_t zeros = 0) {
    char digits[16];
    char* end = digits + sizeof digits;
    to.append(rows::writeBack(end, number, zeros), end);
}

// The row ranked `rank` as a line of CSV, appended to `to`.
void appendCsvRow(std::string& to, const Standings& standings,
                  const std::vector<cells::Column>& columns, std::size_t rank) {
    const Standing& row = standings.rows[rank - 1];
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) {
            to.push_back(',');
        }
        cells::Cell cell = cells::cellOf(standings, row, rank, columns[c]);
        switch (cell.kind) {
            case cells::Cell::Kind::text:
                appendCsvText(to, cell.text);
                break;
            case cells::Cell::Kind::number:
                appendNumber(to, cell.number);
                break;
            case cells::Cell::Kind::id:
                appendNumber(to, cell.number, 3);
                break;
            case cells::Cell::Kind::labelled:
                to.append(cell.text);
                appendNumber(to, cell.number);
                break;
            case cells::Cell::Kind::none:
                break;
        }
    }
    to.append("\r\n");
}

}  // namespace

void renderCsv(table::LineWriter& out, const Standings& standings) try {
    std::vector<cells::Column> columns = cells::columnsOf(standings);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) {
            out.append(",");
        }
        cells::Cell cell = cells::headerOf(standings, columns[c]);
        if (cell.kind == cells::Cell::Kind::text) {
            writeCsvText(out, cell.text);
        } else {
            cells::writeCell(out, cell, noResultCsv);
        }
    }
    out.append("\r\n");
    // Each hand writes its rows into a text of its own; the texts are then written in order.
    std::vector<std::string> parts(std::size_t{1} << 3);
    rows::inHands(standings.rows.size(), [&](std::size_t hand, std::size_t from, std::size_t to) {
        try {
            for (std::size_t rank = from; rank < to; ++rank) {
                appendCsvRow(parts[hand], standings, columns, rank);
            }
        } catch (const std::bad_alloc&) {
            table::outOfMemory();
        }
    });
    for (const std::string& part : parts) {
        cells::writeText(out, part);
    }
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

bool writeCsv(std::FILE* stream, const Standings& standings) {
    table::LineWriter out(stream);
    renderCsv(out, standings);
    return cells::finish(out, stream);
}

}  // namespace matchday
