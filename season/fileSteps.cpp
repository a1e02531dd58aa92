// Inside season/: the checked file steps of a carry: folders, small files, removals.
#include "season/fileSteps.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "season/names.hpp"
#include "store/table/atomicFile.hpp"

namespace season::files {
namespace {

// The most that a record or the settings may hold: far beyond any real one.
constexpr std::size_t smallFileLimit = std::size_t{16} << 20;

// What a name holds when a folder or a file was asked for there: refused as not being `role`.
Failure notWhatItShouldBe(int dir, const char* name, const std::string& shown, const char* role) {
    struct stat status {};
    // The failed open left only an errno, so the name is looked at again, without following a
    // link, to say what is there. If it has gone meanwhile, the errno of this call is reported
    // instead.
    if (fstatat(dir, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return failureAt(shown);
    }
    return refusal(shown, "is " + kindOf(status.st_mode) + ", not " + role);
}

}  // namespace

bool closeChecked(Fd& fd) {
    // The number is released before close runs, so the destructor can't close it a second time,
    // even when close fails and the number has since gone to another file.
    return close(fd.release()) == 0;
}

Fd& Fd::operator=(Fd&& other) noexcept {
    // Moving a holder onto itself would otherwise close the descriptor and then keep its dead
    // number.
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Fd::~Fd() {
    // A failure of close is lost here, so writeNew and makeEmpty call closeChecked on their
    // success path; this one serves readers and early returns.
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::string kindOf(mode_t mode) {
    switch (mode & S_IFMT) {
        case S_IFLNK:
            return "a symbolic link";
        case S_IFDIR:
            return "a folder";
        case S_IFREG:
            return "a regular file";
        case S_IFIFO:
            return "a FIFO";
        case S_IFSOCK:
            return "a socket";
        default:
            return "a device";
    }
}

Result<std::vector<std::string>> namesIn(int dir, const std::string& shown) {
    // A descriptor of its own: the listing's position is not shared with `dir`.
    int fd = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Once fdopendir succeeds, the stream owns `fd` and closedir closes it; if it fails, `fd` is
    // still ours to close.
    DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
    if (listing == nullptr) {
        // Built before close, which may change errno.
        Failure failure = failureAt(shown);
        if (fd >= 0) {
            close(fd);
        }
        return failure;
    }
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        dirent* entry = readdir(listing);
        if (entry == nullptr) {
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    // Kept before closedir can overwrite it.
    int error = errno;
    closedir(listing);
    if (error != 0) {
        return failureAt(shown, error);
    }
    return names;
}

Result<std::optional<struct stat>> statusOf(int dir, const char* name, const std::string& shown) {
    struct stat status {};
    if (fstatat(dir, name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        return std::optional(status);
    }
    if (errno == ENOENT) {
        return std::optional<struct stat>();
    }
    return failureAt(shown);
}

Result<Fd> openFolder(int dir, const char* name, const std::string& shown, const char* role) {
    Fd fd(openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.valid()) {
        return fd;
    }
    // With O_DIRECTORY and O_NOFOLLOW together a link may give either error, so both lead to the
    // refusal that names what was found.
    if (errno == ENOTDIR || errno == ELOOP) {
        return notWhatItShouldBe(dir, name, shown, role);
    }
    return failureAt(shown);
}

Result<Fd> openOrMakeFolder(int dir, const char* name, const std::string& shown, const char* role,
                            bool& made) {
    // `made` is set before the folder is opened, so it stays true when that open fails and the
    // caller still knows there is a folder to undo. EEXIST also covers a file or a link of that
    // name, which openFolder then refuses.
    made = mkdirat(dir, name, 0777) == 0;
    if (!made && errno != EEXIST) {
        return failureAt(shown);
    }
    return openFolder(dir, name, shown, role);
}

Result<Fd> makeFolder(int dir, const char* name, const std::string& shown) {
    if (mkdirat(dir, name, 0777) != 0) {
        return failureAt(shown);
    }
    Fd fd(openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return failureAt(shown);
    }
    return fd;
}

Result<Done> sync(int fd, const std::string& shown) {
    if (fsync(fd) != 0) {
        return failureAt(shown);
    }
    return Done{};
}

Result<Done> writeNew(int dir, const char* name, std::string_view text, const std::string& shown) {
    // O_EXCL makes an existing name fail here, so the unlink below can only follow a creation by
    // this call.
    Fd fd(openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        return failureAt(shown);
    }
    // The steps stop at the first that fails, which leaves its errno for failedAfter to keep
    // across the unlink.
    if (!table::writeAll(fd.get(), text.data(), text.size()) || fsync(fd.get()) != 0 ||
        !closeChecked(fd)) {
        return failedAfter(shown, [&] { unlinkat(dir, name, 0); });
    }
    return Done{};
}

Result<Done> replaceWith(int dir, const char* name, std::string_view text,
                         const std::string& shown) {
    std::string pending = names::pending(name);
    // A pending file left by an interrupted call would make writeNew fail with EEXIST.
    if (unlinkat(dir, pending.c_str(), 0) != 0 && errno != ENOENT) {
        return failureAt(shown);
    }
    if (Result<Done> written = writeNew(dir, pending.c_str(), text, shown); !written) {
        return written;
    }
    // Both names are in one folder, so the rename is atomic: a reader opens either the old text or
    // the whole new one.
    if (renameat(dir, pending.c_str(), dir, name) != 0) {
        return failedAfter(shown, [&] { unlinkat(dir, pending.c_str(), 0); });
    }
    // The rename survives a crash for certain only once the folder is flushed. A failure here is
    // returned although `name` already holds the new text.
    return sync(dir, shown);
}

Result<std::optional<std::string>> readSmall(int dir, const char* name, const std::string& shown) {
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that the type check
    // below can refuse it.
    Fd fd(openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() && errno == ENOENT) {
        return std::optional<std::string>();
    }
    if (!fd.valid() && errno == ELOOP) {
        return notWhatItShouldBe(dir, name, shown, "a file of the season");
    }
    struct stat status {};
    if (!fd.valid() || fstat(fd.get(), &status) != 0) {
        return failureAt(shown);
    }
    if (!S_ISREG(status.st_mode)) {
        return refusal(shown, "is " + kindOf(status.st_mode) + ", not a file of the season");
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return failureAt(shown);
        }
        if (n == 0) {
            return std::optional(std::move(text));
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // Checked as the text grows, not from the status, so a file that grows while being read is
        // bounded too. Exactly 16777216 bytes still pass; one more fails.
        if (text.size() > smallFileLimit) {
            return failureAt(shown, EFBIG);
        }
    }
}

mode_t replacingMode(int dir, const char* name) {
    struct stat status {};
    // Flags of 0 follow a link, so a linked table gives the mode of its target. A mode of 04644
    // becomes 0644.
    if (fstatat(dir, name, &status, 0) == 0 && S_ISREG(status.st_mode)) {
        return status.st_mode & 0777;
    }
    return table::newFileMode();
}

Result<Done> makeEmpty(int dir, const char* name, mode_t mode, const std::string& shown) {
    Fd fd(openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) {
        return failureAt(shown);
    }
    // fchmod ignores the umask, so the file gets exactly `mode`; until then it is open to its
    // owner alone.
    if (fchmod(fd.get(), mode) != 0 || !closeChecked(fd)) {
        return failedAfter(shown, [&] { unlinkat(dir, name, 0); });
    }
    return Done{};
}

Result<Done> removeTree(int dir, const char* name, const std::string& shown) {
    Result<std::optional<struct stat>> status = statusOf(dir, name, shown);
    if (!status) {
        return status.failure();
    }
    if (!status->has_value()) {
        return Done{};
    }
    // statusOf doesn't follow links, so a link to a folder lands here and only the link goes.
    if (!S_ISDIR((*status)->st_mode)) {
        if (unlinkat(dir, name, 0) != 0 && errno != ENOENT) {
            return failureAt(shown);
        }
        return Done{};
    }
    Result<Fd> folder = openFolder(dir, name, shown, "a folder");
    if (!folder) {
        return folder.failure();
    }
    Result<std::vector<std::string>> entries = namesIn(folder->get(), shown);
    if (!entries) {
        return entries.failure();
    }
    // The names were all read before the first removal, so removing doesn't disturb the listing.
    // The first failure stops the walk with the rest in place; a later call can go on from there,
    // since missing names are no failure.
    for (const std::string& entry : *entries) {
        Result<Done> removed = removeTree(folder->get(), entry.c_str(), pathIn(shown, entry));
        if (!removed) {
            return removed;
        }
    }
    if (unlinkat(dir, name, AT_REMOVEDIR) != 0 && errno != ENOENT) {
        return failureAt(shown);
    }
    return Done{};
}

Result<Done> clearWriteBits(int dir, const char* name, const std::string& shown) {
    Fd fd(openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() && (errno == ELOOP || errno == ENOENT)) {
        return Done{};
    }
    struct stat status {};
    if (!fd.valid() || fstat(fd.get(), &status) != 0) {
        return failureAt(shown);
    }
    // 0664 becomes 0444 and 0755 becomes 0555, while set-id and sticky bits stay. The mode belongs
    // to the file and not to the name, so every hard link to it turns read-only as well.
    if (S_ISREG(status.st_mode) && (status.st_mode & 0222) != 0 &&
        fchmod(fd.get(), status.st_mode & 07555) != 0) {
        return failureAt(shown);
    }
    return Done{};
}

std::string pathIn(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    return path.append(folder).append("/").append(name);
}

std::string procPath(int fd, std::string_view name) {
    // For descriptor 7 and the name "a" this gives "/proc/self/fd/7/a". It holds only in this
    // process and while `fd` stays open: once the number is reused, the path leads elsewhere.
    return "/proc/self/fd/" + std::to_string(fd) + "/" + std::string(name);
}

}  // namespace season::files
