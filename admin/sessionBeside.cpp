// The session that a matchday's close may not run beside, told by the locks that sessions hold.
#include "admin/sessionBeside.hpp"

#include "season/season.hpp"
#include "store/leagueFiles.hpp"

namespace admin {
namespace {

// Whether another process holds a lock of `tables`. The lock is taken and let go at once: a
// session that begins between this look and the close's own locks finds them taken.
bool held(std::span<const char* const> tables) {
    season::Result<season::Locks> attempt = season::lockTables(tables);
    return !attempt && attempt.failure().busy();
}

}  // namespace

std::optional<std::string> sessionBesideClose() {
    constexpr const char* operatorOnly[] = {leagueFiles::users};
    constexpr const char* cronista[] = {leagueFiles::footballers};
    constexpr const char* participant[] = {leagueFiles::rosters, leagueFiles::links};
    // An operator's command that rewrites tables takes every table's lock, the users table's
    // too, which no session takes: the close's own locks then say that the league is busy.
    if (held(operatorOnly)) {
        return std::nullopt;
    }
    if (held(cronista)) {
        return "a cronista's session";
    }
    if (held(participant)) {
        return "a participant's session";
    }
    return std::nullopt;
}

}  // namespace admin
