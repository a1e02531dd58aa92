// league-admin matchday start, lock and close: each change of a scored league's matchday is one
// transaction by the operator, written whole or not at all.
#include "admin/matchday.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "admin/matchdayTables.hpp"
#include "admin/recovery.hpp"
#include "admin/sessionBeside.hpp"
#include "admin/tableChange.hpp"
#include "matchday/close.hpp"
#include "matchday/heapLines.hpp"
#include "matchday/rules.hpp"
#include "season/season.hpp"
#include "store/alineacionesLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jornadasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/leagueFiles.hpp"
#include "store/plantillasLoad.hpp"
#include "store/puntosLoad.hpp"

namespace admin {
namespace {

// The start, lock and close commands share one shape: finish an earlier carry, then give
// season::transact a lambda that reads the tables through the transaction's current paths and puts
// replacements beside them. The lambda returns only success or failure, so what it finds out comes
// back through locals captured by reference, and messages about it are printed once
// reportTransaction has accepted the outcome. A rule that stops lock or close is a Refusal value
// with a Done return, not a failed transaction. Writers take no record count as an argument: it
// goes through the table's global count, which must be set before a table of changed length is
// written.
void refuse(const std::string& why) {
    std::fprintf(stderr, "league-admin: %s\n", why.c_str());
}

// What every command but start needs first: a whole league, and a scored one.
bool readyForMatchday() {
    // The order matters: recovery can change the league's files, so whether the league is scored
    // is asked only afterwards. When recovery fails the second check is skipped, and only the
    // recovery's reason is printed.
    return finishEarlierCarry() && scoredOrSaid();
}

// Says what went wrong with a transaction; the exit status. `unchanged` ends the message of a
// failure that changed nothing.
int reportTransaction(const season::Result<season::CarryOutcome>& result, const char* unchanged) {
    if (!result) {
        const season::Failure& failure = result.failure();
        // A failure that names a path is printed as it stands; the others get the reassurance
        // appended, as in "...; nothing was locked".
        refuse(failure.namesPath ? failure.text() : failure.text() + "; " + unchanged);
        return 1;
    }
    // Warnings leave the exit status alone, and are printed before the unfinished check so that
    // they appear in both cases.
    for (const std::string& warning : result->warnings) {
        refuse(warning);
    }
    // A result can hold an outcome and still be unfinished. That counts as a failure here, so the
    // callers return before they print their success line.
    if (result->unfinished) {
        refuse(result->unfinishedText());
        return 1;
    }
    return 0;
}

// ", as carry 7", or nothing for tables written in place.
std::string asCarry(const season::CarryOutcome& outcome) {
    // The leading comma lets the callers put this straight after a word: "Locked matchday 3, as
    // carry 7: ...". They call it only after reportTransaction returned 0, when the result is
    // known to hold an outcome.
    return outcome.kind == season::CarryOutcome::Kind::carried
               ? ", as carry " + std::to_string(outcome.id)
               : "";
}

// Writes `table` whole to the transaction's replacement of `name`; a writer that `releases`
// takes the records with it once it wrote them.
template <class Record>
season::Result<season::Done> writeWhole(season::Transaction& transaction, const char* name,
                                        int (*write)(const char*, Record*), Read<Record>& table,
                                        bool releases) {
    return season::writeReplacement(transaction, name, [&](const char* path) {
        // Only the pointer is passed, and table.count is not looked at here. The caller must have
        // set the global count that belongs to the writer.
        int failed = write(path, table.records.get());
        if (failed == 0 && releases) {
            // Without this the array would go on owning records that the writer has taken. After a
            // failed write the array keeps them.
            table.records.release();
        }
        return failed;
    });
}

// The scored tables of a league, read in a transaction: the results and the line-ups that a
// league made scored by hand may lack read as empty.
struct Matchdays {
    Read<Jornada> results;
    Read<Alineacion> lineUps;
    int open = 1;

