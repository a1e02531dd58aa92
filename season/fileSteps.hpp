// Inside season/: the file steps that carries are made of, each on a folder's descriptor and a
// name in it, each checked. A step that fails returns the failure at once, naming the path as
// `shown` gives it (relative to the league folder); what it opened is closed by its holder.
//
// Nothing here follows a symbolic link under .season: folders are opened with O_NOFOLLOW |
// O_DIRECTORY and files with O_NOFOLLOW. Only the tables themselves are read through a link
// (sameBytes, copyFile), since an operator's table may be one.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "season/result.hpp"

namespace season::files {

// An open file descriptor, closed when the holder goes.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Hands the descriptor over: the holder no longer closes it.
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_ = -1;
};

// Closes `fd`, which the holder then no longer holds; false, errno set, when close reports a
// failure (a write that the file system reports late).
bool closeChecked(Fd& fd);

// A failure at `shown` with errno's present value, once `undo` has cleaned up (whatever errno
// it leaves).
template <class Undo>
Failure failedAfter(const std::string& shown, Undo undo) {
    int error = errno;
    undo();
    return failureAt(shown, error);
}

// What a file is, as a refusal names it: "a symbolic link", "a FIFO", "a regular file".
std::string kindOf(mode_t mode);

// The names in the folder `dir`, but "." and "..". A read that fails is a failure, never the
// folder's end.
Result<std::vector<std::string>> namesIn(int dir, const std::string& shown);

// The status of `name` in `dir`, the link itself for a link; nothing when there is no such name.
Result<std::optional<struct stat>> statusOf(int dir, const char* name, const std::string& shown);

// Opens the folder `name` in `dir` without following a link; anything else there is refused as
// not being `role` ("the season's folder").
Result<Fd> openFolder(int dir, const char* name, const std::string& shown, const char* role);
// The same, made first when missing; `made` tells whether this call made it.
Result<Fd> openOrMakeFolder(int dir, const char* name, const std::string& shown, const char* role,
                            bool& made);
// Makes the folder `name`, which must not exist (EEXIST fails), and opens it.
Result<Fd> makeFolder(int dir, const char* name, const std::string& shown);

// Flushes the open file or folder `fd` to the disk.
Result<Done> sync(int fd, const std::string& shown);

// A new file `name` (it must not exist) holding `text`, flushed to the disk.
Result<Done> writeNew(int dir, const char* name, std::string_view text, const std::string& shown);
// Replaces `name` with a file holding `text`: written under the pending name, flushed, renamed
// over it, and the folder flushed.
Result<Done> replaceWith(int dir, const char* name, std::string_view text,
                         const std::string& shown);
// The whole of the small regular file `name` (a record, the settings); nothing when missing.
Result<std::optional<std::string>> readSmall(int dir, const char* name, const std::string& shown);

// The mode of a new file that replaces `name`: that of the regular file it replaces (never its
// set-id bits), else what the umask gives.
mode_t replacingMode(int dir, const char* name);
// A new, empty file `name` with `mode`, for a writer to fill: a writer that takes the mode of
// the file it replaces gives its own temporary that mode from the start.
Result<Done> makeEmpty(int dir, const char* name, mode_t mode, const std::string& shown);

// Copies the file `from` (read through a link) to the file `to` with `mode`, flushed; `to` is
// made, or emptied when it is there.
Result<Done> copyFile(int fromDir, const char* from, int toDir, const char* to, mode_t mode,
                      const std::string& shown);
// Gives the regular file `from` the new name `to`: a hard link, or where the file system allows
// none, a copy with `mode`, flushed. A link flushes nothing.
enum class Placement { linked, copied };
Result<Placement> linkElseCopy(int fromDir, const char* from, int toDir, const char* to,
                               mode_t mode, const std::string& shown);
// Whether the two files hold the same bytes, each read through a link; a missing file equals
// only a missing one.
Result<bool> sameBytes(int dirA, const char* a, int dirB, const char* b, const std::string& shown);
// Whether the open files `a` and `b` hold the same bytes from their start, read without moving
// their offsets; nothing, errno telling why, when a read fails.
std::optional<bool> sameContents(int a, int b);

// Removes `name` and, for a folder, everything under it; a link is removed, never followed.
// A name that is not there is no failure.
Result<Done> removeTree(int dir, const char* name, const std::string& shown);
// Clears the write bits of the regular file `name` (a link is left as it is).
Result<Done> clearWriteBits(int dir, const char* name, const std::string& shown);

// The path of `name` in the folder shown as `folder`: "FOLDER/NAME".
std::string pathIn(const std::string& folder, std::string_view name);

// A path that reaches `name` in the folder open as `fd`, for the store's loaders and writers,
// which take paths: "/proc/self/fd/FD/NAME".
std::string procPath(int fd, std::string_view name);

}  // namespace season::files
