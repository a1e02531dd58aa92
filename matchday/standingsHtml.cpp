// The standings as one self-contained page of HTML: the table, then the chart.
#include <new>

#include "matchday/cells.hpp"
#include "matchday/html.hpp"
#include "matchday/standings.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace html {

void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace html

namespace {

// Everything the page needs is in it: no script, no font, no image, nothing fetched.
constexpr const char* style =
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
    "border-top-width:3px}\n";

void appendHead(std::string& out, const std::string& title) {
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    html::appendEscaped(out, title);
    out += "</title>\n<style>\n";
    out += style;
    out += "</style>\n</head>\n<body>\n<h1>";
    html::appendEscaped(out, title);
    out += "</h1>\n";
}

void appendTable(std::string& out, const Standings& standings) {
    std::vector<cells::Column> columns = cells::columnsOf(standings);
    out += "<div class=\"table\"><table id=\"standings\">\n<thead>";
    cells::forEachCell(standings, columns, "-",
                       [&](std::size_t r, std::size_t c, const std::string& cell) {
                           if (c == 0) {
                               if (r == 1) {
                                   out += "</thead>\n<tbody>\n";
                               }
                               out += "<tr";
                               if (r > 0) {
                                   out += " data-roster=\"";
                                   cells::appendNumber(out, standings.rows[r - 1].rosterId);
                                   out += '"';
                               }
                               out += '>';
                           }
                           const char* tag = r == 0 ? "th" : "td";
                           out.append("<").append(tag);
                           if (!cells::isText(columns[c])) {
                               out += " class=\"num\"";
                           }
                           out += '>';
                           html::appendEscaped(out, cell);
                           out.append("</").append(tag).append(">");
                           if (c + 1 == columns.size()) {
                               out += "</tr>\n";
                           }
                       });
    if (standings.rows.empty()) {
        out += "</thead>\n<tbody>\n";
    }
    out += "</tbody>\n</table></div>\n";
}

}  // namespace

bool writeHtml(std::FILE* out, const Standings& standings) try {
    std::string page;
    std::string title = cells::titleOf(standings);
    appendHead(page, title);
    appendTable(page, standings);
    html::appendChart(page, standings);
    page += "</body>\n</html>\n";
    return cells::writeAll(out, page);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace matchday
