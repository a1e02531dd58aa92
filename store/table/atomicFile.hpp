// Writing a file whole or not at all: the text goes to a temporary file beside the target,
// which replaces the target only once every byte is written and the file is closed. The new file
// keeps the permissions of the one it replaces.
//
// Contract: open, write and commit return false on failure with errno telling why; after any
// failure, and when the holder goes without committing, the temporary file is removed and the
// target is as it was. A full disk or a crash mid-write never leaves a truncated table behind.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>

namespace table {

class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { discard(); }

    bool open(const char* target) {
        target_ = target;
        std::size_t slash = target_.rfind('/');
        std::size_t base = slash == std::string::npos ? 0 : slash + 1;
        temp_ = target_.substr(0, base) + "." + target_.substr(base) + ".XXXXXX";
        fd_ = mkstemp(temp_.data());
        if (fd_ < 0) {
            temp_.clear();
            return false;
        }
        // mkstemp makes the file private; a table file gets the mode of the file it replaces.
        if (fchmod(fd_, modeFor(target)) != 0) {
            return fail();
        }
        return true;
    }

    bool write(const char* data, std::size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd_, data, size);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return fail();
            }
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    bool commit() {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0 || std::rename(temp_.c_str(), target_.c_str()) != 0) {
            return fail();
        }
        temp_.clear();
        return true;
    }

  private:
    // The permissions of the regular file at `target` (never its set-id bits), or for a new file
    // what a plain fopen would give.
    static mode_t modeFor(const char* target) {
        struct stat status = {};
        if (stat(target, &status) == 0 && S_ISREG(status.st_mode)) {
            return status.st_mode & 0777;
        }
        mode_t mask = umask(0);
        umask(mask);
        return 0666 & ~mask;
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

}  // namespace table
