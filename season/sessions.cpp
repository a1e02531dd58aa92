// The sessions of a league: their files in .season/sessions, their locks, and the sign-in's
// check of the users table.
#include "season/sessions.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "season/folders.hpp"
#include "season/locks.hpp"
#include "season/names.hpp"
#include "season/record.hpp"
#include "store/leagueFiles.hpp"

namespace season {
namespace {

constexpr std::string_view suffix = ".session";
// A session file holds four short lines; anything longer is no session's.
constexpr std::size_t mostBytes = 4096;

// The file name of a user's session: the username's bytes in hex, which any username gives
// as a plain name.
std::string keyOf(std::string_view username) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string key;
    for (char c : username) {
        auto byte = static_cast<unsigned char>(c);
        key += digits[byte >> 4U];
        key += digits[byte & 15U];
    }
    return key + std::string(suffix);
}

std::string pathOf(const std::string& name) {
    return names::seasonPath(std::string(names::sessions) + "/" + name);
}

// A test of the session's lock that takes nothing: whether another description holds it.
Result<bool> isHeld(int fd, const std::string& shown) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_OFD_GETLK, &lock) != 0) {
        return failureAt(shown);
    }
    return lock.l_type != F_UNLCK;
}

// Opens the session file `name` of the sessions folder, without following a link and without
// waiting on a FIFO; anything but a regular file is refused.
Result<files::Fd> openSessionFile(int folder, const std::string& name, int flags) {
    std::string shown = pathOf(name);
    files::Fd fd(openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd.valid() && (errno == ELOOP || errno == EISDIR)) {
        return refusal(shown, errno == ELOOP ? "is a symbolic link, not a session file"
                                             : "is a folder, not a session file");
    }
    struct stat status {};
    if (!fd.valid() || fstat(fd.get(), &status) != 0) {
        return failureAt(shown);
    }
    if (!S_ISREG(status.st_mode)) {
        return refusal(shown, "is " + files::kindOf(status.st_mode) + ", not a session file");
    }
    return fd;
}

std::string formatSession(const SessionInfo& info) {
    return "user " + escapedWord(info.username) + "\nrole " + escapedWord(info.role) + "\npid " +
           std::to_string(info.pid) + "\nsince " +
           std::to_string(static_cast<long long>(info.since)) + "\n";
}

std::optional<SessionInfo> parseSession(std::string_view text) {
    SessionInfo info;
    unsigned seen = 0;
    bool whole = true;
    eachKeyValue(text, [&](std::string_view, std::string_view key, std::string_view value) {
        if (key == "user" || key == "role") {
            std::optional<std::string> word = unescapedWord(value);
            whole = whole && word.has_value();
            (key == "user" ? info.username : info.role) = word.value_or("");
            seen |= key == "user" ? 1U : 2U;
        } else if (key == "pid") {
            std::optional<long long> pid = wholeNumber<long long>(value);
            whole = whole && pid.has_value();
            info.pid = pid.value_or(0);
            seen |= 4U;
        } else if (key == "since") {
            std::optional<long long> since = wholeNumber<long long>(value);
            whole = whole && since.has_value();
            info.since = static_cast<std::time_t>(since.value_or(0));
            seen |= 8U;
        }
    });
    if (!whole || seen != 15U) {
        return std::nullopt;
    }
    return info;
}

// What a held session file says. Its holder writes it right after taking the lock, so a reader
// may meet it half written for a moment: it is read again then, and past that, what the file's
// name tells (the username) stands alone.
SessionInfo holderOf(int fd, std::string_view username) {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char text[mostBytes];
        ssize_t n = pread(fd, text, sizeof text, 0);
        if (n > 0) {
            std::optional<SessionInfo> info =
                parseSession(std::string_view(text, static_cast<std::size_t>(n)));
            if (info && info->username == username) {
                return *info;
            }
        }
        std::this_thread::sleep_for(1ms);
    }
    SessionInfo unknown;
    unknown.username = username;
    return unknown;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The username that a session file's name stands for, when it is one: exactly what keyOf
