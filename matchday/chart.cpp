// The standings' chart: each roster's cumulative points per matchday as an SVG polyline, drawn
// in whole units of a fixed view box that the page scales to its width.
#include <algorithm>
#include <string_view>
#include <vector>

#include "matchday/cells.hpp"
#include "matchday/html.hpp"
#include "store/table/bytes.hpp"

namespace matchday::html {

namespace {

// Draws the standings as an SVG chart with a legend below it. Each roster's results become running
// sums, all the sums together fix one points scale, and the axes and polylines are placed through
// the same xOf and yOf, which keeps them aligned. Rows, series and strokes are matched by
// position, counted from 0, so a roster's line and its legend entry get the same colour and
// dashes. Coordinates are whole numbers in the view box.
constexpr int viewWidth = 960;
constexpr int viewHeight = 540;
constexpr int left = 84;
constexpr int right = 24;
constexpr int top = 24;
constexpr int bottom = 76;
// 960 - 84 - 24 leaves 852 units across, and 540 - 24 - 76 leaves 440 down.
constexpr int plotWidth = viewWidth - left - right;
constexpr int plotHeight = viewHeight - top - bottom;
// At most this many matchdays are labelled on the axis; the others are ticks alone.
constexpr std::size_t labelledMatchdays = 19;

constexpr const char* colours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                   "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
constexpr std::size_t colourCount = sizeof colours / sizeof colours[0];

// The roster's points after each matchday shown, from 0 before the first.
std::vector<long long> cumulative(const Standings& standings, const Standing& row) {
    // The leading 0 makes the list one longer than the matchdays and never empty, which scaleOf
    // and writePolyline rely on. A matchday without a result repeats the sum before it, a flat
    // stretch of line.
    std::vector<long long> sums{0};
    for (const std::optional<int>& points : standings.pointsOf(row)) {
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
    // Division truncates toward zero, so a negative value with a remainder needs one step further
    // down: -7 in steps of 5 gives q = -1, then -2, hence -10. The step must be positive.
    long long q = value / step;
    return (value % step != 0 && value < 0 ? q - 1 : q) * step;
}

Scale scaleOf(const std::vector<std::vector<long long>>& series) {
    // Starting both at 0 keeps the zero line on the axis, and gives a range even when there are no
    // rosters.
    long long low = 0;
    long long high = 0;
    for (const std::vector<long long>& sums : series) {
        auto [least, most] = std::minmax_element(sums.begin(), sums.end());
        low = std::min(low, *least);
        high = std::max(high, *most);
    }
    // A fifth of the range, rounded up and at least 1, is then raised to the next 1, 2 or 5 times
    // a power of ten. Sums from -12 to 130 want 146 / 5 = 29, so power is 10 and the step 50.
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
    // Negating before and after turns rounding down into rounding up: 130 in steps of 50 becomes
    // 150, and with low at -12 the axis runs from -50 to 150.
    long long to = -floorTo(-high, step);
    // When all sums are 0 both ends meet; one more step keeps yOf from dividing by zero.
    return {from, to == from ? from + step : to, step};
}

int xOf(std::size_t j, std::size_t matchdays) {
    // Without matchdays the divisor is 1 and position 0 falls on the left edge. Three matchdays
    // give x = 84, 368, 652 and 936.
    return static_cast<int>(left + static_cast<long long>(j) * plotWidth /
                                       static_cast<long long>(std::max<std::size_t>(matchdays, 1)));
}

int yOf(long long points, const Scale& scale) {
    // SVG's y grows downwards, so points are subtracted from the base at 464. On a scale from 0 to
    // 40, 37 points lie 37 * 440 / 40 = 407 above it, at y = 57.
    return static_cast<int>(top + plotHeight -
                            (points - scale.low) * plotHeight / (scale.high - scale.low));
}

void writeLine(table::LineWriter& out, int x1, int y1, int x2, int y2, const char* colour) {
    out.append("<line x1=\"", x1, "\" y1=\"", y1, "\" x2=\"", x2, "\" y2=\"", y2, "\" stroke=\"");
    cells::writeText(out, colour);
    out.append("\"/>\n");
}

void writePointsAxis(table::LineWriter& out, const Scale& scale) {
    // Both ends are multiples of the step, so the last grid line falls exactly on high.
    for (long long v = scale.low; v <= scale.high; v += scale.step) {
        int y = yOf(v, scale);
        writeLine(out, left, y, left + plotWidth, y, v == 0 ? "#888" : "#e4e4e4");
        out.append("<text class=\"tick\" text-anchor=\"end\" x=\"", left - 8, "\" y=\"", y + 5,
                   "\">");
        cells::writeNumber(out, v);
        out.append("</text>\n");
    }
    out.append("<text class=\"axis-label\" text-anchor=\"middle\" transform=\"translate(22 ",
               top + plotHeight / 2, ") rotate(-90)\">Points</text>\n");
}

void writeMatchdayAxis(table::LineWriter& out, const Standings& standings) {
    std::size_t matchdays = standings.matchdays.size();
    // Rounded up, so that 19 matchdays label each tick, while 38 give 56 / 19 = 2 and label 0, 2,
    // 4 up to 38.
    std::size_t stride =
        std::max<std::size_t>(1, (matchdays + labelledMatchdays - 1) / labelledMatchdays);
    int base = top + plotHeight;
    writeLine(out, left, base, left + plotWidth, base, "#888");
    for (std::size_t j = 0; j <= matchdays; ++j) {
        int x = xOf(j, matchdays);
        writeLine(out, x, base, x, base + 6, "#888");
        if (j % stride == 0) {
            // Tick 0 is the start before any result; tick j stands for the matchday at index j -
            // 1.
            out.append("<text class=\"tick\" text-anchor=\"middle\" x=\"", x, "\" y=\"", base + 24,
                       "\">", j == 0 ? 0 : standings.matchdays[j - 1], "</text>\n");
        }
    }
    out.append("<text class=\"axis-label\" text-anchor=\"middle\" x=\"", left + plotWidth / 2,
               "\" y=\"", viewHeight - 16, "\">Matchday</text>\n");
}

void writePolyline(table::LineWriter& out, const Standing& row, std::size_t rank,
                   const std::vector<long long>& sums, const Scale& scale) {
    Stroke stroke = strokeOf(rank);
    out.append("<polyline class=\"roster-line\" data-roster=\"", row.rosterId,
               "\" fill=\"none\" stroke-width=\"3\" stroke=\"");
    cells::writeText(out, stroke.colour);
    out.append("\"");
    // A solid line has an empty dash pattern, and the attribute is left out.
    if (*stroke.dashes != '\0') {
        out.append(" stroke-dasharray=\"");
        cells::writeText(out, stroke.dashes);
        out.append("\"");
    }
    out.append(" points=\"");
    for (std::size_t j = 0; j < sums.size(); ++j) {
        if (j > 0) {
            out.append(" ");
        }
        // sums.size() - 1 is the number of matchdays, the same divisor as the axis uses, so the
        // points stand over their ticks.
        out.append(xOf(j, sums.size() - 1), ",", yOf(sums[j], scale));
    }
    out.append("\"><title>");
    writeEscaped(out, cells::textOf(row.roster));
    out.append("</title></polyline>\n");
}

void writeLegend(table::LineWriter& out, const Standings& standings) {
    out.append("<ul class=\"legend\" id=\"legend\">\n");
    for (std::size_t r = 0; r < standings.rows.size(); ++r) {
        const Standing& row = standings.rows[r];
        Stroke stroke = strokeOf(r);
        // The same data-roster value is on the roster's polyline, which ties the two together in
        // the page.
        out.append("<li data-roster=\"", row.rosterId,
                   "\"><span class=\"swatch\" style=\"border-top-style:");
        cells::writeText(out, stroke.border);
        out.append(";border-top-color:");
        cells::writeText(out, stroke.colour);
        out.append("\"></span>");
        writeEscaped(out, cells::textOf(row.roster));
        std::string_view owner = cells::textOf(row.owner);
        if (!owner.empty()) {
            out.append(" (");
            writeEscaped(out, owner);
            out.append(")");
        }
        out.append("</li>\n");
    }
    out.append("</ul>\n");
}

}  // namespace

Stroke strokeOf(std::size_t rank) {
    static constexpr const char* dashes[][2] = {
        {"", "solid"}, {"10 5", "dashed"}, {"2 5", "dotted"}};
    // The colour changes with each rank and the dashes after each run of ten: rank 13 is the
    // fourth colour, dashed. Rank 30 looks like rank 0 again.
    const char* const* dash = dashes[(rank / colourCount) % 3];
    return {colours[rank % colourCount], dash[0], dash[1]};
}

void writeChart(table::LineWriter& out, const Standings& standings) {
    std::vector<std::vector<long long>> series;
    series.reserve(standings.rows.size());
    for (const Standing& row : standings.rows) {
        // Pushed in row order, since series[r] is drawn as row r below; the scale needs all of
        // them before anything is drawn.
        series.push_back(cumulative(standings, row));
    }
    Scale scale = scaleOf(series);
    out.append("<figure>\n<svg id=\"chart\" viewBox=\"0 0 ", viewWidth, " ", viewHeight,
               "\" role=\"img\" aria-labelledby=\"chart-title\" "
               "xmlns=\"http://www.w3.org/2000/svg\">\n");
    out.append("<title id=\"chart-title\">Cumulative points per matchday</title>\n");
    writePointsAxis(out, scale);
    writeMatchdayAxis(out, standings);
    for (std::size_t r = 0; r < standings.rows.size(); ++r) {
        writePolyline(out, standings.rows[r], r, series[r], scale);
    }
    out.append("</svg>\n<figcaption>Cumulative points per matchday</figcaption>\n");
    writeLegend(out, standings);
    out.append("</figure>\n");
}

}  // namespace matchday::html
