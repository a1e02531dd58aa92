// What a session keeps, and the history commands, at the command line: the season's work
// (season/season.hpp) with its reports.
#include "entry/persist.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "admin/text.hpp"
#include "console/exitStatus.hpp"
#include "console/reports.hpp"
#include "console/screen.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/atomicFile.hpp"

namespace entry {
namespace {

constexpr Kept participantKeeps[] = {{leagueFiles::rosters, leagueFiles::rostersOut},
                                     {leagueFiles::links, leagueFiles::linksOut}};
constexpr Kept cronistaKeeps[] = {{leagueFiles::footballers, leagueFiles::footballersOut}};

std::vector<std::string> startWarnings;

void warn(const std::string& text) {
    console::showHeldReports();
    std::fprintf(stderr, "league: %s\n", text.c_str());
}

// Why the session's tables may not be carried, if they may not: the carry would rest on a table
// that was not read, or on an output that did not get written.
std::string whyNotCarried(std::span<const Kept> kept) {
    for (const Kept& k : kept) {
        if (console::wasUnreadable(k.table)) {
            return std::string(k.table) + " could not be read when the session began";
        }
        if (console::wasUnwritable(k.output)) {
            return std::string(k.output) + " could not be written";
        }
    }
    return "";
}

// A text from a record as the terminal may show it: as it is, or quoted with its control
// characters and stray bytes escaped.
std::string shown(std::string_view text) {
    return admin::firstByteFault(text).kind == admin::ByteFault::none ? std::string(text)
                                                                      : admin::quoted(text);
}

// Who carried, in one voice: a league user by username, the operator by the account named so.
std::string authorText(const season::Author& author) {
    return (author.kind == season::Author::Kind::operator_ ? "operator " : "") + shown(author.name);
}

std::string timeText(std::time_t time) {
    std::tm local{};
    char text[64];
    if (localtime_r(&time, &local) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local) == 0) {
        return std::to_string(static_cast<long long>(time));
    }
    return text;
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    }
    return text;
}

// "carry 4", "carries 4 and 5", "carries 4 to 9".
std::string carriesText(const std::vector<int>& ids) {
    if (ids.size() == 1) {
        return "carry " + std::to_string(ids.front());
    }
    if (ids.size() == 2) {
        return "carries " + std::to_string(ids[0]) + " and " + std::to_string(ids[1]);
    }
    return "carries " + std::to_string(ids.front()) + " to " + std::to_string(ids.back());
}

std::string namesText(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : " ") + shown(name);
    }
    return text;
}

std::string tablesText(const season::Record& carry) {
    std::string text = namesText(carry.replaced);
    if (carry.restores) {
        text += " (as before carry " + std::to_string(*carry.restores) + ", undoing " +
                carriesText(carry.undoes) + ")";
    }
    if (!carry.outside.empty()) {
        text += " (changed outside the league before it: " + namesText(carry.outside) + ")";
    }
    return text;
}

bool lockedOut(const season::Result<season::Locks>& attempt) {
    if (attempt) {
        return false;
    }
    if (attempt.failure().busy()) {
        console::reportFailure(season::busyMessage);
    } else if (attempt.failure().namesPath) {
        console::reportFailure(attempt.failure().text());
    } else {
        console::reportFailure("cannot lock this league: " + attempt.failure().text());
    }
    return true;
}

bool cannotWriteLeagueFolder(const season::Result<season::Locks>& attempt) {
    if (attempt || attempt.failure().namesPath) {
        return false;
    }
    int error = attempt.failure().error;
    return error == EACCES || error == EPERM || error == EROFS;
}

}  // namespace

void reportCarried(const season::CarryOutcome& outcome) {
    for (const std::string& warning : outcome.warnings) {
        warn(warning);
    }
    if (outcome.unfinished) {
        console::reportFailure("carried as carry " + std::to_string(outcome.id) +
                               "; finishing it failed: " + outcome.unfinished->text() +
                               " (the next start finishes it)");
    }
}

std::span<const Kept> keptBy(std::string_view role) {
    if (role == "participante") {
        return participantKeeps;
    }
    if (role == "cronista") {
        return cronistaKeeps;
    }
    return {};
}

