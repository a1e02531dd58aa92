// The columns of the standings and what each cell holds.
#include "matchday/cells.hpp"

#include <algorithm>
#include <charconv>
#include <climits>

#include "store/table/bytes.hpp"

namespace matchday::cells {

// Decides the order of the standings' columns and their headings, and writes texts, wide numbers
// and the title through the LineWriter. A renderer takes the columns from here, asks for the cells
// by column, and calls finish last to learn whether the output reached the stream. A matchday
// column carries an index into Standings::matchdays, so columns belong to the standings they were
// made from.
std::vector<Column> columnsOf(const Standings& standings) {
    using Kind = Column::Kind;
    std::vector<Column> columns = {{Kind::rank}, {Kind::id}, {Kind::roster}, {Kind::owner}};
    for (std::size_t m = 0; m < standings.matchdays.size(); ++m) {
        columns.push_back({Kind::matchday, m});
    }
    columns.insert(columns.end(), {{Kind::total}, {Kind::rating}, {Kind::funds}});
    return columns;
}

Cell headerOf(const Standings& standings, const Column& column) {
    using Kind = Column::Kind;
    switch (column.kind) {
        case Kind::rank:
            return {Cell::Kind::text, "Rank"};
        case Kind::id:
            return {Cell::Kind::text, "Id"};
        case Kind::roster:
            return {Cell::Kind::text, "Roster"};
        case Kind::owner:
            return {Cell::Kind::text, "Owner"};
        case Kind::matchday:
            return {Cell::Kind::labelled, "MD", standings.matchdays[column.matchday]};
        case Kind::total:
            return {Cell::Kind::text, "Total"};
        case Kind::rating:
            return {Cell::Kind::text, "Rating"};
        case Kind::funds:
            // Funds leaves the switch for the return below, so each path returns a cell.
            break;
    }
    return {Cell::Kind::text, "Funds"};
}

void writeText(table::LineWriter& out, std::string_view text) {
    // The writer only reads the text it is lent.
    out.append(table::Bounded{const_cast<char*>(text.data()), text.size()});
}

void writeNumber(table::LineWriter& out, long long number) {
    // Numbers that fit an int take the writer's own path; the cast is exact only within these
    // bounds.
    if (number >= INT_MIN && number <= INT_MAX) {
        out.append(static_cast<int>(number));
        return;
    }
    // The longest long long, the minimum, takes 20 characters with its sign, so to_chars has room.
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    writeText(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void writeTitle(table::LineWriter& out, const Standings& standings) {
    out.append("Standings after matchday ", standings.matchday);
}

bool finish(table::LineWriter& out, std::FILE* stream) {
    // The flush comes first, so that ferror also sees an error it caused.
    return out.finish() && std::ferror(stream) == 0;
}

}  // namespace matchday::cells
