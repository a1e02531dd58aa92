// The season's locks: the lock files of .season/locks and how each is taken.
#include "season/locks.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <new>
#include <string>

#include "season/names.hpp"
#include "store/leagueFiles.hpp"

namespace season {
namespace {

constexpr const char* carryLockName = "carry.lock";
constexpr const char* usersLockName = "users.lock";

std::string lockPath(const std::string& name) {
    return names::seasonPath(std::string(names::locks) + "/" + name);
}

// The lock file of a data table: data/Plantillas.txt is locked through Plantillas.lock.
std::string tableLockName(const char* table) {
    std::string name = names::tableName(table);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name + ".lock";
}

// Opens the lock file `name` of the locks folder, made when missing, and flocks it with
// `operation`; busy() when LOCK_NB found it held.
Result<files::Fd> takeLock(int locks, const std::string& name, int operation) {
    std::string shown = lockPath(name);
    // A lock file is only ever locked, never written: reading is the access it needs.
    files::Fd fd(openat(locks, name.c_str(),
                        O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    struct stat status {};
    if (!fd.valid() && errno == ELOOP) {
        return refusal(shown, "is a symbolic link, not a lock file");
    }
    if (!fd.valid() || fstat(fd.get(), &status) != 0) {
        return failureAt(shown);
    }
    if (!S_ISREG(status.st_mode)) {
        return refusal(shown, "is " + files::kindOf(status.st_mode) + ", not a lock file");
    }
    int locked = -1;
    while ((locked = flock(fd.get(), operation)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        return failureAt(shown);
    }
    return fd;
}

// The locks folder, made (with .season) where missing. A failure to make it is said of the
// locks folder, whichever of the two could not be made.
Result<files::Fd> locksFolder(Season& season) {
    Result<Done> made = season.make();
    if (!made) {
        Failure failure = made.failure();
        if (!failure.namesPath) {
            failure.path = names::seasonPath(names::locks);
        }
        return failure;
    }
    return season.sub(names::locks, true);
}

Result<Locks> lockAll(std::span<const std::string> lockNames, int operation) try {
    Result<Season> season = Season::open();
    if (!season) {
        return season.failure();
    }
    Result<files::Fd> locks = locksFolder(*season);
    if (!locks) {
        return locks.failure();
    }
    Locks held;
    for (const std::string& name : lockNames) {
        Result<files::Fd> lock = takeLock(locks->get(), name, operation);
        if (!lock) {
            return lock.failure();
        }
        held.add(std::move(*lock));
    }
    return held;
} catch (const std::bad_alloc&) {
    return failureAt(names::seasonPath(names::locks), ENOMEM);
}

}  // namespace

Result<Locks> lockTables(std::span<const char* const> tables) {
    std::vector<std::string> names;
    names.reserve(tables.size());
    for (const char* table : tables) {
        names.push_back(tableLockName(table));
    }
    return lockAll(names, LOCK_EX | LOCK_NB);
}

Result<Locks> lockEverything() {
    return lockTables(leagueFiles::dataTables);
}

Result<Locks> lockUsers(Share share, Wait wait) {
    std::string name = usersLockName;
    return lockAll(std::span(&name, 1),
                   (share == Share::shared ? LOCK_SH : LOCK_EX) | (wait == Wait::no ? LOCK_NB : 0));
}

Result<Held> holdCarryLock(Access access) {
    Result<Season> season = Season::open();
    if (!season) {
        return season.failure();
    }
    Held held{std::move(*season), false, {}, std::nullopt};
    if (access == Access::look && !held.season.exists()) {
        held.unlockedBecause = failureAt(names::season, ENOENT);
        return held;
    }
    Result<files::Fd> locks = locksFolder(held.season);
    Result<files::Fd> lock =
        locks ? takeLock(locks->get(), carryLockName, LOCK_EX) : Result<files::Fd>(locks.failure());
    if (lock) {
        held.lock = std::move(*lock);
        held.locked = true;
        return held;
    }
    if (access == Access::look && lock.failure().cannotWrite()) {
        held.unlockedBecause = lock.failure();
        return held;
    }
    return lock.failure();
}

}  // namespace season