    season::Result<season::Done> read(const season::Transaction& transaction) {
        // The path to load from is the transaction's, while the data path is passed separately as
        // the name that messages use.
        std::string at = transaction.current(leagueFiles::results);
        if (auto got = readTable(loadJornadas, jornadacount, at, leagueFiles::results, results,
                                 Missing::isEmpty);
            !got) {
            return got;
        }
        nameFaultyLines(at, leagueFiles::results);
        at = transaction.current(leagueFiles::lineUps);
        if (auto got = readTable(loadAlineaciones, alineacioncount, at, leagueFiles::lineUps,
                                 lineUps, Missing::isEmpty);
            !got) {
            return got;
        }
        nameFaultyLines(at, leagueFiles::lineUps);
        // The open matchday is worked out from the results alone, so this has to follow their
        // load. When a load fails first, `open` keeps its initial 1.
        open = matchday::openMatchday(results.all());
        return season::Done{};
    }
};

}  // namespace

// Only the recovery half of readyForMatchday is used, because a league that is not scored yet is
// what this command is for.
int matchdayStart() {
    if (!finishEarlierCarry()) {
        return 1;
    }
    std::vector<const char*> missing;
    for (const char* table : leagueFiles::scoredTables) {
        struct stat status = {};
        // lstat does not follow links, so a symbolic link counts as a table that is there even
        // when its target is not.
        if (lstat(table, &status) == 0) {
            continue;
        }
        // Only ENOENT proves that the table is missing. After another error, such as a denied
        // permission, it may well exist, and treating it as missing would put an empty table in
        // its place.
        if (errno != ENOENT) {
            refuse(std::string("cannot look at ") + table + ": " + std::strerror(errno) +
                   "; nothing was changed");
            return 1;
        }
        missing.push_back(table);
    }
    int open = 1;
    season::Work work = [&](season::Transaction& transaction) -> season::Result<season::Done> {
        // The tables are read even when none is missing: this finds the open matchday for the
        // message and names faulty lines. The records are dropped when the lambda ends.
        Matchdays matchdays;
        if (auto got = matchdays.read(transaction); !got) {
            return got;
        }
        open = matchdays.open;
        // A replacement starts empty: an empty table is all that a new one holds.
        for (const char* table : missing) {
            transaction.replacement(table);
        }
        return season::Done{};
    };
    season::Result<season::CarryOutcome> result =
        season::transact(season::Author::operatorAccount(), season::Mode::always, work);
    if (int status = reportTransaction(result, "nothing was changed"); status != 0) {
        return status;
    }
    // With nothing missing the lambda asked for no replacement, so this message mentions no carry.
    if (missing.empty()) {
        std::printf("The league is scored already: matchday %d is open.\n", open);
    } else {
        std::printf("The league is scored%s: matchday %d is open.\n", asCarry(*result).c_str(),
                    open);
    }
    return 0;
}

int matchdayLock() {
    if (!readyForMatchday()) {
        return 1;
    }
    // Set inside the lambda and turned into a message and exit status 1 by the switch after the
    // transaction.
    enum class Refusal { none, locked, nobody } refusal = Refusal::none;
    int open = 1;
    std::size_t rosters = 0;
    std::size_t footballers = 0;
    season::Work work = [&](season::Transaction& transaction) -> season::Result<season::Done> {
        Matchdays matchdays;
        Read<Plantilla> roster;
        Read<JugadoresPlantilla> links;
        if (auto got = matchdays.read(transaction); !got) {
            return got;
        }
        open = matchdays.open;
        // This must come before the new lines are appended: a second lock would otherwise record
        // the same matchday twice. It also comes before the rosters and links are loaded, which a
        // refusal does not need.
        if (matchday::isLocked(open, matchdays.lineUps.all())) {
            refusal = Refusal::locked;
            return season::Done{};
        }
        if (auto got =
                readTable(loadPlantillas, plantillacount, transaction.current(leagueFiles::rosters),
                          leagueFiles::rosters, roster);
            !got) {
            return got;
        }
        if (auto got =
                readTable(loadJugadoresPlantillas, jugadoresPlantillacount,
                          transaction.current(leagueFiles::links), leagueFiles::links, links);
            !got) {
            return got;
        }
        std::vector<Alineacion> lines = matchday::lineUpsAt(open, roster.all(), links.all());
        if (lines.empty()) {
            refusal = Refusal::nobody;
            return season::Done{};
        }
        // There is one line per footballer, so a roster's id repeats. Lines of rosters 4, 4 and 9
        // make 2 rosters and 3 footballers.
        std::unordered_set<int> locked;
        for (const Alineacion& line : lines) {
            locked.insert(line.rosterId);
        }
        rosters = locked.size();
        footballers = lines.size();
        // The matchday's lines after the lines that the table holds.
        std::vector<Alineacion> all(matchdays.lineUps.all().begin(), matchdays.lineUps.all().end());
        all.insert(all.end(), lines.begin(), lines.end());
        // The writer takes the records over, which a vector's own storage does not allow, so
        // heapLines makes an array that can be handed on. `written.count` stays 0 and is not used.
        Read<Alineacion> written;
        *written.records.address() = matchday::heapLines(all);
        // The count covers old and new lines together: 40 held and 12 added make 52. With the
        // loader's count left in place, the writer would be told of the old 40 only.
        alineacioncount = static_cast<int>(all.size());
        return writeWhole(transaction, leagueFiles::lineUps, writeAlineaciones, written, true);
    };
    season::Result<season::CarryOutcome> result =
        season::transact(season::Author::operatorAccount(), season::Mode::always, work);
    if (int status = reportTransaction(result, "nothing was locked"); status != 0) {
        return status;
    }
    // Reached only when the transaction itself succeeded, so a failure is reported in preference
    // to a refusal.
    switch (refusal) {
        case Refusal::locked:
            refuse("matchday " + std::to_string(open) +
                   " is locked already: its line-ups were recorded; nothing was changed");
            return 1;
        case Refusal::nobody:
            refuse("no roster holds a footballer, so matchday " + std::to_string(open) +
                   " has no line-up to record; nothing was changed");
            return 1;
        case Refusal::none:
            break;
    }
    std::printf("Locked matchday %d%s: the line-ups of %zu roster%s, %zu footballer%s in all.\n",
                open, asCarry(*result).c_str(), rosters, rosters == 1 ? "" : "s", footballers,
                footballers == 1 ? "" : "s");
    return 0;
}

namespace {

// The tables a close reads and writes, and what it found.
struct Closing {
    Matchdays matchdays;
    Read<Plantilla> rosters;
    Read<Futbolista> footballers;
    Read<JugadoresPlantilla> links;
    Read<Punto> points;

