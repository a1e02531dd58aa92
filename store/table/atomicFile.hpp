// Writing a file whole or not at all: the text goes to a temporary file beside the target,
// which replaces the target only once every byte is written and the file is closed. The new file
// keeps the permissions of the one it replaces; one that replaces none gets what its writer asks
// for, else what a plain fopen would give.
//
// Contract: open, write and commit return false on failure with errno telling why; after any
// failure, and when the holder goes without committing, the temporary file is removed and the
// target is as it was. A full disk or a crash mid-write never leaves a truncated table behind.
// The writer holds a lock on its temporary file while it writes, so that the temporaries of a
// writer that died (SIGKILL leaves them) can be told apart and removed: removeAbandoned.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace table {

// Writes all `size` bytes to `fd`, however many calls that takes; false with errno on failure.
inline bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The permissions that a plain fopen would give a new file.
inline mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Where the temporaries of `target` stand: its folder ("" for the working directory, else ending
// in '/') and the start of their names, ".NAME.", which six characters of mkstemp's end.
struct TemporaryNames {
    std::string folder;
    std::string prefix;
};

inline TemporaryNames temporaryNames(std::string_view target) {
    std::size_t slash = target.rfind('/');
    std::size_t base = slash == std::string_view::npos ? 0 : slash + 1;
    TemporaryNames names{std::string(target.substr(0, base)), "."};
    // Appended, not concatenated: GCC 12 takes "." + string for an overlapping copy (-Wrestrict),
    // which fails the optimised build with warnings as errors.
    names.prefix.append(target.substr(base)).append(".");
    return names;
}

class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { discard(); }

    bool open(const char* target) { return openWith(target, newFileMode); }

    // `newMode`: the permissions of a target that is not there yet.
    bool open(const char* target, mode_t newMode) {
        return openWith(target, [newMode] { return newMode; });
    }

    bool write(const char* data, std::size_t size) { return writeAll(fd_, data, size) || fail(); }

    // The file is closed, and a close that reports a failure keeps the old target; its lock is
    // held by a second descriptor until the rename, so that no other writer's removeAbandoned
    // takes it for a dead writer's in between.
    bool commit() {
        int held = dup(fd_);
        if (held < 0) {
            return fail();
        }
        int fd = fd_;
        fd_ = -1;
        bool renamed = close(fd) == 0 && std::rename(temp_.c_str(), target_.c_str()) == 0;
        int saved = errno;
        close(held);
        if (!renamed) {
            errno = saved;
            return fail();
        }
        temp_.clear();
        return true;
    }

  private:
    // `newMode()` gives the permissions of a target that is not there yet.
    template <class NewMode>
    bool openWith(const char* target, NewMode newMode) {
        target_ = target;
        if (!makeHeldTemporary()) {
            return false;
        }
        // mkstemp makes the file private; a table file gets the mode of the file it replaces.
        if (fchmod(fd_, modeFor(target, newMode)) != 0) {
            return fail();
        }
        return true;
    }

    // The permissions of the regular file at `target` (never its set-id bits), or for a new file
    // what `newMode` gives.
    template <class NewMode>
    static mode_t modeFor(const char* target, NewMode newMode) {
        struct stat status = {};
        if (stat(target, &status) == 0 && S_ISREG(status.st_mode)) {
            return status.st_mode & 0777;
        }
        return newMode();
    }

    // A new temporary, locked until the file is closed: a temporary that nobody holds is one
    // whose writer died. Between mkstemp and flock another session's removeAbandoned may take
    // the new file for a dead writer's and remove it; the name is then no longer this file's,
    // and another is made.
    bool makeHeldTemporary() {
        TemporaryNames names = temporaryNames(target_);
        for (;;) {
            temp_ = names.folder + names.prefix + "XXXXXX";
            fd_ = mkstemp(temp_.data());
            if (fd_ < 0) {
                temp_.clear();
                return false;
            }
            if (flock(fd_, LOCK_EX) != 0) {
                return fail();
            }
            struct stat held = {};
            struct stat named = {};
            if (fstat(fd_, &held) != 0) {
                return fail();
            }
            if (lstat(temp_.c_str(), &named) != 0) {
                if (errno != ENOENT) {
                    return fail();
                }
            } else if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
                return true;
            }
            close(fd_);
            fd_ = -1;
            temp_.clear();
        }
    }

    bool fail() {
        int saved = errno;
        discard();
        errno = saved;
        return false;
    }

    void discard() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
        if (!temp_.empty()) {
            unlink(temp_.c_str());
            temp_.clear();
        }
    }

    std::string target_;
    std::string temp_;
    int fd_ = -1;
};

// The temporary `name` in `dir` opened and locked, when no writer holds it: its lock could be
// taken, and the name still leads to the file that was locked; -1 otherwise. A live writer never
// gives its temporary's name up but to the rename, and mkstemp never makes a name that exists.
inline int lockIfAbandoned(int dir, const char* name) {
    int fd = openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat held {};
    struct stat named {};
    bool abandoned = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 &&
                     S_ISREG(held.st_mode) &&
                     fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                     held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    if (!abandoned) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the temporary `name` in `dir` is one that no writer holds.
inline bool isAbandoned(int dir, const char* name) {
    int fd = lockIfAbandoned(dir, name);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

// Removes the temporary `name` in `dir` when no writer holds it. The lock is held until the name
// is gone, so that a writer that made the file just now and locks it after finds its name gone
// and makes another. True when it was removed.
inline bool removeIfAbandoned(int dir, const char* name) {
    int fd = lockIfAbandoned(dir, name);
    if (fd < 0) {
        return false;
    }
    bool removed = unlinkat(dir, name, 0) == 0;
    close(fd);
    return removed;
}

// Removes the temporaries beside `target` (.NAME.XXXXXX) that no writer holds any more: those of
// a writer that was killed. A temporary whose writer is alive stays. Nothing is reported: a
// leftover that cannot be removed is in nobody's way.
inline void removeAbandoned(const char* target) {
    TemporaryNames names = temporaryNames(target);
    const std::string& prefix = names.prefix;
    DIR* listing = opendir(names.folder.empty() ? "." : names.folder.c_str());
    if (listing == nullptr) {
        return;
    }
    while (dirent* entry = readdir(listing)) {
        std::string_view name = entry->d_name;
        if (name.starts_with(prefix) && name.size() == prefix.size() + 6) {
            removeIfAbandoned(dirfd(listing), entry->d_name);
        }
    }
    closedir(listing);
}

}  // namespace table
