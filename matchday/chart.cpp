// The standings' chart: each roster's cumulative points per matchday as an SVG polyline, drawn
// in whole units of a fixed view box that the page scales to its width.
#include <algorithm>
#include <vector>

#include "matchday/cells.hpp"
#include "matchday/html.hpp"

namespace matchday::html {

namespace {

constexpr long long viewWidth = 960;
constexpr long long viewHeight = 540;
constexpr long long left = 84;
constexpr long long right = 24;
constexpr long long top = 24;
constexpr long long bottom = 76;
constexpr long long plotWidth = viewWidth - left - right;
constexpr long long plotHeight = viewHeight - top - bottom;
// At most this many matchdays are labelled on the axis; the others are ticks alone.
constexpr long long labelledMatchdays = 19;

constexpr const char* colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                   "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
constexpr std::size_t colourCount = sizeof colours / sizeof colours[0];

// The roster's points after each matchday shown, from 0 before the first.
std::vector<long long> cumulative(const Standing& row) {
    std::vector<long long> sums{0};
    for (const std::optional<int>& points : row.points) {
        sums.push_back(sums.back() + points.value_or(0));
    }
    return sums;
}

// The points axis: from `low` to `high`, 0 among them, in steps of 1, 2 or 5 times a power of
// ten, about five of them.
struct Scale {
    long long low;
    long long high;
    long long step;
};

long long floorTo(long long value, long long step) {
    long long q = value / step;
    return (value % step != 0 && value < 0 ? q - 1 : q) * step;
}

Scale scaleOf(const std::vector<std::vector<long long>>& series) {
    long long low = 0;
    long long high = 0;
    for (const std::vector<long long>& sums : series) {
        auto [least, most] = std::minmax_element(sums.begin(), sums.end());
        low = std::min(low, *least);
        high = std::max(high, *most);
    }
    long long wanted = std::max(1LL, (high - low + 4) / 5);
    long long power = 1;
    while (power * 10 <= wanted) {
        power *= 10;
    }
    long long step = wanted <= power       ? power
                     : wanted <= 2 * power ? 2 * power
                     : wanted <= 5 * power ? 5 * power
                                           : 10 * power;
    long long from = floorTo(low, step);
    long long to = -floorTo(-high, step);
    return {from, to == from ? from + step : to, step};
}

long long xOf(std::size_t j, std::size_t matchdays) {
    return left + static_cast<long long>(j) * plotWidth /
                      static_cast<long long>(std::max<std::size_t>(matchdays, 1));
}

long long yOf(long long points, const Scale& scale) {
    return top + plotHeight - (points - scale.low) * plotHeight / (scale.high - scale.low);
}

void appendAt(std::string& out, long long x, long long y) {
    out += " x=\"";
    cells::appendNumber(out, x);
    out += "\" y=\"";
    cells::appendNumber(out, y);
    out += '"';
}

void appendLine(std::string& out, long long x1, long long y1, long long x2, long long y2,
                const char* colour) {
    out += "<line x1=\"";
    cells::appendNumber(out, x1);
    out += "\" y1=\"";
    cells::appendNumber(out, y1);
    out += "\" x2=\"";
    cells::appendNumber(out, x2);
    out += "\" y2=\"";
    cells::appendNumber(out, y2);
    out.append("\" stroke=\"").append(colour).append("\"/>\n");
}

void appendPointsAxis(std::string& out, const Scale& scale) {
    for (long long v = scale.low; v <= scale.high; v += scale.step) {
        long long y = yOf(v, scale);
        appendLine(out, left, y, left + plotWidth, y, v == 0 ? "#888" : "#e4e4e4");
        out += "<text class=\"tick\" text-anchor=\"end\"";
        appendAt(out, left - 8, y + 5);
        out += '>';
        cells::appendNumber(out, v);
        out += "</text>\n";
    }
    out += "<text class=\"axis-label\" text-anchor=\"middle\" transform=\"translate(22 ";
    cells::appendNumber(out, top + plotHeight / 2);
    out += ") rotate(-90)\">Points</text>\n";
}

void appendMatchdayAxis(std::string& out, const Standings& standings) {
    std::size_t matchdays = standings.matchdays.size();
    long long stride = std::max(
        1LL, (static_cast<long long>(matchdays) + labelledMatchdays - 1) / labelledMatchdays);
    long long base = top + plotHeight;
    appendLine(out, left, base, left + plotWidth, base, "#888");
    for (std::size_t j = 0; j <= matchdays; ++j) {
        long long x = xOf(j, matchdays);
        appendLine(out, x, base, x, base + 6, "#888");
        if (static_cast<long long>(j) % stride == 0) {
            out += "<text class=\"tick\" text-anchor=\"middle\"";
            appendAt(out, x, base + 24);
            out += '>';
            cells::appendNumber(out, j == 0 ? 0 : standings.matchdays[j - 1]);
            out += "</text>\n";
        }
    }
    out += "<text class=\"axis-label\" text-anchor=\"middle\"";
    appendAt(out, left + plotWidth / 2, viewHeight - 16);
    out += ">Matchday</text>\n";
}

void appendPolyline(std::string& out, const Standing& row, std::size_t rank,
                    const std::vector<long long>& sums, const Scale& scale) {
    Stroke stroke = strokeOf(rank);
    out += "<polyline class=\"roster-line\" data-roster=\"";
    cells::appendNumber(out, row.rosterId);
    out.append("\" fill=\"none\" stroke-width=\"3\" stroke=\"").append(stroke.colour) += '"';
    if (*stroke.dashes != '\0') {
        out.append(" stroke-dasharray=\"").append(stroke.dashes) += '"';
    }
    out += " points=\"";
    for (std::size_t j = 0; j < sums.size(); ++j) {
        if (j > 0) {
            out += ' ';
        }
        cells::appendNumber(out, xOf(j, sums.size() - 1));
        out += ',';
        cells::appendNumber(out, yOf(sums[j], scale));
    }
    out += "\"><title>";
    appendEscaped(out, row.roster);
    out += "</title></polyline>\n";
}

void appendLegend(std::string& out, const Standings& standings) {
    out += "<ul class=\"legend\" id=\"legend\">\n";
    for (std::size_t r = 0; r < standings.rows.size(); ++r) {
        const Standing& row = standings.rows[r];
        Stroke stroke = strokeOf(r);
        out += "<li data-roster=\"";
        cells::appendNumber(out, row.rosterId);
        out.append("\"><span class=\"swatch\" style=\"border-top-style:")
            .append(stroke.border)
            .append(";border-top-color:")
            .append(stroke.colour)
            .append("\"></span>");
        appendEscaped(out, row.roster);
        if (!row.owner.empty()) {
            out += " (";
            appendEscaped(out, row.owner);
            out += ')';
        }
        out += "</li>\n";
    }
    out += "</ul>\n";
}

}  // namespace

Stroke strokeOf(std::size_t rank) {
    static constexpr const char* dashes[][2] = {
        {"", "solid"}, {"10 5", "dashed"}, {"2 5", "dotted"}};
    const char* const* dash = dashes[(rank / colourCount) % 3];
    return {colours[rank % colourCount], dash[0], dash[1]};
}

void appendChart(std::string& out, const Standings& standings) {
    std::vector<std::vector<long long>> series;
    series.reserve(standings.rows.size());
    for (const Standing& row : standings.rows) {
        series.push_back(cumulative(row));
    }
    Scale scale = scaleOf(series);
    out += "<figure>\n<svg id=\"chart\" viewBox=\"0 0 ";
    cells::appendNumber(out, viewWidth);
    out += ' ';
    cells::appendNumber(out, viewHeight);
    out +=
        "\" role=\"img\" aria-labelledby=\"chart-title\" xmlns=\"http://www.w3.org/2000/svg\">\n";
    out += "<title id=\"chart-title\">Cumulative points per matchday</title>\n";
    appendPointsAxis(out, scale);
    appendMatchdayAxis(out, standings);
    for (std::size_t r = 0; r < standings.rows.size(); ++r) {
        appendPolyline(out, standings.rows[r], r, series[r], scale);
    }
    out += "</svg>\n<figcaption>Cumulative points per matchday</figcaption>\n";
    appendLegend(out, standings);
    out += "</figure>\n";
}

}  // namespace matchday::html
