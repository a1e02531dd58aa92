// league-admin matchday status: the open matchday, whether its line-ups are recorded, and how far
// the cronista's scoring of it has come, team by team.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "admin/matchday.hpp"
#include "admin/matchdayTables.hpp"
#include "admin/recovery.hpp"
#include "admin/text.hpp"
#include "matchday/cells.hpp"
#include "matchday/close.hpp"
#include "store/alineacionesLoad.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jornadasLoad.hpp"
#include "store/leagueFiles.hpp"
#include "store/puntosLoad.hpp"

namespace admin {
namespace {

// Five tables are loaded straight from their data paths, without a transaction, and turned into a
// report on standard output; problems go to standard error. The open matchday, derived from the
// results, then selects the lines that matter in the line-ups and points. Footballers are joined
// to teams and points by id, and ids that match nothing are reported, not dropped. Recovery has to
// run before the load, since it can change the tables.
void refuse(const std::string& why) {
    std::fprintf(stderr, "league-admin: %s\n", why.c_str());
}

// The zero defaults matter: looking up a new team in the map creates an entry that is ready to be
// counted up.
struct Counts {
    int footballers = 0;
    int withPoints = 0;
};

// The status's tables, read from data/.
struct StatusTables {
    Read<Jornada> results;
    Read<Alineacion> lineUps;
    Read<Punto> points;
    Read<Equipo> teams;
    Read<Futbolista> footballers;

    // Path and name are the same argument here, as no transaction supplies another path. Missing
    // results or line-ups read as empty, while the other three tables must exist.
    season::Result<season::Done> read() {
        if (auto got = readTable(loadJornadas, jornadacount, leagueFiles::results,
                                 leagueFiles::results, results, Missing::isEmpty);
            !got) {
            return got;
        }
        nameFaultyLines(leagueFiles::results, leagueFiles::results);
        if (auto got = readTable(loadAlineaciones, alineacioncount, leagueFiles::lineUps,
                                 leagueFiles::lineUps, lineUps, Missing::isEmpty);
            !got) {
            return got;
        }
        nameFaultyLines(leagueFiles::lineUps, leagueFiles::lineUps);
        if (auto got =
                readTable(loadPuntos, puntocount, leagueFiles::points, leagueFiles::points, points);
            !got) {
            return got;
        }
        nameFaultyLines(leagueFiles::points, leagueFiles::points);
        if (auto got =
                readTable(loadEquipos, equipocount, leagueFiles::teams, leagueFiles::teams, teams);
            !got) {
            return got;
        }
        return readTable(loadFutbolistas, futbolistacount, leagueFiles::footballers,
                         leagueFiles::footballers, footballers);
    }
};

void printLockLine(int open, std::span<const Alineacion> lineUps) {
    // One recorded line is enough for the matchday to count as locked. The set counts a roster
    // once however many footballers it lists: lines of rosters 2, 2 and 5 give 2.
    std::unordered_set<int> rosters;
    for (const Alineacion& line : lineUps) {
        if (line.matchday == open) {
            rosters.insert(line.rosterId);
        }
    }
    if (rosters.empty()) {
        std::printf("Matchday %d is open, not locked: a close scores the membership of its day.\n",
                    open);
    } else {
        std::printf("Matchday %d is open and locked: the line-ups of %zu roster%s are recorded.\n",
                    open, rosters.size(), rosters.size() == 1 ? "" : "s");
    }
}

// Each team's footballers and how many of them have points in the open matchday, in the
// teams table's order; the footballers of no team last.
void printTeams(const StatusTables& tables, int open) {
    // A set, so that a footballer with several points lines in the matchday is counted once.
    std::unordered_set<int> scored;
    for (const Punto& p : tables.points.all()) {
        if (p.matchday == open) {
            scored.insert(p.footballerId);
        }
    }
    std::unordered_map<int, Counts> byTeam;
    std::unordered_set<int> footballerIds;
    for (const Futbolista& f : tables.footballers.all()) {
        // A team id that the teams table lacks gets an entry as well; those entries are gathered
        // into one row further down.
        Counts& counts = byTeam[f.teamId];
        ++counts.footballers;
        counts.withPoints += scored.contains(f.id) ? 1 : 0;
        footballerIds.insert(f.id);
    }
    struct Row {
        std::string team;
        Counts counts;
    };
    std::vector<Row> rows;
    std::unordered_set<int> teamIds;
    for (const Equipo& team : tables.teams.all()) {
        teamIds.insert(team.id);
        // Large enough for any int: at most 11 characters, the space and the terminator make 13.
        // Team 7 becomes "07 ".
        char id[16];
        std::snprintf(id, sizeof id, "%02d ", team.id);
        // Indexing the map gives a team without footballers a row of zeros instead of leaving it
        // out.
        rows.push_back({id + shown(matchday::cells::textOf(team.name)), byTeam[team.id]});
    }
    Counts unteamed;
    // Unknown team ids share one row: two of them with 3 and 2 footballers show as 5.
    for (const auto& [team, counts] : byTeam) {
        if (!teamIds.contains(team)) {
            unteamed.footballers += counts.footballers;
            unteamed.withPoints += counts.withPoints;
        }
    }
    if (unteamed.footballers > 0) {
        rows.push_back({"(no team)", unteamed});
    }
    // The length of the heading "Team", so the column is never narrower than its title.
    std::size_t width = 4;
    for (const Row& row : rows) {
        width = std::max(width, matchday::cells::widthOf(row.team));
    }
    std::printf("%-*s  %11s  %11s\n", static_cast<int>(width), "Team", "With points",
                "Footballers");
    for (const Row& row : rows) {
        // printf pads by bytes, but the column is measured in terminal cells, so the difference is
        // added. "07 Peñas" in UTF-8 has 8 cells and 9 bytes: for a width of 12 the pad is 13,
        // which adds 4 spaces. The width is the maximum over the rows, so the subtraction cannot
        // go below zero.
        std::size_t pad = width - matchday::cells::widthOf(row.team) + row.team.size();
        std::printf("%-*s  %11d  %11d\n", static_cast<int>(pad), row.team.c_str(),
                    row.counts.withPoints, row.counts.footballers);
    }
    // Points whose footballer id is not in the footballers table are in no row above, not even
    // "(no team)", so they are counted apart.
    int nobody = 0;
    for (int id : scored) {
        nobody += footballerIds.contains(id) ? 0 : 1;
    }
    if (nobody > 0) {
        std::printf("%d footballer id%s with points in matchday %d name%s no footballer.\n", nobody,
                    nobody == 1 ? "" : "s", open, nobody == 1 ? "s" : "");
    }
}

}  // namespace

int matchdayStatus() try {
    if (!finishEarlierCarry() || !scoredOrSaid()) {
        return 1;
    }
    StatusTables tables;
    if (season::Result<season::Done> got = tables.read(); !got) {
        refuse("cannot read " + got.failure().text());
        return 1;
    }
    int open = matchday::openMatchday(tables.results.all());
    printLockLine(open, tables.lineUps.all());
    printTeams(tables, open);
    // Output is buffered, so a full disk may show only at the flush; ferror also catches a write
    // that failed earlier. Without this check a cut-off report could exit with 0.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        refuse(std::string("cannot write the status: ") + std::strerror(errno));
        return 1;
    }
    return 0;
} catch (const std::bad_alloc&) {
    // The handler covers the whole function, including the sets and rows built while printing. It
    // returns no status of its own, so it relies on this call not coming back.
    table::outOfMemory();
}

}  // namespace admin
