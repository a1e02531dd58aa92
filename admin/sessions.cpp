// league-admin sessions: the sessions of the league, as season::sessions finds them.
#include "admin/sessions.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "admin/recovery.hpp"
#include "admin/text.hpp"
#include "season/season.hpp"

namespace admin {
namespace {

// Prints the running sessions as a table whose columns fit their longest cell. Once
// finishEarlierCarry() succeeds, the sessions are fetched, turned into rows of text, measured and
// only then printed, since a width is known only after the last row. A failure at any of these
// calls, or in writing, gives status 1.
struct Row {
    std::string user;
    std::string role;
    std::string since;
    std::string process;
};

}  // namespace

int listSessions() {
    if (!finishEarlierCarry()) {
        return 1;
    }
    season::Result<std::vector<season::SessionInfo>> running = season::sessions();
    if (!running) {
        std::fprintf(stderr, "league-admin: cannot list the sessions: %s\n",
                     running.failure().text().c_str());
        return 1;
    }
    if (running->empty()) {
        std::puts("No session is running in this league.");
    } else {
        // The titles are a row like the others, so they set the least width: a role of 8 bytes
        // makes its column 8 wide, one of 3 leaves it at the 4 of ROLE.
        std::vector<Row> rows = {{"USER", "ROLE", "SINCE", "PROCESS"}};
        for (const season::SessionInfo& session : *running) {
            std::string since = session.sinceText();
            rows.push_back({shown(session.username), shown(session.role),
                            since.empty() ? "-" : since,
                            session.pid > 0 ? std::to_string(session.pid) : "-"});
        }
        std::size_t user = 0;
        std::size_t role = 0;
        std::size_t since = 0;
        // The process column comes last and needs no padding, so it is not measured.
        for (const Row& row : rows) {
            user = std::max(user, row.user.size());
            role = std::max(role, row.role.size());
            since = std::max(since, row.since.size());
        }
        for (const Row& row : rows) {
            std::printf("%-*s  %-*s  %-*s  %s\n", static_cast<int>(user), row.user.c_str(),
                        static_cast<int>(role), row.role.c_str(), static_cast<int>(since),
                        row.since.c_str(), row.process.c_str());
        }
    }
    // Output is buffered, so a failed write may show only at this flush.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "league-admin: cannot write the list: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace admin
