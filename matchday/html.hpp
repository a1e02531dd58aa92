// The parts of the standings' page: text made safe for HTML, the look of each roster's line, and
// the SVG chart with its legend.
#pragma once

#include <cstddef>
#include <string_view>

#include "matchday/standings.hpp"
#include "store/table/lineWriter.hpp"

namespace matchday::html {

// Writes `text` with &, <, >, " and ' as entities: safe inside an element and inside a quoted
// attribute alike.
void writeEscaped(table::LineWriter& out, std::string_view text);

// The line of the roster ranked `rank` (from 0): a colour, and past the palette a dash pattern,
// so that neighbours in the ranking never look alike.
struct Stroke {
    const char* colour;
    const char* dashes;  // an SVG stroke-dasharray, "" for a solid line
    const char* border;  // the CSS border style that draws the same line in the legend
};
Stroke strokeOf(std::size_t rank);

// The chart of each roster's cumulative points per matchday, one polyline per roster in ranked
// order, axes labelled "Matchday" and "Points", and the legend below it.
void writeChart(table::LineWriter& out, const Standings& standings);

}  // namespace matchday::html
