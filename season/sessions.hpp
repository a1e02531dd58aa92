// The sessions that run in a league, one per signed-in user: .season/sessions/KEY.session (KEY:
// the username in hex), locked by the session's process for as long as it lives, and holding its
// process id, role, username and start. Session files are never removed: one that nobody holds
// is a session that ended.
//
// The lock is an open file description lock (fcntl F_OFD_SETLK): like flock it goes with the
// process however that ends, and unlike flock it can be tested (F_OFD_GETLK) without being
// taken, so that listing the sessions, or a user command asking after one, never keeps a sign-in
// out for an instant.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "season/fileSteps.hpp"
#include "season/result.hpp"

namespace season {

// A session that runs, as its file tells it.
struct SessionInfo {
    std::string username;
    std::string role;
    long long pid = 0;
    std::time_t since = 0;

    // "2026-12-25 10:00:01", local time.
    std::string sinceText() const;
    // "begun 2026-12-25 10:00:01 by process 4242".
    std::string begun() const;

    bool operator==(const SessionInfo&) const = default;
};

// A session held by this process: its lock goes with the holder.
class Session {
  public:
    Session() = default;
    explicit Session(files::Fd fd) : fd_(std::move(fd)) {}

    bool held() const { return fd_.valid(); }

  private:
    files::Fd fd_;
};

// What beginning a session gave: the session, or the one of the same user that runs already.
struct SessionStart {
    Session session;
    std::optional<SessionInfo> runningAlready;
};

// Begins the session of `username` in `role`, its file made (with .season and its sessions
// folder) where missing. A session of the same user that another process holds is no failure:
// it comes back as runningAlready, and nothing is held.
Result<SessionStart> beginSession(std::string_view username, std::string_view role);

// The sessions that run, ordered by username; none in a league without a sessions folder.
// Reads only: works where the league folder cannot be written.
Result<std::vector<SessionInfo>> sessions();

// The session of `username`, when one runs.
Result<std::optional<SessionInfo>> sessionOf(std::string_view username);

// The sign-in's side of the users table: a user removed, or whose password changed, while the
// sign-in asked for the password must not get a session. Made before the users table is loaded,
// it holds what stood at data/Usuarios.txt then; `begin`, once the password matched, takes the
// users table's lock shared (waiting while a user command changes the table), compares the
// table with what it was, begins the session, and lets the lock go. A table that changed is a
// failure: "the users table changed while you signed in; sign in again".
class SignIn {
  public:
    SignIn();

    Result<SessionStart> begin(std::string_view username, std::string_view role) const;

  private:
    // The table's file, or nothing when it could not be looked at.
    std::optional<struct stat> before_;
};

}  // namespace season