// makes of it.
std::optional<std::string> usernameOf(std::string_view name) {
    if (!name.ends_with(suffix)) {
        return std::nullopt;
    }
    std::string_view key = name.substr(0, name.size() - suffix.size());
    if (key.empty() || key.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string username;
    for (std::size_t at = 0; at < key.size(); at += 2) {
        int high = hexValue(key[at]);
        int low = hexValue(key[at + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        username += static_cast<char>(high * 16 + low);
    }
    return username;
}

// The sessions folder for reading; nothing when the league has none.
Result<std::optional<files::Fd>> sessionsFolder() {
    Result<Season> season = Season::open();
    if (!season) {
        return season.failure();
    }
    if (!season->exists()) {
        return std::optional<files::Fd>();
    }
    Result<files::Fd> folder = season->sub(names::sessions, false);
    if (!folder) {
        if (folder.failure().error == ENOENT) {
            return std::optional<files::Fd>();
        }
        return folder.failure();
    }
    return std::optional<files::Fd>(std::move(*folder));
}

// The session of the file `name` in `folder`, when one holds it.
Result<std::optional<SessionInfo>> runningIn(int folder, const std::string& name,
                                             std::string_view username) {
    Result<files::Fd> fd = openSessionFile(folder, name, O_RDONLY);
    if (!fd) {
        return fd.failure();
    }
    Result<bool> held = isHeld(fd->get(), pathOf(name));
    if (!held) {
        return held.failure();
    }
    if (!*held) {
        return std::optional<SessionInfo>();
    }
    return std::optional<SessionInfo>(holderOf(fd->get(), username));
}

bool sameFile(const std::optional<struct stat>& a, const std::optional<struct stat>& b) {
    if (!a || !b) {
        return !a && !b;
    }
    return a->st_dev == b->st_dev && a->st_ino == b->st_ino && a->st_size == b->st_size &&
           a->st_mtim.tv_sec == b->st_mtim.tv_sec && a->st_mtim.tv_nsec == b->st_mtim.tv_nsec;
}

std::optional<struct stat> statusOfUsers() {
    struct stat status {};
    if (stat(leagueFiles::users, &status) != 0) {
        return std::nullopt;
    }
    return status;
}

}  // namespace

std::string SessionInfo::sinceText() const {
    std::tm local{};
    char when[64];
    if (since > 0 && localtime_r(&since, &local) != nullptr &&
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local) != 0) {
        return when;
    }
    return "";
}

std::string SessionInfo::begun() const {
    std::string when = sinceText();
    std::string text = when.empty() ? "begun at a time it does not say" : "begun " + when;
    return pid > 0 ? text + " by process " + std::to_string(pid) : text;
}

Result<SessionStart> beginSession(std::string_view username, std::string_view role) {
    Result<Season> season = Season::open();
    if (!season) {
        return season.failure();
    }
    if (Result<Done> made = season->make(); !made) {
        return made.failure();
    }
    Result<files::Fd> folder = season->sub(names::sessions, true);
    if (!folder) {
        return folder.failure();
    }
    std::string name = keyOf(username);
    std::string shown = pathOf(name);
    Result<files::Fd> fd = openSessionFile(folder->get(), name, O_RDWR | O_CREAT);
    if (!fd) {
        return fd.failure();
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd->get(), F_OFD_SETLK, &lock) != 0) {
        if (errno != EAGAIN && errno != EACCES) {
            return failureAt(shown);
        }
        SessionStart busy;
        busy.runningAlready = holderOf(fd->get(), username);
        return busy;
    }
    SessionInfo info{std::string(username), std::string(role), static_cast<long long>(getpid()),
                     std::time(nullptr)};
    std::string text = formatSession(info);
    // The lock is the session; what the file says only names it to others. A full disk that
    // keeps it from being written keeps nobody from playing: the file then names its user by
    // its name alone.
    if (ftruncate(fd->get(), 0) == 0) {
        ssize_t written = pwrite(fd->get(), text.data(), text.size(), 0);
        static_cast<void>(written);
    }
    SessionStart start;
    start.session = Session(std::move(*fd));
    return start;
}

Result<std::vector<SessionInfo>> sessions() {
    Result<std::optional<files::Fd>> folder = sessionsFolder();
    if (!folder) {
        return folder.failure();
    }
    std::vector<SessionInfo> running;
    if (!folder->has_value()) {
        return running;
    }
    int dir = (*folder)->get();
    Result<std::vector<std::string>> entries =
        files::namesIn(dir, names::seasonPath(names::sessions));
    if (!entries) {
        return entries.failure();
    }
    for (const std::string& entry : *entries) {
        std::optional<std::string> username = usernameOf(entry);
        if (!username) {
            continue;
        }
        Result<std::optional<SessionInfo>> session = runningIn(dir, entry, *username);
        if (!session) {
            return session.failure();
        }
        if (session->has_value()) {
            running.push_back(std::move(**session));
        }
    }
    std::ranges::sort(running, {}, &SessionInfo::username);
    return running;
}

Result<std::optional<SessionInfo>> sessionOf(std::string_view username) {
    Result<std::optional<files::Fd>> folder = sessionsFolder();
    if (!folder) {
        return folder.failure();
    }
    if (!folder->has_value()) {
        return std::optional<SessionInfo>();
    }
    std::string name = keyOf(username);
    Result<std::optional<struct stat>> there =
        files::statusOf((*folder)->get(), name.c_str(), pathOf(name));
    if (!there) {
        return there.failure();
    }
    if (!there->has_value()) {
        return std::optional<SessionInfo>();
    }
    return runningIn((*folder)->get(), name, username);
}

SignIn::SignIn() : before_(statusOfUsers()) {}

Result<SessionStart> SignIn::begin(std::string_view username, std::string_view role) const {
    Result<Locks> users = lockUsers(Share::shared, Wait::yes);
    if (!users) {
        return users.failure();
    }
    if (!sameFile(before_, statusOfUsers())) {
        Failure changed = failureBecause(leagueFiles::users,
                                         "the users table changed while you signed in; "
                                         "sign in again");
        changed.namesPath = true;
        return changed;
    }
    return beginSession(username, role);
}

}  // namespace season
