// The season's locks, all of them: flock on the files of .season/locks, which the kernel drops
// with their process however it ends. carry.lock lets one carry, recovery or restore at a time
// change the season's folders, and is held briefly; TABLE.lock keeps out a second operator's
// long work on a table (an import); users.lock guards the users table. A lock file is opened
// without following a link and without waiting on it (O_NONBLOCK), and must be a regular file: a
// FIFO or a link planted in its place is refused, never waited on.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "season/fileSteps.hpp"
#include "season/folders.hpp"
#include "season/result.hpp"

namespace season {

// The message for an operator's work that another one is keeping out of a table.
inline constexpr const char* busyMessage =
    "another session is changing this league; try again when it ends";

// Locks held by this process, each released when the holder goes.
class Locks {
  public:
    Locks() = default;
    Locks(Locks&&) noexcept = default;
    Locks& operator=(Locks&&) noexcept = default;
    Locks(const Locks&) = delete;
    Locks& operator=(const Locks&) = delete;
    ~Locks() = default;

    void add(files::Fd lock) { held_.push_back(std::move(lock)); }

  private:
    std::vector<files::Fd> held_;
};

// Takes, without waiting, the locks of the data tables `tables` (their paths as
// store/leagueFiles.hpp names them: "data/Plantillas.txt" is locked through
// .season/locks/Plantillas.lock). When another process holds any, the failure is busy() and
// none is held. No session holds one: they are an operator's, for long work on a table (an
// import or an edit its own; a restore every one: lockEverything), so that no second such work
// meets it.
Result<Locks> lockTables(std::span<const char* const> tables);
Result<Locks> lockEverything();

// The users table's lock: exclusive for the user commands, shared for a sign-in. Without
// waiting, another holder makes the failure busy(); waiting, it is taken once every holder has
// let it go (each holds it for a moment only).
enum class Share { shared, exclusive };
enum class Wait { no, yes };
Result<Locks> lockUsers(Share share, Wait wait = Wait::no);

// Inside season/: the carry lock and the prologue of every operation that holds it.

// How an operation holds the carry lock: `change` makes .season and the lock as needed and
// fails without them; `look` (recovery at a start, the history, a check) takes the lock where
// it can and goes on without it in a league folder that this user may not write, or that has
// no season, changing nothing then.
enum class Access { change, look };

struct Held {
    Season season;
    // Whether the carry lock is held.
    bool locked = false;
    files::Fd lock;
    // Why the lock is not held, when it is not.
    std::optional<Failure> unlockedBecause;
};

Result<Held> holdCarryLock(Access access);

// Opens the league, takes the carry lock (waiting for it: carries are short) and runs `work`
// with it; memory that runs out is a failure of the operation, not the program's end.
template <class T, class Work>
Result<T> withCarryLock(Access access, Work work) {
    try {
        Result<Held> held = holdCarryLock(access);
        if (!held) {
            return held.failure();
        }
        return work(*held);
    } catch (const std::bad_alloc&) {
        return failureAt(".", ENOMEM);
    }
}

}  // namespace season
