// What a session keeps, and the history commands, at the command line: the season's work
// (season/season.hpp) with its reports.
#include "entry/persist.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "console/exitStatus.hpp"
#include "console/reports.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/atomicFile.hpp"

namespace entry {
namespace {

constexpr Kept participantKeeps[] = {{leagueFiles::rosters, leagueFiles::rostersOut},
                                     {leagueFiles::links, leagueFiles::linksOut}};
constexpr Kept cronistaKeeps[] = {{leagueFiles::footballers, leagueFiles::footballersOut}};

std::string problemAt(const season::Failure& failure) {
    return failure.path + ": " + failure.why();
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

// Whoever runs a restore: the account's name, as no one signs in for it.
std::string accountName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr) {
        return found->pw_name;
    }
    return "uid " + std::to_string(geteuid());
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

std::string tablesText(const season::Carry& carry) {
    std::string text;
    for (const std::string& table : carry.tables) {
        text += (text.empty() ? "" : " ") + table;
    }
    if (carry.restored) {
        text += " (as before carry " + std::to_string(*carry.restored) + ")";
    }
    return text;
}

bool lockedOut(const season::LockAttempt& attempt) {
    if (attempt.outcome == season::LockAttempt::Outcome::busy) {
        console::reportFailure(season::busyMessage);
        return true;
    }
    if (attempt.outcome == season::LockAttempt::Outcome::failed) {
        console::reportFailure("cannot lock this league: " + problemAt(attempt.failure));
        return true;
    }
    return false;
}

bool cannotWriteLeagueFolder(const season::LockAttempt& attempt) {
    int error = attempt.failure.error;
    return attempt.outcome == season::LockAttempt::Outcome::failed &&
           (error == EACCES || error == EPERM || error == EROFS);
}

}  // namespace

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
    season::LockAttempt attempt = season::lockTables(tables);
    // A league folder that this user may not write (an installed demo, a read-only mount) holds
    // no lock file to take: the session goes on as the program always has, without one.
    // Carrying needs the folder, so a session that would carry is refused.
    if (!persist && cannotWriteLeagueFolder(attempt)) {
        return true;
    }
    if (lockedOut(attempt)) {
        return false;
    }
    locks = std::move(attempt.locks);
    // Under the lock no other writer of these outputs is alive: what a killed one left can go.
    for (const Kept& k : kept) {
        table::removeAbandoned(k.output);
    }
    return true;
}

void carrySession(std::span<const Kept> kept, const std::string& user) {
    std::vector<season::Change> changes;
    std::vector<const char*> tried;
    for (const Kept& k : kept) {
        if (console::wasWritten(k.output)) {
            changes.push_back({k.table, k.output});
        }
        if (console::wasWritten(k.output) || console::wasUnwritable(k.output)) {
            tried.push_back(k.table);
        }
    }
    std::string why = whyNotCarried(kept);
    if (why.empty() && !changes.empty()) {
        season::CarryResult result = season::carry(changes, user);
        if (result.outcome == season::CarryResult::Outcome::failed) {
            why = result.failure.why();
        }
    }
    if (!why.empty()) {
        for (const char* table : tried) {
            console::reportFailure("cannot save " + std::string(table) + ": " + why);
        }
    }
}

void recoverLeague() {
    if (std::optional<season::Failure> failure = season::recover()) {
        console::reportFailure("cannot finish an earlier carry: " + problemAt(*failure));
    }
}

int printHistory() {
    season::History history = season::history();
    if (history.failure) {
        console::reportFailure("cannot read the history: " + problemAt(*history.failure));
        return 1;
    }
    if (history.carries.empty()) {
        std::puts("No carry is kept in this league.");
        return 0;
    }
    int idWidth = 2;
    int userWidth = 4;
    for (const season::Carry& carry : history.carries) {
        idWidth = std::max(idWidth, static_cast<int>(std::to_string(carry.id).size()));
        userWidth = std::max(userWidth, static_cast<int>(carry.user.size()));
    }
    std::printf("%*s  %-25s  %-*s  %s\n", idWidth, "ID", "TIME", userWidth, "USER", "TABLES");
    for (const season::Carry& carry : history.carries) {
        std::printf("%*d  %-25s  %-*s  %s\n", idWidth, carry.id, timeText(carry.time).c_str(),
                    userWidth, carry.user.c_str(), tablesText(carry).c_str());
    }
    return console::exitStatus();
}

int restoreCarry(int id) {
    season::LockAttempt attempt = season::lockEverything();
    if (lockedOut(attempt)) {
        return 1;
    }
    season::CarryResult result = season::restore(id, accountName());
    switch (result.outcome) {
        case season::CarryResult::Outcome::failed:
            console::reportFailure("cannot restore carry " + std::to_string(id) + ": " +
                                   result.failure.why());
            return 1;
        case season::CarryResult::Outcome::unchanged:
            std::printf("data/ already holds the tables as they were before carry %d.\n", id);
            break;
        case season::CarryResult::Outcome::carried: {
            std::string tables;
            for (const std::string& table : result.tables) {
                tables += (tables.empty() ? "" : " ") + table;
            }
            std::printf("Put back %s as they were before carry %d, as carry %d.\n", tables.c_str(),
                        id, result.id);
            break;
        }
    }
    return console::exitStatus();
}

}  // namespace entry
