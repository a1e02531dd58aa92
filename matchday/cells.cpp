// The columns of the standings and the text of each cell.
#include "matchday/cells.hpp"

#include <charconv>

namespace matchday::cells {

std::vector<Column> columnsOf(const Standings& standings) {
    using Kind = Column::Kind;
    std::vector<Column> columns = {{Kind::rank}, {Kind::id}, {Kind::roster}, {Kind::owner}};
    for (std::size_t m = 0; m < standings.matchdays.size(); ++m) {
        columns.push_back({Kind::matchday, m});
    }
    columns.insert(columns.end(), {{Kind::total}, {Kind::rating}, {Kind::funds}});
    return columns;
}

bool isText(const Column& column) {
    return column.kind == Column::Kind::roster || column.kind == Column::Kind::owner;
}

void appendNumber(std::string& out, long long number) {
    char digits[24];
    auto* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

namespace {

// As "%03d", the width the tables give a roster's id: the sign counts in the width.
void appendId(std::string& out, int id) {
    std::string digits;
    appendNumber(digits, id < 0 ? -static_cast<long long>(id) : id);
    std::size_t width = id < 0 ? 2 : 3;
    if (id < 0) {
        out += '-';
    }
    if (digits.size() < width) {
        out.append(width - digits.size(), '0');
    }
    out += digits;
}

}  // namespace

void appendHeader(std::string& out, const Standings& standings, const Column& column) {
    using Kind = Column::Kind;
    switch (column.kind) {
        case Kind::rank:
            out += "Rank";
            return;
        case Kind::id:
            out += "Id";
            return;
        case Kind::roster:
            out += "Roster";
            return;
        case Kind::owner:
            out += "Owner";
            return;
        case Kind::matchday:
            out += "MD";
            appendNumber(out, standings.matchdays[column.matchday]);
            return;
        case Kind::total:
            out += "Total";
            return;
        case Kind::rating:
            out += "Rating";
            return;
        case Kind::funds:
            out += "Funds";
            return;
    }
}

void appendCell(std::string& out, const Standing& row, std::size_t rank, const Column& column,
                std::string_view none) {
    using Kind = Column::Kind;
    switch (column.kind) {
        case Kind::rank:
            appendNumber(out, static_cast<long long>(rank));
            return;
        case Kind::id:
            appendId(out, row.rosterId);
            return;
        case Kind::roster:
            out += row.roster;
            return;
        case Kind::owner:
            out += row.owner;
            return;
        case Kind::matchday: {
            const std::optional<int>& points = row.points[column.matchday];
            if (points.has_value()) {
                appendNumber(out, *points);
            } else {
                out += none;
            }
            return;
        }
        case Kind::total:
            appendNumber(out, row.total);
            return;
        case Kind::rating:
            appendNumber(out, row.rating);
            return;
        case Kind::funds:
            appendNumber(out, row.funds);
            return;
    }
}

std::string titleOf(const Standings& standings) {
    std::string title = "Standings after matchday ";
    appendNumber(title, standings.matchday);
    return title;
}

std::size_t widthOf(std::string_view text) {
    std::size_t width = 0;
    for (char c : text) {
        width += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    return width;
}

bool writeAll(std::FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::ferror(out) == 0;
}

}  // namespace matchday::cells
