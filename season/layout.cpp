// Inside season/: the season's paths and records, and the file steps that carries are made of.
#include "season/layout.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "store/table/atomicFile.hpp"

namespace season {

// Turns generation ids into paths and back, writes and reads carry records, and copies, links,
// compares, flushes and removes files for a carry. Paths are taken relative to an open folder's
// descriptor, and Fd and Listing close what they own when they go out of scope. The steps mostly
// answer with a bool or an empty optional and leave the cause in errno, which failureAt must pick
// up before another call changes it. New files are flushed before success is reported, while a
// folder's own entries need a separate syncFolder. CarryLock::take makes the folders it needs,
// then waits for an exclusive lock that lasts as long as its descriptor.
std::string Failure::why() const {
    return reason.empty() ? std::string(std::strerror(error)) : reason;
}

namespace layout {
namespace {

// 1048576 bytes: the step of the copies and comparisons, and also the largest file that
// readSmallFile accepts.
constexpr std::size_t block = std::size_t{1} << 20;

// Flushes and closes `fd`, keeping the first error's errno.
bool syncAndClose(Fd& fd) {
    if (fsync(fd.get()) != 0) {
        return false;
    }
    // release() gives the descriptor up first, so that Fd's destructor does not close the same
    // number again. The result of close counts, since some file systems report a failed write only
    // there.
    return close(fd.release()) == 0;
}

// Copies with read and write, where the kernel cannot copy between the two files itself.
bool copyByBlocks(int from, int to) {
    std::vector<char> buffer(block);
    for (;;) {
        ssize_t n = read(from, buffer.data(), buffer.size());
        if (n == 0) {
            return true;
        }
        // A signal before any byte was read is no error; the read is simply tried again.
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (!table::writeAll(to, buffer.data(), static_cast<std::size_t>(n))) {
            return false;
        }
    }
}

// Copies the `size` bytes of `from`. The kernel copies between the files itself where it can;
// asking it for no more than what is left keeps a file that ends exactly at a size limit
// within it.
bool copyContents(int from, int to, off_t size) {
    // Both files' offsets move on with each call. A file of 2621440 bytes goes in steps of
    // 1048576, 1048576 and 524288; an empty one needs no call.
    for (off_t left = size; left > 0;) {
        ssize_t n = copy_file_range(from, nullptr, to, nullptr,
                                    static_cast<std::size_t>(std::min<off_t>(left, block)), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        // The source ended before `size` bytes, having shrunk since it was measured; what there
        // was has been copied.
        if (n == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        // Falling back is right only while nothing has been copied: these errors then mean that
        // the kernel cannot copy between this pair of files, and both offsets are still at the
        // start. Later on, the same errors are real failures.
        if (left == size &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            return copyByBlocks(from, to);
        }
        return false;
    }
    return true;
}

// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
ssize_t readAt(int fd, char* data, std::size_t size, off_t offset) {
    // pread may give less than was asked before the end, so the parts are gathered. sameBytes
    // relies on this: two equal files must not seem different because one read came back short.
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The text must be a number to its last character: "12" gives 12, while "12x", "+5", an empty text
// and a value too large for an int give nullopt. A minus sign is accepted.
std::optional<int> number(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// A record's user is one line of printable text.
std::string oneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        // A line break in the name would otherwise start a new field of the record. The cast keeps
        // bytes from 0x80 up, as in UTF-8 names, from comparing as negative and being replaced.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') {
            c = '?';
        }
    }
    return line;
}

// Splits at single spaces and drops empty pieces. For "a  b" the first space is at 1 and gives
// "a", the rest " b" has its space at 0 and gives nothing, and the last piece is "b".
std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> found;
    while (!text.empty()) {
        std::size_t space = text.find(' ');
        if (space != 0) {
            found.emplace_back(text.substr(0, space));
        }
        if (space == std::string_view::npos) {
            break;
        }
        text.remove_prefix(space + 1);
    }
    return found;
}

bool readSmallFile(int dir, const char* path, std::string& text) {
    // O_NOFOLLOW refuses a link as the last part of the path; folders before it may still be
    // links.
    Fd fd(openat(dir, path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) {
        return false;
    }
    char buffer[4096];
    text.clear();
    for (;;) {
        ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n == 0;
        }
        text.append(buffer, static_cast<std::size_t>(n));
        // Checked after each piece, so a file that grows while it is read is stopped too. Exactly
        // 1048576 bytes still pass.
        if (text.size() > block) {
            return false;
        }
    }
}

// Puts one field into the record. `whole` turns false at a number that does not parse and stays
// so, which makes readRecord reject the record at the end. Unknown keys are passed over.
void applyField(Record& record, std::string_view key, std::string_view value, bool& whole) {
    if (key == "id" || key == "from" || key == "restored") {
        std::optional<int> n = number(value);
        whole = whole && n.has_value();
        if (n && key == "id") {
            record.id = *n;
        } else if (n && key == "from") {
            record.from = *n;
        } else if (n) {
            record.restored = *n;
        }
    } else if (key == "time") {
        long long seconds = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        whole = whole && error == std::errc() && end == value.data() + value.size();
        record.time = static_cast<std::time_t>(seconds);
    } else if (key == "user") {
        record.user = std::string(value);
    } else if (key == "tables") {
        record.tables = words(value);
    }
}

}  // namespace

Listing::Listing(int dir, const char* path) {
    int fd = openat(dir, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // From here the stream owns the descriptor, and closedir closes it. When fdopendir fails
        // it has not taken it, so it is closed by hand.
        stream_ = fdopendir(fd);
        if (stream_ == nullptr) {
            close(fd);
        }
    }
}

Listing::~Listing() {
    if (stream_ != nullptr) {
        closedir(stream_);
    }
}

// The stream's own descriptor, lent for calls relative to this folder: the caller must not close
// it, and the listing must be valid.
int Listing::fd() const {
    return dirfd(stream_);
}

// The name belongs to the stream and holds until the next call or the listing's end, so copy it to
// keep it longer. Requires valid().
const char* Listing::next() {
    while (dirent* entry = readdir(stream_)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            return entry->d_name;
        }
    }
    return nullptr;
}

Fd& Fd::operator=(Fd&& other) noexcept {
    // Without this check, moving an Fd onto itself would close the descriptor it is meant to keep.
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = other.fd_;
        // The source gives up its number, so one descriptor never has two owners. Assigning an
        // empty Fd is thus a way to close early, as lockFile does.
        other.fd_ = -1;
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

// Call it straight after the failed step: it reads errno as it stands.
Failure failureAt(std::string path) {
    return failureAt(std::move(path), errno);
}

Failure failureAt(std::string path, int error) {
    Failure failure;
    failure.path = std::move(path);
    failure.error = error;
    return failure;
}

std::optional<League> openLeague(const char* folder, Failure& failure) {
    Fd fd(open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        failure = failureAt(folder);
        return std::nullopt;
    }
    return League{std::move(fd), folder};
}

// Zeros pad to six digits, so 7 becomes "000007"; a larger id takes more digits. The buffer holds
// any int.
std::string generationName(int id) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d", id);
    return name;
}

std::string generationPath(int id) {
    return std::string(seasonFolder) + "/" + generationName(id);
}

std::string generationData(int id) {
    return generationPath(id) + "/data";
}

// At most nine digits, so the largest value, 999999999, fits an int. Signs and letters are
// refused, which keeps the season's other folders and files out of generations().
std::optional<int> idOfName(std::string_view name) {
    if (name.size() < 6 || name.size() > 9 ||
        !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return number(name);
}

std::optional<int> linkedGeneration(int dir, const char* name) {
    char target[256];
    ssize_t n = readlinkat(dir, name, target, sizeof target);
    // A target that fills the buffer may be cut short, and a cut text must not be parsed.
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof target) {
        return std::nullopt;
    }
    std::string_view text(target, static_cast<std::size_t>(n));
    std::string_view prefix = ".season/";
    std::string_view suffix = "/data";
    if (!text.starts_with(prefix) || !text.ends_with(suffix)) {
        return std::nullopt;
    }
    // What is left between the two is the generation's name: ".season/000012/data" leaves
    // "000012", which gives 12.
    text.remove_prefix(prefix.size());
    text.remove_suffix(suffix.size());
    return idOfName(text);
}

std::optional<int> currentGeneration(int league) {
    return linkedGeneration(league, dataLink);
}

std::vector<int> generations(int league) {
    std::vector<int> ids;
    Listing listing(league, seasonFolder);
    if (!listing.valid()) {
        return ids;
    }
    while (const char* name = listing.next()) {
        struct stat info {};
        std::optional<int> id = idOfName(name);
        // The entry itself must be a folder; a link or a file with a generation's name is left
        // out.
        if (id && fstatat(listing.fd(), name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode)) {
            ids.push_back(*id);
        }
    }
    // readdir gives no useful order; callers get the ids from the lowest up.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Looks at the name itself, so a link counts as there even when its target is missing.
bool exists(int dir, const char* path) {
    struct stat info {};
    return fstatat(dir, path, &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool generationHas(int league, int id, const char* name) {
    return exists(league, (generationPath(id) + "/" + name).c_str());
}

std::optional<std::string> linkText(int dir, const char* name) {
    std::string text(PATH_MAX, '\0');
    ssize_t n = readlinkat(dir, name, text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) == text.size()) {
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The reason takes the place of errno's text in why(), for failures that no system call reported.
Failure failureBecause(std::string path, std::string reason) {
    Failure failure;
    failure.path = std::move(path);
    failure.reason = std::move(reason);
    return failure;
}

// One field a line, the key before the first space, as readRecord splits them. A record without
// tables gets the bare word "tables", and "restored" is written only for a carry that put an
// earlier point back.
std::string formatRecord(const Record& record) {
    std::string text = "id " + std::to_string(record.id) + "\nfrom " + std::to_string(record.from) +
                       "\ntime " + std::to_string(static_cast<long long>(record.time)) + "\nuser " +
                       oneLine(record.user) + "\ntables";
    for (const std::string& table : record.tables) {
        text += " " + table;
    }
    text += "\n";
    if (record.restored) {
        text += "restored " + std::to_string(*record.restored) + "\n";
    }
    return text;
}

std::optional<Record> readRecord(int league, int id) {
    std::string text;
    if (!readSmallFile(league, (generationPath(id) + "/" + carryRecord).c_str(), text)) {
        return std::nullopt;
    }
    Record record;
    bool whole = true;
    std::string_view rest = text;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line without a line break ends the loop as well: the whole rest is removed.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        std::size_t space = line.find(' ');
        // A line without a space has no value and is skipped, so a bare "tables" leaves the list
        // empty.
        if (space != std::string_view::npos) {
            applyField(record, line.substr(0, space), line.substr(space + 1), whole);
        }
    }
    // The id inside must match the folder it was read from, so a record that lies in another
    // generation's folder is not taken for that one's.
    if (!whole || record.id != id) {
        return std::nullopt;
    }
    return record;
}

// Flushing a file does not flush its name: new, renamed and removed entries are made durable by
// flushing the folder that holds them.
bool syncFolder(int dir, const char* path) {
    Fd fd(openat(dir, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && fsync(fd.get()) == 0;
}

bool writeSynced(int dir, const char* path, const std::string& text) {
    // O_EXCL makes an existing file a failure, so nothing is overwritten.
    Fd fd(openat(dir, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    return fd.valid() && table::writeAll(fd.get(), text.data(), text.size()) && syncAndClose(fd);
}

bool copySynced(int sourceDir, const char* source, int targetDir, const char* target, mode_t mode) {
    Fd from(openat(sourceDir, source, O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!from.valid() || fstat(from.get(), &info) != 0) {
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        // No system call failed here, so errno is set by hand for the caller that reports it.
        errno = EINVAL;
        return false;
    }
    // Made for the owner alone, then given its mode before any byte is in it. fchmod is not
    // subject to the umask, and a read-only mode such as 0444 does not stop the writes, as the
    // descriptor is already open for writing.
    Fd to(openat(targetDir, target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    return to.valid() && fchmod(to.get(), mode) == 0 &&
           copyContents(from.get(), to.get(), info.st_size) && syncAndClose(to);
}

// `mode` applies to a copy only: a link is the same file and keeps the mode it has. An existing
// target is a failure, not a reason to copy.
Placement linkElseCopy(int sourceDir, const char* source, int targetDir, const char* target,
                       mode_t mode) {
    if (linkat(sourceDir, source, targetDir, target, 0) == 0) {
        return Placement::linked;
    }
    // The errors that say no link can be made here, where a copy still can be.
    if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP) {
        return Placement::failed;
    }
    return copySynced(sourceDir, source, targetDir, target, mode) ? Placement::copied
                                                                  : Placement::failed;
}

bool placeSynced(int sourceDir, const char* source, int targetDir, const char* target,
                 mode_t mode) {
    struct stat info {};
    if (fstatat(sourceDir, source, &info, 0) != 0) {
        return false;
    }
    // A link shares its mode with the source, so changing it would change the source too. A source
    // of 0644 wanted as 0444 is therefore copied. A source that is no regular file also goes this
    // way, where copySynced refuses it.
    if (!S_ISREG(info.st_mode) || (info.st_mode & 07777) != mode) {
        return copySynced(sourceDir, source, targetDir, target, mode);
    }
    Placement placed = linkElseCopy(sourceDir, source, targetDir, target, mode);
    // A copy has been flushed already; only a link still needs it.
    if (placed != Placement::linked) {
        return placed == Placement::copied;
    }
    // A new output's bytes may not be on the disk yet, and must be before the carry swaps it in.
    Fd linked(openat(targetDir, target, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    return linked.valid() && syncAndClose(linked);
}

// Nullopt means that the comparison could not be made, which a caller must keep apart from false.
// Two missing files count as the same, one missing file as a difference.
std::optional<bool> sameBytes(int dirA, const char* a, int dirB, const char* b) {
    Fd first(openat(dirA, a, O_RDONLY | O_CLOEXEC));
    Fd second(openat(dirB, b, O_RDONLY | O_CLOEXEC));
    if ((!first.valid() && errno != ENOENT) || (!second.valid() && errno != ENOENT)) {
        return std::nullopt;
    }
    if (!first.valid() || !second.valid()) {
        return first.valid() == second.valid();
    }
    struct stat infoA {};
    struct stat infoB {};
    if (fstat(first.get(), &infoA) != 0 || fstat(second.get(), &infoB) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(infoA.st_mode) || !S_ISREG(infoB.st_mode)) {
        return false;
    }
    // Different sizes settle it without reading a byte.
    if (infoA.st_size != infoB.st_size) {
        return false;
    }
    std::vector<char> bufferA(block);
    std::vector<char> bufferB(block);
    for (off_t at = 0;; at += static_cast<off_t>(block)) {
        ssize_t gotA = readAt(first.get(), bufferA.data(), block, at);
        ssize_t gotB = readAt(second.get(), bufferB.data(), block, at);
        if (gotA < 0 || gotB < 0) {
            return std::nullopt;
        }
        if (gotA != gotB ||
            std::memcmp(bufferA.data(), bufferB.data(), static_cast<std::size_t>(gotA)) != 0) {
            return false;
        }
        // Both files ended together with no difference found. Two equal files of 1572864 bytes
        // take three rounds: 1048576, 524288 and 0.
        if (gotA == 0) {
            return true;
        }
    }
}

// What is already gone counts as removed, so a removal that was cut off can be run again. Links
// are unlinked and not followed, so their targets stay.
bool removeTree(int dir, const char* path) {
    struct stat info {};
    if (fstatat(dir, path, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    if (!S_ISDIR(info.st_mode)) {
        return unlinkat(dir, path, 0) == 0 || errno == ENOENT;
    }
    {
        // The listing lives in its own block, so the stream is closed before the folder is
        // removed. Each level of the recursion keeps one descriptor open.
        Listing listing(dir, path);
        if (!listing.valid()) {
            return false;
        }
        while (const char* name = listing.next()) {
            if (!removeTree(listing.fd(), name)) {
                return false;
            }
        }
    }
    return unlinkat(dir, path, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// The outer folder comes first, as mkdirat makes one level at a time. EEXIST is accepted because
// another process may have made either one.
bool makeLocksFolder(int league) {
    return (mkdirat(league, seasonFolder, 0777) == 0 || errno == EEXIST) &&
           (mkdirat(league, locksFolder, 0777) == 0 || errno == EEXIST);
}

LockFile lockFile(int league, const std::string& path, int operation) {
    // A lock file is only ever locked, never written: reading is the access it needs.
    LockFile lock{
        Fd(openat(league, path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666))};
    int locked = -1;
    // A signal may interrupt the wait for the lock, which is then asked for again. If the open
    // failed, flock is not called.
    while (lock.fd.valid() && (locked = flock(lock.fd.get(), operation)) != 0 && errno == EINTR) {
    }
    if (locked != 0 && lock.fd.valid()) {
        // The caller reports flock's errno, not close's.
        int error = errno;
        // Set when the operation was not to wait (LOCK_NB) and another holder has the lock, so
        // callers can tell that from a real failure.
        lock.busy = error == EWOULDBLOCK;
        lock.fd = Fd();
        errno = error;
    }
    return lock;
}

std::optional<CarryLock> CarryLock::take(int league, Failure& failure) {
    if (!makeLocksFolder(league)) {
        failure = failureAt(locksFolder);
        return std::nullopt;
    }
    std::string path = std::string(locksFolder) + "/carry.lock";
    // Without LOCK_NB this waits until the current holder is done, so a busy lock is no failure
    // here.
    LockFile lock = lockFile(league, path, LOCK_EX);
    if (!lock.fd.valid()) {
        failure = failureAt(path);
        return std::nullopt;
    }
    // The lock goes with the descriptor: closing it, also when the process ends, lets the next
    // carry in.
    return CarryLock(std::move(lock.fd));
}

}  // namespace layout
}  // namespace season
