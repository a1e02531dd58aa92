// The standings: every roster ranked as the participant's ranking ranks them, with its owner,
// its points in each closed matchday, its total and its funds, as they stood after a matchday;
// and the three ways of showing them: aligned text, CSV and a page of HTML with its chart.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "store/jornadasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/table/lineWriter.hpp"
#include "store/usersLoad.hpp"

namespace matchday {

struct Standing {
    int position;  // in the rosters table
    int rosterId;
    char roster[sizeof Plantilla::name];  // its name
    char owner[sizeof User::name];        // the name of the user its userId names, last match;
                                          // "" for none
    std::size_t results;                  // where its results start in Standings::results
    int total;                            // the sum of its points in the matchdays shown
    int rating;  // as it stood after the matchday: today's, less the points of later ones
    int funds;   // today's: the tables keep no history of funds
};

struct Standings {
    int matchday;                // the standings are those after this matchday
    std::vector<int> matchdays;  // the closed matchdays up to it, ascending: one column each
    // Ranked: rating descending; of two equal ratings the lower position first, as the
    // ranking's strict comparisons give.
    std::vector<Standing> rows;
    // Each roster id's result in every closed matchday, ascending, those shown first; none
    // where the roster has no result.
    std::vector<std::optional<int>> results;

    // The row's points in the matchdays shown, one per column.
    std::span<const std::optional<int>> pointsOf(const Standing& row) const {
        return std::span<const std::optional<int>>(results).subspan(row.results, matchdays.size());
    }
};

// The standings after `matchday`. A roster's result in a matchday is the last results line for
// that matchday and its id, so two rosters that bear one id show the same results; a results
// line for a roster that no roster bears shows nowhere, and matchdays below 1 are none. Sums
// saturate (rules.hpp). Time: linear in the tables; memory: a cell per roster id and closed
// matchday.
Standings standingsAfter(int matchday, std::span<const User> users,
                         std::span<const Plantilla> rosters, std::span<const Jornada> results);

// Each writes the standings to `stream` and returns false when the stream failed (errno tells why),
// true otherwise; none of them flushes it.
// Text: a title line, a blank line, then aligned columns, a result that is none shown as "-".
bool writeText(std::FILE* stream, const Standings& standings);
// CSV as RFC 4180 has it: a header row, CRLF line ends, a field that holds a comma, a quote,
// CR or LF quoted with its quotes doubled; a result that is none is an empty field.
bool writeCsv(std::FILE* stream, const Standings& standings);
// One self-contained page, readable without scripts or the network and on a phone: the table
// and an SVG chart of each roster's cumulative points per matchday, one line per roster, with
// its legend. Every text from the tables is escaped for HTML.
bool writeHtml(std::FILE* stream, const Standings& standings);

// The same three into `out`, a table file's writer as well as a stream's, which the caller
// finishes.
void renderText(table::LineWriter& out, const Standings& standings);
void renderCsv(table::LineWriter& out, const Standings& standings);
void renderHtml(table::LineWriter& out, const Standings& standings);

}  // namespace matchday
