// league-admin user: the users table changed one record at a time, through the store's loader
// and writer. A table whose lines the loader reads otherwise than they are written is never
// rewritten: the loaded records would not give those lines back.
#include "admin/user.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "admin/commit.hpp"
#include "admin/limits.hpp"
#include "admin/recovery.hpp"
#include "admin/report.hpp"
#include "admin/roles.hpp"
#include "admin/tableChange.hpp"
#include "admin/tables.hpp"
#include "admin/text.hpp"
#include "console/hiddenInput.hpp"
#include "season/season.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/fields.hpp"
#include "store/usersLoad.hpp"

namespace admin {
namespace {

void refuse(const std::string& why) {
    std::fprintf(stderr, "league-admin: %s\n", why.c_str());
}

// The texts given for the fields of the users table.
constexpr TextRule nameRule = {"name", sizeof(User::name) - 1, false};
constexpr TextRule usernameRule = {"username", sizeof(User::username) - 1, false};
constexpr TextRule passwordRule = {"password", sizeof(User::password) - 1, true, true};

bool refused(const TextRule& rule, std::string_view text) {
    std::string why = whyUnstorable(rule, text);
    if (why.empty()) {
        return false;
    }
    refuse(why);
    return true;
}

bool isAnything(const Finding& /*finding*/) {
    return true;
}

// The locks a user command holds while it changes the users table: every table's, so that no
// session runs meanwhile, and the users table's own.
struct LeagueLocks {
    season::Locks tables;
    season::Locks users;
};

// Loads the users table for a change, holding the league's locks in `locks` until the change is
// written; false, with the reasons on standard error, when the table cannot be read or must not
// be rewritten, or the league is not whole or not free.
bool readForChange(Loaded<User>& users, LeagueLocks& locks) {
    constexpr const char* unchanged = "nothing was changed";
    if (!finishEarlierCarry() || !lockLeague(locks.tables, unchanged)) {
        return false;
    }
    season::Result<season::Locks> usersLock = season::lockUsers(season::Share::exclusive);
    if (refusedLock(usersLock, unchanged)) {
        return false;
    }
    locks.users = std::move(*usersLock);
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
               " must be mended first: written back, these lines would lose what they hold; "
               "nothing was changed");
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

// A password line is read in bounded pieces: what a line holds beyond this is dropped unkept.
constexpr std::size_t answerBytes = 256;

// One line of standard input, through `hidden` on a terminal, without its line feed. False when
// the input ended first; `whole` is false when the line was longer than what is kept of it.
bool readAnswer(const console::HiddenInput& hidden, std::string& text, bool& whole) {
    if (!hidden.readLine(text, answerBytes, console::Echo::off)) {
        return false;
    }
    whole = text.size() < answerBytes || text.back() == '\n';
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return true;
}

bool readHidden(const char* prompt, std::string& text, bool& whole) {
    std::fputs(prompt, stdout);
    console::HiddenInput hidden;
    return readAnswer(hidden, text, whole);
}

// The new password, never from the command line: typed twice with echo off on a terminal,
// else one line of standard input. False, with the reason on standard error, when none came,
// the two typed differ, or the table cannot hold it.
bool readPassword(std::string& password) {
    bool whole = true;
    if (isatty(STDIN_FILENO) != 0) {
        std::string again;
        bool againWhole = true;
        if (!readHidden("Password: ", password, whole) ||
            !readHidden("Retype the password: ", again, againWhole)) {
            refuse("no password was typed; nothing was changed");
            return false;
        }
        if (password != again || whole != againWhole) {
            refuse("the two passwords typed differ; nothing was changed");
            return false;
        }
    } else if (console::HiddenInput input; !readAnswer(input, password, whole)) {
        refuse("no password on standard input; nothing was changed");
        return false;
    }
    if (!whole) {
        // The line went on past the bytes kept of it.
        refuse(unstorable(passwordRule, TextFault::tooLong, namedText(passwordRule, password),
                          password.size() - 1, true));
        return false;
    }
    return !refused(passwordRule, password);
}

// Replaces the old table with `users`, whole or not at all, as one transaction by the operator:
// a carry in a season league, else the table written in place. The table keeps its permissions.
int writeBack(table::Array<User>& users) {
    std::optional<season::CarryOutcome> outcome = commit(
        [&](season::Transaction& transaction) {
            return writeTable(transaction, leagueFiles::users, users, usercount);
        },
        "the table was not changed");
    return outcome && !outcome->unfinished ? 0 : 1;
}

void putText(char* field, std::size_t size, std::string_view text) {
    std::memset(field, 0, size);
    table::copyText(field, size, text);
}

// Loads the table, finds the one user of `username`, lets `change` change the table at that
// user's position, and writes the table back; nothing is written when `change` says no.
template <class Change>
int changeUser(std::string_view username, Change change) {
    Loaded<User> users;
    LeagueLocks locks;
    if (!readForChange(users, locks)) {
        return 1;
    }
    int at = userNamed(users, username);
    if (at < 0 || !change(users.records, at)) {
        return 1;
    }
    return writeBack(users.records);
}

}  // namespace

int userAdd(std::string_view name, std::string_view username, std::string_view role) {
    if (refused(nameRule, name) || refused(usernameRule, username)) {
        return 1;
    }
    if (!isRole(role)) {
        refuse("the role " + quoted(role) + " is none of participante, cronista, administrador");
        return 1;
    }
    Loaded<User> users;
    LeagueLocks locks;
    if (!readForChange(users, locks)) {
        return 1;
    }
    std::vector<int> taken = usersNamed(users, username);
    if (!taken.empty()) {
        const User& holder = users.begin()[taken.front()];
        refuse("the username " + quoted(username) + " is taken (line " +
               std::to_string(taken.front() + 1) + ": " + quoted(textOf(holder.name)) + ")");
        return 1;
    }
    int largest = 0;
    for (const User& user : users) {
        largest = std::max(largest, user.id);
    }
    if (largest == INT_MAX) {
        refuse("no id is left: the largest id in the table is the largest a number can be");
        return 1;
    }
    std::string password;
    if (!readPassword(password)) {
        return 1;
    }
    User user = {};
    user.id = largest + 1;
    putText(user.name, sizeof user.name, name);
    putText(user.username, sizeof user.username, username);
    putText(user.password, sizeof user.password, password);
    storeRole(user, role);
    addUser(user, users.records.address());
    return writeBack(users.records);
}

int userPasswd(std::string_view username) {
    return changeUser(username, [](table::Array<User>& users, int at) {
        std::string password;
        if (!readPassword(password)) {
            return false;
        }
        User& user = users.get()[at];
        putText(user.password, sizeof user.password, password);
        return true;
    });
}

int userRemove(std::string_view username) {
    return changeUser(username, [](table::Array<User>& users, int at) {
        rmUser(at, users.address());
        return true;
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
    auto shown = [](std::string_view text) {
        return firstByteFault(text).kind == ByteFault::none ? std::string(text) : quoted(text);
    };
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
