// What every league-admin command that rewrites a table needs.
#include "admin/tableChange.hpp"

#include <cstdio>
#include <string>
#include <utility>

namespace admin {

bool lockLeague(season::Locks& locks, const char* unchanged) {
    season::LockAttempt attempt = season::lockEverything();
    std::string why;
    switch (attempt.outcome) {
        case season::LockAttempt::Outcome::taken:
            locks = std::move(attempt.locks);
            return true;
        case season::LockAttempt::Outcome::busy:
            why = season::busyMessage;
            break;
        case season::LockAttempt::Outcome::failed:
            why = "cannot lock this league: " + attempt.failure.path + ": " + attempt.failure.why();
            break;
    }
    std::fprintf(stderr, "league-admin: %s; %s\n", why.c_str(), unchanged);
    return false;
}

bool lostOnRewrite(const Finding& finding) {
    return (finding.kind == Kind::line && finding.severity == Severity::error) ||
           finding.kind == Kind::width;
}

}  // namespace admin
