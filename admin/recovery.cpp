// A carry of league --persist cut short, finished or rolled back before a league-admin command.
#include "admin/recovery.hpp"

#include <cstdio>
#include <string>

#include "season/season.hpp"

namespace admin {

bool finishEarlierCarry() {
    season::Result<season::Recovery> recovery = season::recover();
    if (!recovery) {
        const season::Failure& failure = recovery.failure();
        std::fprintf(
            stderr, "league-admin: %s%s\n",
            failure.namesPath ? "" : "cannot finish an earlier carry: ", failure.text().c_str());
        return false;
    }
    for (const season::OutsideChange& change : recovery->outside) {
        std::fprintf(stderr, "league-admin: %s\n", change.text().c_str());
    }
    for (const std::string& warning : recovery->warnings) {
        std::fprintf(stderr, "league-admin: %s\n", warning.c_str());
    }
    return true;
}

}  // namespace admin
