// league-admin check of a scored league's tables.
#include "admin/checkScored.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "admin/ids.hpp"
#include "matchday/close.hpp"
#include "matchday/rules.hpp"
#include "matchday/scored.hpp"
#include "store/leagueFiles.hpp"

namespace admin {
namespace {

// Checks the three tables that only a scored league has against the footballers and rosters
// already loaded. The results are read first of all for the open matchday they imply, and the
// points and line-ups are then measured against it. Each table has its own pass, which skips
// records that are not whole and may give one line several findings. Repeated lines are found with
// a map from matchday and id to the latest line that held them.
void warn(Report& report, const char* path, int index, std::string message) {
    report.add(path, index + 1, Severity::warning, Kind::reference, std::move(message));
}

std::string number(int n) {
    return std::to_string(n);
}

// What the checks need of the league: which footballers and rosters there are, and the open
// matchday.
struct Known {
    Ids footballers;
    Ids rosters;
    // Worked out from the results table, not stored in a table of its own, so a wrong line there
    // shifts what the points and line-ups are judged by.
    int open;
};

// A key for a matchday and an id, which tells lines of one matchday and id apart from others.
long long keyOf(int matchday, int id) {
    // The matchday fills the high 32 bits and the id the low ones: matchday 2 and id 5 give 2 *
    // 4294967296 + 5 = 8589934597. The cast keeps a negative id within the low half, so id -1 adds
    // 4294967295. With a 32-bit int no pair overflows the sum.
    return static_cast<long long>(matchday) * (1LL << 32) + static_cast<unsigned>(id);
}

// A line that holds the matchday and id of an earlier one, with what that means. The message is
// made only for a repeat: the tables are long, their repeats few.
void noteRepeat(std::unordered_map<long long, int>& lineOf, int matchday, const char* idName,
                int id, int i, const char* path, const char* effect, Report& report) {
    // One lookup both finds an earlier line and records this one if there is none.
    auto [earlier, isNew] = lineOf.try_emplace(keyOf(matchday, id), i);
    if (!isNew) {
        warn(report, path, i,
             "matchday " + number(matchday) + " and " + idName + " " + number(id) +
                 " are also on line " + number(earlier->second + 1) + "; " + effect);
        earlier->second = i;
    }
}

void checkPoints(const Loaded<Punto>& points, const Known& known, Report& report) {
    const char* path = leagueFiles::points;
    std::unordered_map<long long, int> lineOf;
    for (int i = 0; i < points.count; ++i) {
        if (!points.whole(i)) {
            continue;
        }
        const Punto& p = points.begin()[i];
        // The tests from here on are independent, so one line can get up to four warnings: repeat,
        // matchday, footballer and range.
        noteRepeat(lineOf, p.matchday, "footballerId", p.footballerId, i, path,
                   "a close takes the last", report);
        // Past and future matchdays need different words. With matchday 3 open, points of matchday
        // 2 came too late for any close, points of 4 are left alone by the close of 3, and points
        // of 3 pass in silence.
        if (p.matchday < known.open) {
            warn(report, path, i,
                 "matchday " + number(p.matchday) + " is not open (matchday " + number(known.open) +
                     " is): no close counts these points");
        } else if (p.matchday > known.open) {
            warn(report, path, i,
                 "matchday " + number(p.matchday) + " is not open yet (matchday " +
                     number(known.open) + " is): a close of matchday " + number(known.open) +
                     " leaves these points");
        }
        if (!known.footballers.has(p.footballerId)) {
            warn(report, path, i,
                 "footballerId " + number(p.footballerId) +
                     " names no footballer; a close counts these points for nobody");
        }
        if (!matchday::isInRange(p.points)) {
            warn(report, path, i,
                 "points " + number(p.points) + " are outside " + number(matchday::lowestPoints) +
                     " to " + number(matchday::highestPoints) +
                     ", the range the cronista enters; a close counts them as they are");
        }
    }
}

// Matchdays are closed one after another from 1: a matchday whose results follow no results of
// the one before it, or below 1, was never closed. Said once, at its first line.
void checkClosedInTurn(const Loaded<Jornada>& results, Report& report) {
    const char* path = leagueFiles::results;
    // An ordered map, so that the findings come in the order of the matchdays, however the lines
    // are sorted in the table.
    std::map<int, int> firstLineOf;
    for (int i = 0; i < results.count; ++i) {
        if (results.whole(i)) {
            // The first line of each matchday stays, and it is the one the finding is placed on.
            firstLineOf.try_emplace(results.begin()[i].matchday, i);
        }
    }
    // Here `line` is still a zero-based index; warn adds the 1.
    for (auto [matchday, line] : firstLineOf) {
        if (matchday < 1) {
            warn(report, path, line,
                 "matchday " + number(matchday) +
                     " was never closed: matchdays count from 1; the standings do not show it");
        } else if (matchday > 1 && !firstLineOf.contains(matchday - 1)) {
            warn(report, path, line,
                 "matchday " + number(matchday) + " was never closed: no line holds matchday " +
                     number(matchday - 1) + ", whose close comes before it");
        }
    }
}

void checkResults(const Loaded<Jornada>& results, const Known& known, Report& report) {
    const char* path = leagueFiles::results;
    // Looks at the matchdays as a whole, once for each, while the loop below judges line by line.
    checkClosedInTurn(results, report);
    std::unordered_map<long long, int> lineOf;
    for (int i = 0; i < results.count; ++i) {
        if (!results.whole(i)) {
            continue;
        }
        const Jornada& r = results.begin()[i];
        // The roster is looked up in the league's own table, so results left behind by a removed
        // roster turn up here.
        if (!known.rosters.has(r.rosterId)) {
            warn(report, path, i,
                 "rosterId " + number(r.rosterId) +
                     " names no roster; the standings do not show this result");
        }
        noteRepeat(lineOf, r.matchday, "rosterId", r.rosterId, i, path,
                   "the standings take the last", report);
    }
}

void checkLineUps(const Loaded<Alineacion>& lineUps, const Known& known, Report& report) {
    const char* path = leagueFiles::lineUps;
    for (int i = 0; i < lineUps.count; ++i) {
        if (!lineUps.whole(i)) {
            continue;
        }
        const Alineacion& a = lineUps.begin()[i];
        // One test serves both directions here: a line-up of a past matchday and one of a later
        // matchday get the same message.
        if (a.matchday != known.open) {
            warn(report, path, i,
                 "matchday " + number(a.matchday) + " is not open (matchday " + number(known.open) +
                     " is): no close scores this line-up");
        }
        // Several lines may share a matchday and a roster, since each holds one footballer of the
        // line-up, so no repeats are looked for in this table.
        if (!known.rosters.has(a.rosterId)) {
            warn(report, path, i, "rosterId " + number(a.rosterId) + " names no roster");
        }
        if (!known.footballers.has(a.footballerId)) {
            warn(report, path, i,
                 "footballerId " + number(a.footballerId) +
                     " names no footballer; he scores nothing for the roster");
        }
    }
}

}  // namespace

void checkScored(const League& league, Report& report) {
    // Leaves before anything is read, so that a league without these tables gets no findings about
    // them.
    if (!matchday::isScoredLeague()) {
        return;
    }
    ScoredLeague scored;
    // Also reports what is wrong with the lines themselves, and must come before the open matchday
    // is worked out from the results.
    readScored(scored, report);
    // Filled by position: footballers, then rosters, which have the same type and would compile if
    // exchanged. The open matchday is taken from all the loaded results, including those that are
    // not whole. The cast to size_t is written out because braces do not allow a narrowing
    // conversion from int.
    Known known = {
        {league.footballers.begin(), league.footballers.count,
         [](const Futbolista& f) { return f.id; }},
        {league.rosters.begin(), league.rosters.count, [](const Plantilla& r) { return r.id; }},
        matchday::openMatchday(
            {scored.results.begin(), static_cast<std::size_t>(scored.results.count)}),
    };
    checkPoints(scored.points, known, report);
    checkResults(scored.results, known, report);
    checkLineUps(scored.lineUps, known, report);
}

}  // namespace admin
