// A matchday from its deadline to its close: the open matchday, the lock's line-ups, the close.
#include "matchday/close.hpp"

#include <algorithm>
#include <cstddef>
#include <new>

#include "console/groups.hpp"
#include "matchday/rules.hpp"
#include "store/table/records.hpp"

namespace matchday {

namespace {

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
int footballerOf(const Futbolista& f) {
    return f.id;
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
        : lines_(linesOf(points, matchday)),
          byFootballer_(
              groupsOf(keysOf(lines(), footballerOfPoints), lines(), footballerOfPoints)) {}

    std::span<const Punto> lines() const { return lines_; }

    // The position among the matchday's lines of the line that gives the footballer's points,
    // or -1 when he has none: one position per footballer, so it tells footballers apart.
    int lineOf(int footballerId) const {
        std::span<const int> found = byFootballer_.of(footballerId);
        return found.empty() ? -1 : found.back();
    }

  private:
    std::vector<Punto> lines_;
    console::Groups byFootballer_;
};

// The line-up that scores the matchday: the recorded one, else today's membership.
std::vector<Alineacion> scoringLineUps(int matchday, std::span<const Plantilla> rosters,
                                       std::span<const JugadoresPlantilla> links,
                                       std::span<const Alineacion> recorded, bool& fromMembership) {
    std::vector<Alineacion> lines = linesOf(recorded, matchday);
    fromMembership = lines.empty();
    return fromMembership ? lineUpsAt(matchday, rosters, links) : lines;
}

// Each scored footballer's value rises by his points: the last record that bears his id.
void raiseValues(const MatchdayPoints& points, std::span<Futbolista> footballers) {
    std::span<const Punto> lines = points.lines();
    console::Groups byId = groupsOf(keysOf(lines, footballerOfPoints),
                                    std::span<const Futbolista>(footballers), footballerOf);
    for (std::size_t j = 0; j < lines.size(); ++j) {
        const Punto& p = lines[j];
        std::span<const int> records = byId.of(p.footballerId);
        if (points.lineOf(p.footballerId) != static_cast<int>(j) || records.empty()) {
            continue;
        }
        Futbolista& footballer = footballers[static_cast<std::size_t>(records.back())];
        footballer.value = saturated(static_cast<long long>(footballer.value) + p.points);
    }
}

}  // namespace

int openMatchday(std::span<const Jornada> results) {
    int last = 0;
    for (const Jornada& r : results) {
        last = std::max(last, r.matchday);
    }
    return saturated(static_cast<long long>(last) + 1);
}

std::vector<Alineacion> lineUpsAt(int matchday, std::span<const Plantilla> rosters,
                                  std::span<const JugadoresPlantilla> links) try {
    std::vector<int> rosterIds = keysOf(rosters, rosterOf);
    console::Groups rosterPositions = groupsOf(rosterIds, rosters, rosterOf);
    console::Groups linksOfRoster = groupsOf(rosterIds, links, rosterOfLink);
    console::Groups linksOfFootballer =
        groupsOf(keysOf(links, footballerOfLink), links, footballerOfLink);
    // The first link that names a footballer stands for him: marked with the roster that took
    // him last, it tells a footballer linked twice to one roster.
    std::vector<int> takenBy(links.size(), -1);
    std::vector<Alineacion> lines;
    for (std::size_t i = 0; i < rosters.size(); ++i) {
        int id = rosters[i].id;
        if (rosterPositions.of(id).front() != static_cast<int>(i)) {
            continue;
        }
        for (int k : linksOfRoster.of(id)) {
            int footballer = links[static_cast<std::size_t>(k)].playerId;
            auto first = static_cast<std::size_t>(linksOfFootballer.of(footballer).front());
            if (takenBy[first] != static_cast<int>(i)) {
                takenBy[first] = static_cast<int>(i);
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
    Close close;
    std::span<const Plantilla> allRosters(rosters);
    std::vector<Alineacion> lines =
        scoringLineUps(matchday, allRosters, links, lineUps, close.fromMembership);
    MatchdayPoints scored(points, matchday);
    std::span<const Alineacion> lineUp(lines);
    console::Groups linesOfRoster = groupsOf(keysOf(allRosters, rosterOf), lineUp, rosterOfLineUp);
    // A footballer's points line, marked with the roster that counted it last, counts once.
    std::vector<int> countedBy(scored.lines().size(), -1);
    close.results.reserve(rosters.size());
    for (std::size_t i = 0; i < rosters.size(); ++i) {
        Plantilla& roster = rosters[i];
        long long sum = 0;
        for (int k : linesOfRoster.of(roster.id)) {
            int j = scored.lineOf(lines[static_cast<std::size_t>(k)].footballerId);
            if (j >= 0 && countedBy[static_cast<std::size_t>(j)] != static_cast<int>(i)) {
                countedBy[static_cast<std::size_t>(j)] = static_cast<int>(i);
                sum += scored.lines()[static_cast<std::size_t>(j)].points;
            }
        }
        roster.rating = saturated(static_cast<long long>(roster.rating) + sum);
        close.results.push_back(Jornada{matchday, roster.id, saturated(sum)});
    }
    raiseValues(scored, footballers);
    return close;
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

namespace {

template <class Line>
std::vector<Line> linesOfOtherMatchdays(std::span<const Line> lines, int matchday) try {
    std::vector<Line> kept;
    kept.reserve(lines.size());
    for (const Line& line : lines) {
        if (line.matchday != matchday) {
            kept.push_back(line);
        }
    }
    return kept;
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace

std::vector<Punto> withoutMatchday(std::span<const Punto> points, int matchday) {
    return linesOfOtherMatchdays(points, matchday);
}

std::vector<Alineacion> withoutMatchday(std::span<const Alineacion> lineUps, int matchday) {
    return linesOfOtherMatchdays(lineUps, matchday);
}

std::vector<Jornada> withResults(std::span<const Jornada> results, const Close& close) try {
    std::vector<Jornada> all;
    all.reserve(results.size() + close.results.size());
    all.insert(all.end(), results.begin(), results.end());
    all.insert(all.end(), close.results.begin(), close.results.end());
    return all;
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace matchday
