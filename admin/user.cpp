// league-admin user: the users table changed one record at a time, through the store's loader
// and writer. A table whose lines the loader reads otherwise than they are written is never
// rewritten: the loaded records would not give those lines back.
//
// A change holds the users table's lock alone, for as long as it reads and writes the table:
// participants play meanwhile. What the operator types (a password) is asked for before the
// lock is taken, and the table is read and checked again under it.
#include "admin/user.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "admin/commit.hpp"
#include "admin/recovery.hpp"
#include "admin/report.hpp"
#include "admin/roles.hpp"
#include "admin/tableChange.hpp"
#include "admin/tables.hpp"
#include "admin/text.hpp"
#include "admin/userInput.hpp"
#include "admin/userRosters.hpp"
#include "season/season.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/fields.hpp"
#include "store/usersLoad.hpp"

namespace admin {
namespace {

constexpr const char* unchanged = "nothing was changed";

void refuse(const std::string& why) {
    std::fprintf(stderr, "league-admin: %s\n", why.c_str());
}

bool isAnything(const Finding& /*finding*/) {
    return true;
}

// Loads the users table for a change; false, with the reasons on standard error, when it cannot
// be read or must not be rewritten.
bool readForChange(Loaded<User>& users) {
    Report report;
    readUsers(users, report);
    if (!users.read) {
        report.print(stderr, isAnything);
        refuse(std::string("no users table to change; league-admin init makes a league"));
        return false;
    }
    if (report.any(leagueFiles::users, lostOnRewrite)) {
        report.print(stderr, lostOnRewrite);
        refuse(std::string(leagueFiles::users) +
               " must be mended first: written back, these lines would lose what they hold; " +
               unchanged);
        return false;
    }
    return true;
}

// The positions of the users whose username is `username`, in table order.
std::vector<int> usersNamed(const Loaded<User>& users, std::string_view username) {
    std::vector<int> found;
    for (int i = 0; i < users.count; ++i) {
        if (textOf(users.begin()[i].username) == username) {
            found.push_back(i);
        }
    }
    return found;
}

// The one user of `username`, or -1 (with the reason on standard error).
int userNamed(const Loaded<User>& users, std::string_view username) {
    std::vector<int> found = usersNamed(users, username);
    if (found.size() == 1) {
        return found.front();
    }
    if (found.empty()) {
        refuse("no user has the username " + quoted(username));
        return -1;
    }
    std::string lines;
    for (int i : found) {
        lines += (lines.empty() ? "" : ", ") + std::to_string(i + 1);
    }
    refuse("the username " + quoted(username) + " is on lines " + lines + " of " +
           leagueFiles::users + "; mend the table first");
    return -1;
}

// Whether `username` may not be added: the table holds it already.
bool usernameTaken(const Loaded<User>& users, std::string_view username) {
    std::vector<int> taken = usersNamed(users, username);
    if (taken.empty()) {
        return false;
    }
    const User& holder = users.begin()[taken.front()];
    refuse("the username " + quoted(username) + " is taken (line " +
           std::to_string(taken.front() + 1) + ": " + quoted(textOf(holder.name)) + ")");
    return true;
}

// Whether `username` has a session running, which a removal or a new password would pull the
// ground from under; said on standard error when so.
bool hasSession(std::string_view username) {
    season::Result<std::optional<season::SessionInfo>> session = season::sessionOf(username);
    if (!session) {
        refuse(session.failure().text());
        return true;
    }
    if (session->has_value()) {
        refuse(quoted(username) + " has a session, " + (*session)->begun() + "; " + unchanged);
        return true;
    }
    return false;
}

// The users table read under its lock, held in `lock` until the change is written. False, with
// the reasons on standard error, when the table cannot be changed.
bool lockAndRead(season::Locks& lock, Loaded<User>& users) {
    season::Result<season::Locks> taken =
        season::lockUsers(season::Share::exclusive, season::Wait::yes);
    if (refusedLock(taken, unchanged)) {
        return false;
    }
    lock = std::move(*taken);
    return readForChange(users);
}

// What a change that needs a new password reads: the table, refused before the password is asked
// for where it already says no (`refused` says why on standard error), then the password, then
// the table again under its lock, held in `lock` until the change is written, `refused` asked
// once more of what it holds now.
bool readPasswordAndTable(const std::function<bool(const Loaded<User>&)>& refused,
                          std::string& password, season::Locks& lock, Loaded<User>& users) {
    {
        Loaded<User> before;
        if (!readForChange(before) || refused(before)) {
            return false;
        }
    }
    return readPassword(password) && lockAndRead(lock, users) && !refused(users);
}

// The change as one transaction by the operator: a carry in a season league, else the tables
// written in place. `work` writes the users table and any other it changes; each keeps its
// permissions.
int carry(const season::Work& work) {
    std::optional<season::CarryOutcome> outcome = commit(work, "the table was not changed");
    return outcome && !outcome->unfinished ? 0 : 1;
}

void putText(char* field, std::size_t size, std::string_view text) {
    std::memset(field, 0, size);
    table::copyText(field, size, text);
}

}  // namespace

int userAdd(std::string_view name, std::string_view username, std::string_view role) {
    if (refusedText(UserField::name, name) || refusedText(UserField::username, username)) {
        return 1;
    }
    if (!isRole(role)) {
        refuse("the role " + quoted(role) + " is none of participante, cronista, administrador");
        return 1;
    }
    if (!finishEarlierCarry()) {
        return 1;
    }
    std::string password;
    season::Locks lock;
    Loaded<User> users;
    auto taken = [username](const Loaded<User>& table) { return usernameTaken(table, username); };
    if (!readPasswordAndTable(taken, password, lock, users)) {
        return 1;
    }
    User user = {};
    putText(user.name, sizeof user.name, name);
    putText(user.username, sizeof user.username, username);
    putText(user.password, sizeof user.password, password);
    storeRole(user, role);
    return carry([&](season::Transaction& transaction) -> season::Result<season::Done> {
        // An id that a roster names as its owner stays that owner's: a new user never takes a
        // removed one's rosters.
        season::Result<int> largest = largestOwner(transaction);
        if (!largest) {
            return largest.failure();
        }
        for (const User& each : users) {
            *largest = std::max(*largest, each.id);
        }
        if (*largest == INT_MAX) {
            return refusalOf(leagueFiles::users,
                             "no id is left: the largest id in the table is the largest a number "
                             "can be");
        }
        user.id = *largest + 1;
        addUser(user, users.records.address());
        return writeTable(transaction, leagueFiles::users, users.records, usercount);
    });
}

int userPasswd(std::string_view username) {
    if (!finishEarlierCarry()) {
        return 1;
    }
    std::string password;
    season::Locks lock;
    Loaded<User> users;
    int at = -1;
    auto refused = [username, &at](const Loaded<User>& table) {
        return (at = userNamed(table, username)) < 0 || hasSession(username);
    };
    if (!readPasswordAndTable(refused, password, lock, users)) {
        return 1;
    }
    putText(users.records.get()[at].password, sizeof(User::password), password);
    return carry([&](season::Transaction& transaction) {
        return writeTable(transaction, leagueFiles::users, users.records, usercount);
    });
}

int userRemove(std::string_view username, bool withRosters) {
    season::Locks lock;
    Loaded<User> users;
    int at = -1;
    if (!finishEarlierCarry() || !lockAndRead(lock, users) ||
        (at = userNamed(users, username)) < 0 || hasSession(username)) {
        return 1;
    }
    int id = users.records.get()[at].id;
    rmUser(at, users.records.address());
    return carry([&](season::Transaction& transaction) -> season::Result<season::Done> {
        season::Result<season::Done> removed =
            removeRostersOf(transaction, id, username, withRosters);
        if (!removed) {
            return removed;
        }
        return writeTable(transaction, leagueFiles::users, users.records, usercount);
    });
}

int userList() {
    if (!finishEarlierCarry()) {
        return 1;
    }
    Loaded<User> users;
    Report report;
    readUsers(users, report);
    if (!users.read) {
        report.print(stderr, isAnything);
        return 1;
    }
    std::printf("%-4s %-8s %-14s %s\n", "ID", "USERNAME", "ROLE", "NAME");
    for (const User& user : users) {
        std::printf("%02d   %-8s %-14s %s\n", user.id, shown(textOf(user.username)).c_str(),
                    shown(textOf(user.role)).c_str(), shown(textOf(user.name)).c_str());
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        refuse(std::string("cannot write the list: ") + std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace admin