    season::Result<season::Done> read(const season::Transaction& transaction) {
        if (auto got = matchdays.read(transaction); !got) {
            return got;
        }
        std::string at = transaction.current(leagueFiles::points);
        // Unlike the results and line-ups, a missing points table is a failure here, since
        // `Missing::fails` is the default.
        if (auto got = readTable(loadPuntos, puntocount, at, leagueFiles::points, points); !got) {
            return got;
        }
        nameFaultyLines(at, leagueFiles::points);
        if (auto got =
                readTable(loadPlantillas, plantillacount, transaction.current(leagueFiles::rosters),
                          leagueFiles::rosters, rosters);
            !got) {
            return got;
        }
        if (auto got = readTable(loadFutbolistas, futbolistacount,
                                 transaction.current(leagueFiles::footballers),
                                 leagueFiles::footballers, footballers);
            !got) {
            return got;
        }
        return readTable(loadJugadoresPlantillas, jugadoresPlantillacount,
                         transaction.current(leagueFiles::links), leagueFiles::links, links);
    }

    bool anyPoints() const {
        // Only lines of the open matchday count: with matchday 5 open, points left from matchday 4
        // do not allow a close.
        return std::ranges::any_of(
            points.all(), [open = matchdays.open](const Punto& p) { return p.matchday == open; });
    }

