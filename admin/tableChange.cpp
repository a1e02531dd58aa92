// What every league-admin command that rewrites a table needs.
#include "admin/tableChange.hpp"

#include <cstdio>
#include <span>
#include <string>
#include <utility>

namespace admin {

// Words the refusal when a lock cannot be taken, and tells which findings bar a table from being
// written back. lockTable() handles a busy table itself, so as to name it, and passes other
// failures to refusedLock().
bool refusedLock(const season::Result<season::Locks>& attempt, const char* unchanged) {
    if (attempt) {
        return false;
    }
    const season::Failure& failure = attempt.failure();
    if (failure.busy()) {
        std::fprintf(stderr, "league-admin: %s; %s\n", season::busyMessage, unchanged);
    } else if (failure.namesPath) {
        std::fprintf(stderr, "league-admin: %s\n", failure.text().c_str());
    } else {
        std::fprintf(stderr, "league-admin: cannot lock this league: %s; %s\n",
                     failure.text().c_str(), unchanged);
    }
    return true;
}

bool lockTable(season::Locks& locks, const char* table, const char* unchanged) {
    season::Result<season::Locks> lock = season::lockTables(std::span(&table, 1));
    if (lock) {
        locks = std::move(*lock);
        return true;
    }
    if (lock.failure().busy()) {
        std::fprintf(stderr,
                     "league-admin: another command is changing %s; try again when it ends; %s\n",
                     table, unchanged);
        return false;
    }
    // The attempt has failed here, so refusedLock() prints the reason and returns true, which is
    // turned into false for "not locked".
    return !refusedLock(lock, unchanged);
}

bool lostOnRewrite(const Finding& finding) {
    // Severity matters for Kind::line alone: a warning there gives false, while a warning of
    // Kind::width gives true.
    return (finding.kind == Kind::line && finding.severity == Severity::error) ||
           finding.kind == Kind::width;
}

}  // namespace admin