bool openSession(std::span<const Kept> kept, bool persist, season::Locks& locks) {
    if (kept.empty()) {
        return true;
    }
    std::vector<const char*> tables;
    for (const Kept& k : kept) {
        tables.push_back(k.table);
    }
    season::Result<season::Locks> attempt = season::lockTables(tables);
    // A league folder that this user may not write (an installed demo, a read-only mount) holds
    // no lock file to take: the session goes on as the program always has, without one.
    // Carrying needs the folder, so a session that would carry is refused.
    if (!persist && cannotWriteLeagueFolder(attempt)) {
        return true;
    }
    if (lockedOut(attempt)) {
        return false;
    }
    locks = std::move(*attempt);
    // Under the lock no other writer of these outputs is alive: what a killed one left can go.
    for (const Kept& k : kept) {
        table::removeAbandoned(k.output);
    }
    return true;
}

void carrySession(std::span<const Kept> kept, const std::string& user) {
    std::vector<const Kept*> written;
    std::vector<const char*> tried;
    for (const Kept& k : kept) {
        if (console::wasWritten(k.output)) {
            written.push_back(&k);
        }
        if (console::wasWritten(k.output) || console::wasUnwritable(k.output)) {
            tried.push_back(k.table);
        }
    }
    std::string why = whyNotCarried(kept);
    if (why.empty() && !written.empty()) {
        // The outputs stay the visit's own: each carried table is a copy.
        season::Work work = [&](season::Transaction& transaction) -> season::Result<season::Done> {
            for (const Kept* k : written) {
                if (season::Result<season::Done> copied = transaction.copyIn(k->table, k->output);
                    !copied) {
                    return copied;
                }
            }
            return season::Done{};
        };
        season::Result<season::CarryOutcome> result =
            season::transact(season::Author::user(user), season::Mode::always, work);
        if (result) {
            reportCarried(*result);
        } else {
            // A failure at a table of the session is said as the table's own.
            const season::Failure& failure = result.failure();
            bool atTable =
                std::ranges::any_of(kept, [&](const Kept& k) { return failure.path == k.table; });
            why = atTable ? failure.why() : failure.text();
        }
    }
    if (!why.empty()) {
        for (const char* table : tried) {
            console::reportFailure("cannot save " + std::string(table) + ": " + why);
        }
    }
}

void recoverLeague() {
    season::Result<season::Recovery> recovery = season::recover();
    if (!recovery) {
        const season::Failure& failure = recovery.failure();
        console::reportFailure(failure.namesPath
                                   ? failure.text()
                                   : "cannot finish an earlier carry: " + failure.text());
        return;
    }
    for (const season::OutsideChange& change : recovery->outside) {
        startWarnings.push_back(change.text());
    }
    startWarnings.insert(startWarnings.end(), recovery->warnings.begin(), recovery->warnings.end());
}

void showStartWarnings() {
    for (const std::string& warning : startWarnings) {
        warn(warning);
    }
    startWarnings.clear();
}

int printHistory() {
    showStartWarnings();
    season::Result<std::vector<season::Record>> history = season::history();
    if (!history) {
        console::reportFailure("cannot read the history: " + history.failure().text());
        return 1;
    }
    if (history->empty()) {
        std::puts("No carry is kept in this league.");
        return console::exitStatus();
    }
    int idWidth = 2;
    int userWidth = 4;
    for (const season::Record& carry : *history) {
        idWidth = std::max(idWidth, static_cast<int>(std::to_string(carry.id).size()));
        userWidth = std::max(userWidth, static_cast<int>(authorText(carry.author).size()));
    }
    std::printf("%*s  %-25s  %-*s  %s\n", idWidth, "ID", "TIME", userWidth, "USER", "TABLES");
    for (const season::Record& carry : *history) {
        std::printf("%*d  %-25s  %-*s  %s\n", idWidth, carry.id, timeText(carry.time).c_str(),
                    userWidth, authorText(carry.author).c_str(), tablesText(carry).c_str());
    }
    return console::exitStatus();
}

int restoreCarry(int id) {
    showStartWarnings();
    season::Result<season::Locks> locks = season::lockEverything();
    if (lockedOut(locks)) {
        return 1;
    }
    season::Result<season::CarryOutcome> result =
        season::restore(id, season::Author::operatorAccount());
    if (!result) {
        console::reportFailure("cannot restore carry " + std::to_string(id) + ": " +
                               result.failure().text());
        return 1;
    }
    if (result->kind != season::CarryOutcome::Kind::carried) {
        std::printf("data/ already holds the tables as they were before carry %d.\n", id);
        return console::exitStatus();
    }
    std::printf("Put back %s as %s before carry %d, undoing %s, as carry %d.\n",
                listed(result->tables).c_str(), result->tables.size() == 1 ? "it was" : "they were",
                id, carriesText(result->undone).c_str(), result->id);
    reportCarried(*result);
    return console::exitStatus();
}

}  // namespace entry