    // Scores the open matchday and writes the five tables it changes to the transaction.
    season::Result<season::Done> close(season::Transaction& transaction, bool& fromMembership) {
        int open = matchdays.open;
        // Scoring comes first, while the points and line-ups still hold the matchday's lines. The
        // rosters and footballers are passed as spans over the loaded records, and those same
        // records are written below.
        matchday::Close closed =
            matchday::closeMatchday(open, rosters.all(), footballers.all(), links.all(),
                                    points.all(), matchdays.lineUps.all());
        fromMembership = closed.fromMembership;
        // The returned number becomes the table's count, so the matchday's lines fall outside what
        // is written: 30 lines with 11 of the open matchday leave 19.
        points.count = static_cast<int>(matchday::withoutMatchday(points.all(), open));
        matchdays.lineUps.count =
            static_cast<int>(matchday::withoutMatchday(matchdays.lineUps.all(), open));
        // withResults receives the old array, released from its owner, and what it returns becomes
        // the table's records. It needs the old count, so the count grows only afterwards: 24
        // lines and 8 new results make 32.
        Read<Jornada>& results = matchdays.results;
        *results.records.address() =
            matchday::withResults(results.records.release(), results.count, closed);
        results.count += static_cast<int>(closed.results.size());
        // The writers write their table's count.
        plantillacount = rosters.count;
        futbolistacount = footballers.count;
        puntocount = points.count;
        alineacioncount = matchdays.lineUps.count;
        jornadacount = results.count;
        // The rosters are the one table here written without a release, so their records stay with
        // `rosters`. A failure in this or a later write is returned at once, which fails the whole
        // transaction.
        if (auto written =
                writeWhole(transaction, leagueFiles::rosters, writePlantillas, rosters, false);
            !written) {
            return written;
        }
        if (auto written = writeWhole(transaction, leagueFiles::footballers, writeFutbolistas,
                                      footballers, true);
            !written) {
            return written;
        }
        if (auto written =
                writeWhole(transaction, leagueFiles::results, writeJornadas, results, true);
            !written) {
            return written;
        }
        if (auto written = writeWhole(transaction, leagueFiles::points, writePuntos, points, true);
            !written) {
            return written;
        }
        return writeWhole(transaction, leagueFiles::lineUps, writeAlineaciones, matchdays.lineUps,
                          true);
    }
};

}  // namespace

int matchdayClose(bool empty) {
    if (!readyForMatchday()) {
        return 1;
    }
    constexpr const char* unchanged = "nothing was closed";
    // There are three answers to tell apart: the look itself failed, a session was found and its
    // text is inside the optional, or the optional is empty and the close may go on.
    season::Result<std::optional<std::string>> cronista = sessionBesideClose();
    if (!cronista) {
        refuse("cannot look at the league's sessions: " + cronista.failure().text() + "; " +
               unchanged);
        return 1;
    }
    if (*cronista) {
        refuse(**cronista + ", and may be scoring the open matchday; " + unchanged +
               " (close it when that session ends)");
        return 1;
    }
    // An import or an edit of a table that the close writes would carry its own copy over the
    // close's.
    constexpr const char* written[] = {leagueFiles::rosters, leagueFiles::footballers,
                                       leagueFiles::results, leagueFiles::points,
                                       leagueFiles::lineUps};
    // Kept in a local until the function returns, so the locks are held from before the tables are
    // read until after the transaction. The links table is read too, but it is not in the list
    // because the close does not write it.
    season::Result<season::Locks> locks = season::lockTables(written);
    if (refusedLock(locks, unchanged)) {
        return 1;
    }
    enum class Refusal { none, noPoints, noRosters } refusal = Refusal::none;
    int open = 1;
    int scored = 0;
    bool fromMembership = false;
    season::Work work = [&](season::Transaction& transaction) -> season::Result<season::Done> {
        Closing closing;
        if (auto got = closing.read(transaction); !got) {
            return got;
        }
        // Both are set before the checks, so that a refusal can name the matchday too.
        open = closing.matchdays.open;
        scored = closing.rosters.count;
        // Checked before the points and regardless of `empty`: the flag waives only the need for
        // points, not the need for a roster.
        if (closing.rosters.count == 0) {
            refusal = Refusal::noRosters;
            return season::Done{};
        }
        if (!empty && !closing.anyPoints()) {
            refusal = Refusal::noPoints;
            return season::Done{};
        }
        return closing.close(transaction, fromMembership);
    };
    season::Result<season::CarryOutcome> result =
        season::transact(season::Author::operatorAccount(), season::Mode::always, work);
    if (int status = reportTransaction(result, unchanged); status != 0) {
        return status;
    }
    std::string matchday = "matchday " + std::to_string(open);
    switch (refusal) {
        case Refusal::noRosters:
            refuse("the league has no roster to score; " + matchday + " stays open");
            return 1;
        case Refusal::noPoints:
            refuse("no footballer has points in " + matchday +
                   "; 'league-admin matchday close --empty' closes it all the same");
            return 1;
        case Refusal::none:
            break;
    }
    // The next matchday is worked out as open + 1, not read again: closing 6 announces 7. The sum
    // is made in long long because the largest int plus one would overflow before saturated could
    // limit it.
    std::printf("Closed %s%s: %d roster%s scored from %s; matchday %d is open.\n", matchday.c_str(),
                asCarry(*result).c_str(), scored, scored == 1 ? "" : "s",
                fromMembership ? "today's membership, since it was never locked"
                               : "the line-ups recorded when it was locked",
                matchday::saturated(static_cast<long long>(open) + 1));
    return 0;
}

}  // namespace admin
