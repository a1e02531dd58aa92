// A carry of league --persist cut short, finished or rolled back before a league-admin command.
#include "admin/recovery.hpp"

#include <cstdio>
#include <optional>

#include "season/season.hpp"

namespace admin {

bool finishEarlierCarry() {
    std::optional<season::Failure> failure = season::recover();
    if (failure) {
        std::fprintf(stderr, "league-admin: cannot finish an earlier carry: %s: %s\n",
                     failure->path.c_str(), failure->why().c_str());
    }
    return !failure;
}

}  // namespace admin
