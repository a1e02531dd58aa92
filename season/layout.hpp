// Inside season/: how the season lies in a league folder, and the file steps its carries are
// made of. Every path is relative to the league folder, reached through its open descriptor.
//
//   data -> .season/NNNNNN/data   the current generation (a relative link), once carried
//   .season/NNNNNN/data/          a generation: every table of the league at one moment
//   .season/NNNNNN/carry          how that generation was made: when, by whom, what it replaced
//   .season/NNNNNN/base           marks the data/ folder that a first carry moved aside
//   .season/locks/NAME.lock       a table's session lock; carry.lock serialises carries
//   .data.new                     the new link before it is renamed over data, or, just after a
//                                 first carry's exchange, the data/ folder on its way aside
#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "season/season.hpp"

namespace season::layout {

inline constexpr const char* seasonFolder = ".season";
inline constexpr const char* locksFolder = ".season/locks";
inline constexpr const char* dataLink = "data";
inline constexpr const char* nextLink = ".data.new";
inline constexpr const char* carryRecord = "carry";
inline constexpr const char* baseMark = "base";
// Carries whose replaced tables are kept: their earlier generations stay beside the current one.
inline constexpr int keptCarries = 10;

// An open file descriptor, closed when the holder goes.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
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

// The names in a folder but "." and "..", closed when the holder goes.
class Listing {
  public:
    Listing(int dir, const char* path);
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing();

    bool valid() const { return stream_ != nullptr; }
    // The folder's descriptor, for *at calls on its names.
    int fd() const;
    // The next name, or null at the end.
    const char* next();

  private:
    DIR* stream_ = nullptr;
};

// A failure at `path` with errno's present value.
Failure failureAt(std::string path);
Failure failureAt(std::string path, int error);

// The league folder, open for the *at calls, and its path for what needs one.
struct League {
    Fd fd;
    std::string path;
};
std::optional<League> openLeague(const char* folder, Failure& failure);

// Generation folders: their names (six digits or more), ids and paths.
std::string generationName(int id);
std::string generationPath(int id);
std::string generationData(int id);
std::optional<int> idOfName(std::string_view name);
// The generation that `data` links to, or nothing: data is a folder, missing, or a link of
// another making.
std::optional<int> currentGeneration(int league);
// Whether `name` is a link that this season made (to .season/NNNNNN/data), and to which.
std::optional<int> linkedGeneration(int dir, const char* name);
// The ids of the generation folders, ascending.
std::vector<int> generations(int league);
// Whether `path` exists (a link counts as itself).
bool exists(int dir, const char* path);
// Whether generation `id` holds `name` (its data/, its record, its base mark).
bool generationHas(int league, int id, const char* name);
// The text of the link `name`, or nothing when it is none.
std::optional<std::string> linkText(int dir, const char* name);
// A failure of our own saying: `reason`, at `path`.
Failure failureBecause(std::string path, std::string reason);

// How a generation was made, as its carry record holds it.
struct Record {
    int id = 0;
    int from = 0;
    std::time_t time = 0;
    std::string user;
    std::vector<std::string> tables;
    std::optional<int> restored;
};
std::string formatRecord(const Record& record);
std::optional<Record> readRecord(int league, int id);

// File steps. Each returns false with errno set on failure.
bool syncFolder(int dir, const char* path);
bool writeSynced(int dir, const char* path, const std::string& text);
// Copies `source` to a new file `target` with `mode`, flushed to the disk.
bool copySynced(int sourceDir, const char* source, int targetDir, const char* target, mode_t mode);
// Gives the regular file `source` the new name `target`: a hard link where the file system
// allows one, else a copy with `mode`, flushed to the disk. A link flushes nothing: the caller
// knows whether the file's bytes are on the disk already.
enum class Placement { failed, linked, copied };
Placement linkElseCopy(int sourceDir, const char* source, int targetDir, const char* target,
                       mode_t mode);
// Gives `source`'s bytes the new name `target` with `mode`, flushed to the disk: a hard link
// where the file already has that mode and the file system allows one, else a copy. No writer
// of ours changes a file in place, so the two names can share one file.
bool placeSynced(int sourceDir, const char* source, int targetDir, const char* target, mode_t mode);
// Whether the two files hold the same bytes; a missing file equals only a missing file. Nothing
// when one cannot be read.
std::optional<bool> sameBytes(int dirA, const char* a, int dirB, const char* b);
// Removes `path` and everything under it; a link is removed, never followed.
bool removeTree(int dir, const char* path);

// Makes .season/locks where it is missing. False, errno set, when it cannot.
bool makeLocksFolder(int league);
// A lock file of .season/locks, made where missing and flocked with `operation`.
struct LockFile {
    // Invalid, errno set, when the file could not be opened or locked.
    Fd fd;
    // Whether it could not be locked because another holds it (with LOCK_NB).
    bool busy = false;
};
LockFile lockFile(int league, const std::string& path, int operation);

// The carry lock: held (waiting for it) while a carry or a recovery runs, so that one process at
// a time changes the season's folders. Made on first use.
class CarryLock {
  public:
    static std::optional<CarryLock> take(int league, Failure& failure);

  private:
    explicit CarryLock(Fd fd) : fd_(std::move(fd)) {}
    Fd fd_;
};

// After a first carry's exchange, what stood at data (now at .data.new) goes into the base
// generation `baseId`: a folder by rename, another's link as a link to the same place.
std::optional<Failure> moveAside(int league, int baseId);

// Recovery and the carry, for a caller that holds the carry lock. A restore's carry records the
// carry whose tables it put back.
std::optional<Failure> recoverLocked(League& league);
CarryResult carryLocked(League& league, std::span<const Change> changes, const std::string& user,
                        std::optional<int> restored);

}  // namespace season::layout
