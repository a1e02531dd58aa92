// A matchday from its deadline to its close: the open matchday, the lock's line-ups, the close.
#include "matchday/close.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "console/groups.hpp"
#include "matchday/rules.hpp"
#include "store/table/idMap.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace {

// Scores a matchday in memory and prepares the tables that follow from it. The line-ups come from
// the recorded lines or, without any, from today's membership; they are grouped by roster and
// joined to the matchday's points by footballer id. Sums then go into the ratings and the results,
// and points into the footballers' values. Duplicates are handled by marking a position with the
// index of the roster that used it last, which needs no clearing between rosters. Callers store
// the results and drop the closed matchday's lines in separate steps.
template <class Record, class Key>
std::vector<int> keysOf(std::span<const Record> records, Key key) {
    std::vector<int> keys;
    keys.reserve(records.size());
    for (const Record& record : records) {
        keys.push_back(key(record));
    }
    return keys;
}

template <class Record, class Key>
console::Groups groupsOf(const std::vector<int>& keys, std::span<const Record> records, Key key) {
    return console::Groups(keys, records.data(), static_cast<int>(records.size()), key);
}

int rosterOf(const Plantilla& r) {
    return r.id;
}
int footballerOfPoints(const Punto& p) {
    return p.footballerId;
}
int rosterOfLink(const JugadoresPlantilla& l) {
    return l.plantillaId;
}
int footballerOfLink(const JugadoresPlantilla& l) {
    return l.playerId;
}
int rosterOfLineUp(const Alineacion& a) {
    return a.rosterId;
}

// Keeps the table's order, on which the rule that the last points line wins depends.
template <class Line>
std::vector<Line> linesOf(std::span<const Line> lines, int matchday) {
    std::vector<Line> of;
    for (const Line& line : lines) {
        if (line.matchday == matchday) {
            of.push_back(line);
        }
    }
    return of;
}

// The matchday's points by footballer id; a footballer's points are those of his last line.
class MatchdayPoints {
  public:
    MatchdayPoints(std::span<const Punto> points, int matchday)
        : lines_(linesOf(points, matchday)), lineOf_(lines(), footballerOfPoints) {
        // Walking forwards lets a later line replace an earlier one for the same footballer: lines
        // of 4 and then 6 points leave him with 6.
        for (std::size_t j = 0; j < lines_.size(); ++j) {
            lineOf_.set(lines_[j].footballerId, static_cast<int>(j));
        }
    }

    std::span<const Punto> lines() const { return lines_; }

    // The position among the matchday's lines of the line that gives the footballer's points,
    // or table::IdMap::none when he has none: one position per footballer, so it tells footballers
    // apart.
    int lineOf(int footballerId) const { return lineOf_.get(footballerId); }

  private:
    // Must stay declared before lineOf_, whose initializer reads it through lines().
    std::vector<Punto> lines_;
    table::IdMap lineOf_;
};

// The line-up that scores the matchday: the recorded one, else today's membership.
std::vector<Alineacion> scoringLineUps(int matchday, std::span<const Plantilla> rosters,
                                       std::span<const JugadoresPlantilla> links,
                                       std::span<const Alineacion> recorded, bool& fromMembership) {
    std::vector<Alineacion> lines = linesOf(recorded, matchday);
    // One recorded line is enough to count as locked, the same test as isLocked makes; membership
    // is then ignored, even for rosters without a recorded line.
    fromMembership = lines.empty();
    return fromMembership ? lineUpsAt(matchday, rosters, links) : lines;
}

// Each scored footballer's value rises by his points: walked from the end, the first record
// that bears his id is the last one.
void raiseValues(const MatchdayPoints& points, std::span<Futbolista> footballers) {
    // Flags go by points line, not by record, so earlier records with the same id find the flag
    // set and keep their value.
    std::vector<bool> raised(points.lines().size(), false);
    for (auto f = footballers.rbegin(); f != footballers.rend(); ++f) {
        int j = points.lineOf(f->id);
        if (j != table::IdMap::none && !raised[static_cast<std::size_t>(j)]) {
            raised[static_cast<std::size_t>(j)] = true;
            // Added as long long, so the sum cannot overflow before it is saturated.
            f->value = saturated(static_cast<long long>(f->value) +
                                 points.lines()[static_cast<std::size_t>(j)].points);
        }
    }
}

}  // namespace

int openMatchday(std::span<const Jornada> results) {
    // Starting at 0 makes an empty table open matchday 1. Results for matchdays 1, 2 and 2 open
    // matchday 3.
    int last = 0;
    for (const Jornada& r : results) {
        last = std::max(last, r.matchday);
    }
    return saturated(static_cast<long long>(last) + 1);
}

