// Session locks: one lock file per table under .season/locks, held with flock so that the lock
// goes with its process however that process ends.
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

#include "season/layout.hpp"
#include "season/season.hpp"
#include "store/leagueFiles.hpp"

namespace season {

// Takes the locks of several tables as one step, all or none. LockTaker::take opens the league
// folder, makes the locks folder, then flocks one file per table without waiting. The descriptors
// pass into a Locks, their sole owner, which closes them when it goes and so lets the locks go.
Locks::Locks(Locks&& other) noexcept : fds_(std::move(other.fds_)) {
    other.fds_.clear();
}

Locks& Locks::operator=(Locks&& other) noexcept {
    // On self-assignment the loop would close the very descriptors that are to be kept.
    if (this != &other) {
        for (int fd : fds_) {
            close(fd);
        }
        fds_ = std::move(other.fds_);
        other.fds_.clear();
    }
    return *this;
}

Locks::~Locks() {
    for (int fd : fds_) {
        close(fd);
    }
}

struct LockTaker {
    // The lock file of a data table: data/Plantillas.txt is locked through
    // .season/locks/Plantillas.lock.
    static std::string lockPath(const char* table) {
        std::string name = table;
        std::size_t slash = name.rfind('/');
        name = name.substr(slash == std::string::npos ? 0 : slash + 1);
        std::size_t dot = name.rfind('.');
        // data/Plantillas.txt is Plantillas.txt by now, with its dot at 10, and becomes
        // Plantillas; a name whose only dot comes first stays whole.
        if (dot != std::string::npos && dot > 0) {
            name.resize(dot);
        }
        return std::string(layout::locksFolder) + "/" + name + ".lock";
    }

    static LockAttempt take(std::span<const char* const> tables, const char* folder) {
        LockAttempt attempt;
        std::optional<layout::League> league = layout::openLeague(folder, attempt.failure);
        if (!league) {
            return attempt;
        }
        if (!layout::makeLocksFolder(league->fd.get())) {
            attempt.failure = layout::failureAt(layout::locksFolder);
            return attempt;
        }
        // With the room set aside, push_back below cannot throw and lose a descriptor already
        // released from its Fd.
        attempt.locks.fds_.reserve(tables.size());
        for (const char* table : tables) {
            std::string path = lockPath(table);
            layout::LockFile lock = layout::lockFile(league->fd.get(), path, LOCK_EX | LOCK_NB);
            if (!lock.fd.valid()) {
                attempt.outcome =
                    lock.busy ? LockAttempt::Outcome::busy : LockAttempt::Outcome::failed;
                // Built before the locks are dropped, since closing their descriptors could change
                // the errno it reads.
                attempt.failure = layout::failureAt(path);
                attempt.locks = Locks();
                return attempt;
            }
            attempt.locks.fds_.push_back(lock.fd.release());
        }
        attempt.outcome = LockAttempt::Outcome::taken;
        return attempt;
    }
};

LockAttempt lockTables(std::span<const char* const> tables, const char* folder) {
    return LockTaker::take(tables, folder);
}

LockAttempt lockEverything(const char* folder) {
    return LockTaker::take(leagueFiles::dataTables, folder);
}

}  // namespace season
