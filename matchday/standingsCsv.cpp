// The standings as CSV, as RFC 4180 has it.
#include <cstring>
#include <memory>
#include <new>
#include <optional>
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

// The most bytes a row's line takes: eleven characters and a comma a number, each name quoted
// with every byte doubled, and CR LF.
std::size_t longestRow(std::size_t columns) {
    return columns * 12 + 2 * (sizeof Standing::roster + sizeof Standing::owner + 2) + 2;
}

// Writes a field at `at` as RFC 4180 quotes it; returns its end.
char* putCsvText(char* at, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }
    *at++ = '"';
    for (char c : text) {
        if (c == '"') {
            *at++ = '"';
        }
        *at++ = c;
    }
    *at++ = '"';
    return at;
}

// Writes `number` at `at` as "%0*d" writes it, `zeros` wide; returns its end.
char* putNumber(char* at, int number, std::size_t zeros = 0) {
    char digits[16];
    char* end = digits + sizeof digits;
    const char* start = rows::writeBack(end, number, zeros);
    std::memcpy(at, start, static_cast<std::size_t>(end - start));
    return at + (end - start);
}

// Writes the row ranked `rank` at `at` as a line of CSV, at most longestRow bytes; returns its
// end. A matchday's points are written straight from the row's results, the bulk of the line.
char* putCsvRow(char* at, const Standings& standings, const std::vector<cells::Column>& columns,
                std::size_t rank) {
    const Standing& row = standings.rows[rank - 1];
    const std::optional<int>* points = standings.pointsOf(row).data();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) {
            *at++ = ',';
        }
        if (columns[c].kind == cells::Column::Kind::matchday) {
            if (const std::optional<int>& got = points[columns[c].matchday]; got.has_value()) {
                at = putNumber(at, *got);
            }
            continue;
        }
        cells::Cell cell = cells::cellOf(standings, row, rank, columns[c]);
        switch (cell.kind) {
            case cells::Cell::Kind::text:
                at = putCsvText(at, cell.text);
                break;
            case cells::Cell::Kind::number:
                at = putNumber(at, cell.number);
                break;
            case cells::Cell::Kind::id:
                at = putNumber(at, cell.number, 3);
                break;
            case cells::Cell::Kind::labelled:
                std::memcpy(at, cell.text.data(), cell.text.size());
                at = putNumber(at + cell.text.size(), cell.number);
                break;
            case cells::Cell::Kind::none:
                break;
        }
    }
    *at++ = '\r';
    *at++ = '\n';
    return at;
}

}  // namespace

void renderCsv(table::LineWriter& out, const Standings& standings) try {
    std::vector<cells::Column> columns = cells::columnsOf(standings);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) {
            out.append(",");
        }
        // The headers' texts are the program's own, none of which needs quotes.
        cells::writeCell(out, cells::headerOf(standings, columns[c]), noResultCsv);
    }
    out.append("\r\n");
    // Each hand writes its rows into a text of its own, as long as its rows can be; the texts
    // are then written in order.
    std::unique_ptr<char[]> parts[rows::mostHands];
    std::size_t lengths[rows::mostHands] = {};
    std::size_t row = longestRow(columns.size());
    rows::inHands(standings.rows.size(), [&](std::size_t hand, std::size_t from, std::size_t to) {
        try {
            parts[hand].reset(new char[(to - from) * row]);
            char* at = parts[hand].get();
            for (std::size_t rank = from; rank < to; ++rank) {
                at = putCsvRow(at, standings, columns, rank);
            }
            lengths[hand] = static_cast<std::size_t>(at - parts[hand].get());
        } catch (const std::bad_alloc&) {
            table::outOfMemory();
        }
    });
    for (std::size_t hand = 0; hand < rows::mostHands; ++hand) {
        cells::writeText(out, std::string_view(parts[hand].get(), lengths[hand]));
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