std::vector<Alineacion> lineUpsAt(int matchday, std::span<const Plantilla> rosters,
                                  std::span<const JugadoresPlantilla> links) try {
    table::IdMap firstRoster(rosters, rosterOf);
    // Walked from the end so that the first roster with an id is set last and stays.
    for (std::size_t i = rosters.size(); i-- > 0;) {
        firstRoster.set(rosters[i].id, static_cast<int>(i));
    }
    console::Groups linksOfRoster = groupsOf(keysOf(rosters, rosterOf), links, rosterOfLink);
    // Marked with the roster that took him last, a footballer linked twice to one roster is
    // recorded once.
    table::IdMap takenBy(links, footballerOfLink);
    std::vector<Alineacion> lines;
    for (std::size_t i = 0; i < rosters.size(); ++i) {
        int id = rosters[i].id;
        // A later roster with the same id would only record the same lines again.
        if (firstRoster.get(id) != static_cast<int>(i)) {
            continue;
        }
        for (int k : linksOfRoster.of(id)) {
            int footballer = links[static_cast<std::size_t>(k)].playerId;
            // With footballer 21 linked twice to roster 7 and once to roster 8, the second link
            // finds 7's index and is skipped. Roster 8 has another index, so it records him too.
            if (takenBy.get(footballer) != static_cast<int>(i)) {
                takenBy.set(footballer, static_cast<int>(i));
                lines.push_back(Alineacion{matchday, id, footballer});
            }
        }
    }
    return lines;
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

bool isLocked(int matchday, std::span<const Alineacion> lineUps) {
    return std::any_of(lineUps.begin(), lineUps.end(),
                       [matchday](const Alineacion& line) { return line.matchday == matchday; });
}

Close closeMatchday(int matchday, std::span<Plantilla> rosters, std::span<Futbolista> footballers,
                    std::span<const JugadoresPlantilla> links, std::span<const Punto> points,
                    std::span<const Alineacion> lineUps) try {
    // Call this once per matchday: ratings and values are raised in place, so a second call would
    // add the same points again.
    Close close;
    // A span of const records, because the helper templates cannot deduce their record type from a
    // span of mutable ones.
    std::span<const Plantilla> allRosters(rosters);
    std::vector<Alineacion> lines =
        scoringLineUps(matchday, allRosters, links, lineUps, close.fromMembership);
    MatchdayPoints scored(points, matchday);
    std::span<const Alineacion> lineUp(lines);
    console::Groups linesOfRoster = groupsOf(keysOf(allRosters, rosterOf), lineUp, rosterOfLineUp);
    // A footballer's points line, marked with the roster that counted it last, counts once.
    std::vector<int> countedBy(scored.lines().size(), -1);
    close.results.reserve(rosters.size());
    // Unlike lineUpsAt, this scores repeated ids too: each record gets its own rating and results
    // line.
    for (std::size_t i = 0; i < rosters.size(); ++i) {
        Plantilla& roster = rosters[i];
        long long sum = 0;
        for (int k : linesOfRoster.of(roster.id)) {
            int j = scored.lineOf(lines[static_cast<std::size_t>(k)].footballerId);
            // A footballer without points adds nothing. A line-up naming one with 6 points twice
            // and one without a line sums to 6.
            if (j != table::IdMap::none &&
                countedBy[static_cast<std::size_t>(j)] != static_cast<int>(i)) {
                countedBy[static_cast<std::size_t>(j)] = static_cast<int>(i);
                sum += scored.lines()[static_cast<std::size_t>(j)].points;
            }
        }
        // Adds the full sum, not the saturated one that goes into the results.
        roster.rating = saturated(static_cast<long long>(roster.rating) + sum);
        close.results.push_back(Jornada{matchday, roster.id, saturated(sum)});
    }
    // Follows the points lines alone, so a footballer in no line-up also gains value.
    raiseValues(scored, footballers);
    return close;
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

namespace {

template <class Line>
std::size_t keepOtherMatchdays(std::span<Line> lines, int matchday) {
    // remove_if only moves the kept lines forward; what lies past the returned count is left over,
    // and the caller must shorten its table to that count.
    auto kept = std::remove_if(lines.begin(), lines.end(),
                               [matchday](const Line& line) { return line.matchday == matchday; });
    return static_cast<std::size_t>(kept - lines.begin());
}

}  // namespace

std::size_t withoutMatchday(std::span<Punto> points, int matchday) {
    return keepOtherMatchdays(points, matchday);
}

std::size_t withoutMatchday(std::span<Alineacion> lineUps, int matchday) {
    return keepOtherMatchdays(lineUps, matchday);
}

Jornada* withResults(Jornada* results, int count, const Close& close) {
    // A negative count is read as an empty table.
    std::size_t old = count > 0 ? static_cast<std::size_t>(count) : 0;
    std::size_t added = close.results.size();
    if (added == 0) {
        // Nothing to add: the caller's block comes back as it was, null included.
        return results;
    }
    // realloc on null allocates afresh; otherwise it keeps the old lines and may move them.
    void* grown = std::realloc(results, (old + added) * sizeof(Jornada));
    if (grown == nullptr) {
        table::outOfMemory();
    }
    auto* all = static_cast<Jornada*>(grown);
    // With 30 old lines and 10 new ones, the new lines start at index 30. The count is passed by
    // value, so the caller has to raise its own to 40.
    std::memcpy(all + old, close.results.data(), added * sizeof(Jornada));
    return all;
}

}  // namespace matchday
