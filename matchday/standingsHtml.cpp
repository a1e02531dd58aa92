// The standings as one self-contained page of HTML: the table, then the chart.
#include <new>

#include "matchday/cells.hpp"
#include "matchday/html.hpp"
#include "matchday/standings.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace html {

void writeEscaped(table::LineWriter& out, std::string_view text) {
    // Each pass copies the run before the next special character, writes its entity and drops both
    // from the view, so no entity is itself escaped again. For "A&B" the loop writes "A" and
    // "&amp;", and the "B" that is left goes out after it.
    for (std::size_t special; (special = text.find_first_of("&<>\"'")) != std::string_view::npos;) {
        cells::writeText(out, text.substr(0, special));
        switch (text[special]) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '"':
                out.append("&quot;");
                break;
            // Only the apostrophe gets here, as the search stops at these five characters alone. A
            // character added to the search needs its own case.
            default:
                out.append("&#39;");
        }
        text.remove_prefix(special + 1);
    }
    cells::writeText(out, text);
}

}  // namespace html

namespace {

// Everything the page needs is in it: no script, no font, no image, nothing fetched.
constexpr std::string_view head =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
// This closes the head and opens the body, so the title must be written before it and the heading
// after it.
constexpr std::string_view style =
    "<style>\n"
    "body{font-family:system-ui,sans-serif;margin:1rem;color:#222;background:#fff}\n"
    "h1{font-size:1.4rem}\n"
    ".table{overflow-x:auto}\n"
    "table{border-collapse:collapse}\n"
    "th,td{padding:.3rem .6rem;border-bottom:1px solid #ddd;white-space:nowrap}\n"
    "th{text-align:left;background:#f3f3f3}\n"
    ".num{text-align:right;font-variant-numeric:tabular-nums}\n"
    "figure{margin:1.5rem 0;max-width:60rem}\n"
    "svg{width:100%;height:auto;display:block}\n"
    ".axis-label{font-size:18px}\n"
    ".tick{font-size:14px;fill:#555}\n"
    ".legend{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:.3rem 1rem}\n"
    ".swatch{display:inline-block;width:1.6rem;margin-right:.4rem;vertical-align:middle;"
    "border-top-width:3px}\n"
    "</style>\n</head>\n<body>\n";

void writeHead(table::LineWriter& out, const Standings& standings) {
    cells::writeText(out, head);
    out.append("<title>");
    cells::writeTitle(out, standings);
    out.append("</title>\n");
    cells::writeText(out, style);
    out.append("<h1>");
    cells::writeTitle(out, standings);
    out.append("</h1>\n");
}

void writeTable(table::LineWriter& out, const Standings& standings) {
    std::vector<cells::Column> columns = cells::columnsOf(standings);
    out.append("<div class=\"table\"><table id=\"standings\">\n<thead>");
    // The tags depend on the cells coming row by row from the left, with the header as row 0:
    // column 0 opens a row and the last column closes it.
    cells::forEachCell(
        standings, columns, [&](std::size_t r, std::size_t c, const cells::Cell& cell) {
            if (c == 0 && r == 0) {
                out.append("<tr>");
            } else if (c == 0) {
                // The header's section is closed only when the first roster's row begins.
                if (r == 1) {
                    out.append("</thead>\n<tbody>\n");
                }
                // Row 0 is the header, so row 1 of the table is rows[0].
                out.append("<tr data-roster=\"", standings.rows[r - 1].rosterId, "\">");
            }
            std::string_view tag = r == 0 ? "th" : "td";
            out.append("<");
            cells::writeText(out, tag);
            // The class follows the column, not the cell, so a number column's header is
            // right-aligned too: .num outranks the left alignment that the style gives th.
            if (!cells::isText(columns[c])) {
                out.append(" class=\"num\"");
            }
            out.append(">");
            if (cell.kind == cells::Cell::Kind::text) {
                html::writeEscaped(out, cell.text);
            } else {
                cells::writeCell(out, cell, "-");
            }
            out.append("</");
            cells::writeText(out, tag);
            out.append(">");
            if (c + 1 == columns.size()) {
                out.append("</tr>\n");
            }
        });
    // With no rosters the walk never reaches row 1, so the switch from thead to tbody is made
    // here, and the closing tags below match in both cases.
    if (standings.rows.empty()) {
        out.append("</thead>\n<tbody>\n");
    }
    out.append("</tbody>\n</table></div>\n");
}

}  // namespace

// The order is fixed: writeHead leaves the body open, the table and the chart go inside it, and
// the last line closes it.
void renderHtml(table::LineWriter& out, const Standings& standings) try {
    writeHead(out, standings);
    writeTable(out, standings);
    html::writeChart(out, standings);
    out.append("</body>\n</html>\n");
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

// renderHtml returns nothing, so success is known only from cells::finish, called once the whole
// page is rendered.
bool writeHtml(std::FILE* stream, const Standings& standings) {
    table::LineWriter out(stream);
    renderHtml(out, standings);
    return cells::finish(out, stream);
}

}  // namespace matchday
