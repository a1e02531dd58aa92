// league-admin edit: the table copied twice as the edit begins, once for the editor in a private
// folder and once, unnamed, to tell afterwards whether the edit changed it and whether anything
// else changed the table meanwhile; then the editor and the check until the edit is whole or
// given up; then one transaction.
#include "admin/edit.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "admin/check.hpp"
#include "admin/commit.hpp"
#include "admin/editor.hpp"
#include "admin/recovery.hpp"
#include "admin/report.hpp"
#include "admin/tableChange.hpp"
#include "season/fileSteps.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/atomicFile.hpp"
#include "store/table/lineReader.hpp"

namespace admin {
namespace {

constexpr const char* unchanged = "nothing was changed";
constexpr std::size_t block = std::size_t{1} << 16;

void say(const std::string& text) {
    std::fprintf(stderr, "league-admin: %s\n", text.c_str());
}

// "SIGTERM", as the shell names a signal.
std::string signalName(int signal) {
    const char* name = sigabbrev_np(signal);
    return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

// Copies what `from` holds from its start to `to`, at its present offset; false, with errno
// telling why, when a read or a write fails.
bool copyBytes(int from, int to) {
    std::vector<char> buffer(block);
    for (off_t at = 0;;) {
        ssize_t got = pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (!table::writeAll(to, buffer.data(), static_cast<std::size_t>(got))) {
            return false;
        }
        at += got;
    }
}

// The table as the edit began: its bytes in a file of no name, or none when it was not there.
class Original {
  public:
    // Copies the table; false, with the reason on standard error, when it cannot be read.
    bool read(const char* table) {
        table::TableFile file(table::openTableFile(table));
        if (!file && errno == ENOENT) {
            absent_ = true;
        } else if (!file) {
            return cannotRead(table);
        }
        fd_ = season::files::Fd(memfd_create("original", MFD_CLOEXEC));
        if (!fd_.valid()) {
            return cannotRead(table);
        }
        return absent_ || copyBytes(fileno(file.get()), fd_.get()) || cannotRead(table);
    }

    bool absent() const { return absent_; }
    // A path that reads the copy.
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_.get()); }
    int fd() const { return fd_.get(); }

  private:
    static bool cannotRead(const char* table) {
        say(std::string("cannot read ") + table + ": " + std::strerror(errno) + "; " + unchanged);
        return false;
    }

    season::files::Fd fd_;
    bool absent_ = false;
};

// The private copy that the editor is given, made beside nothing else in a folder of its own.
bool makeCopy(const Original& original, PrivateFolder& folder, const char* table,
              std::string& file) {
    std::string where;
    if (!folder.make(where)) {
        say("cannot make a private folder in " + where + ": " + std::strerror(errno) + "; " +
            unchanged);
        return false;
    }
    std::string name(table);
    file = folder.path() + "/" + name.substr(name.rfind('/') + 1);
    season::files::Fd fd(
        open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid() || !copyBytes(original.fd(), fd.get()) || !season::files::closeChecked(fd)) {
        say("cannot write " + file + ": " + std::strerror(errno) + "; " + unchanged);
        return false;
    }
    return true;
}

// What the editor left, judged before a check: nothing, or why the edit ends here.
enum class Left { edited, same, ended };

Left judgeEnd(const EditorEnd& end, const Original& original, const std::string& file,
              const char* table) {
    switch (end.kind) {
        case EditorEnd::saved:
            break;
        case EditorEnd::stopped:
            return Left::ended;
        case EditorEnd::cannotRun:
            say("cannot run the editor: " + end.why + "; " + unchanged);
            return Left::ended;
        case EditorEnd::failed:
            say("the editor exited with status " + std::to_string(end.status) + "; " + unchanged);
            return Left::ended;
        case EditorEnd::killed:
            say("the editor was killed by " + signalName(end.status) + "; " + unchanged);
            return Left::ended;
    }
    struct stat status = {};
    season::files::Fd fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() || fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        say("the edited file " + file + " is gone or no regular file; " + unchanged);
        return Left::ended;
    }
    if (status.st_size == 0) {
        say("the edited file is empty; " + std::string(unchanged));
        return Left::ended;
    }
    std::optional<bool> same = season::files::sameContents(original.fd(), fd.get());
    if (!same) {
        say("cannot read " + file + ": " + std::strerror(errno) + "; " + unchanged);
        return Left::ended;
    }
    if (*same) {
        std::printf("%s: the edit changed nothing; %s\n", table, unchanged);
        return Left::same;
    }
    return Left::edited;
}

// Runs the editor, and check on what it left, until the edit is whole, changes nothing, or ends.
Left editUntilWhole(const Original& original, const std::string& file, const char* table,
                    Report& found) {
    for (;;) {
        Left left = judgeEnd(runEditor(file), original, file, table);
        if (left != Left::edited) {
            return left;
        }
        found = checkTableAt(table, file.c_str());
        if (found.count(Severity::error) == 0) {
            return EditSignals::arrived() != 0 ? Left::ended : Left::edited;
        }
        found.about(table, file).print(stderr);
        if (!askEditAgain("league-admin: " + std::string(table) +
                          " would not read as it is written; edit again (e) or abandon the "
                          "edit (a)? ")) {
            if (EditSignals::arrived() == 0) {
                say("the edit was abandoned; " + std::string(unchanged));
            }
            return Left::ended;
        }
    }
}

// Whether the table is still what the edit began from.
season::Result<bool> unchangedSince(season::Transaction& transaction, const char* table,
                                    const Original& original) {
    if (!original.absent()) {
        return transaction.holds(table, original.path());
    }
    struct stat status = {};
    if (stat(transaction.current(table).c_str(), &status) == 0) {
        return false;
    }
    return errno == ENOENT ? season::Result<bool>(true)
                           : season::Result<bool>(season::failureAt(table));
}

// The edited file as the table, as one transaction: refused, with the file kept, when the table
// changed since the edit began.
int carry(const Original& original, PrivateFolder& folder, const std::string& file,
          const char* table) {
    season::Locks users;
    if (std::strcmp(table, leagueFiles::users) == 0) {
        // The user commands change the users table under this lock alone.
        season::Result<season::Locks> lock = season::lockUsers(season::Share::exclusive);
        if (!lock) {
            folder.keep();
            say("the users table is in use (" + lock.failure().text() + "); the edit is kept in " +
                file + "; " + unchanged);
            return 1;
        }
        users = std::move(*lock);
    }
    std::optional<season::CarryOutcome> outcome = commit(
        [&](season::Transaction& transaction) -> season::Result<season::Done> {
            season::Result<bool> same = unchangedSince(transaction, table, original);
            if (!same) {
                return same.failure();
            }
            if (!*same) {
                folder.keep();
                say(std::string(table) + " changed while it was edited; the edit is kept in " +
                    file + "; " + unchanged);
                return saidAlready();
            }
            return transaction.copyIn(table, file);
        },
        unchanged);
    if (!outcome) {
        return 1;
    }
    if (outcome->kind == season::CarryOutcome::Kind::carried) {
        std::printf("%s: edited, as carry %d\n", table, outcome->id);
    } else {
        std::printf("%s: edited\n", table);
    }
    return outcome->unfinished ? 1 : 0;
}

int editWith(const char* table) {
    season::Locks locks;
    if (!finishEarlierCarry() || !lockTable(locks, table, unchanged)) {
        return 1;
    }
    Original original;
    PrivateFolder folder;
    std::string file;
    if (!original.read(table) || !makeCopy(original, folder, table, file)) {
        return 1;
    }
    Report found;
    switch (editUntilWhole(original, file, table, found)) {
        case Left::same:
            return 0;
        case Left::ended:
            return 1;
        case Left::edited:
            break;
    }
    // The warnings of the check, said of the table that the edit becomes.
    found.print(stderr);
    return carry(original, folder, file, table);
}

}  // namespace

int editTable(const char* table) {
    int status = 0;
    int signal = 0;
    {
        EditSignals signals;
        status = editWith(table);
        signal = EditSignals::arrived();
        if (signal != 0) {
            say("stopped by " + signalName(signal) + "; " + unchanged);
        }
    }
    if (signal == 0) {
        signal = EditSignals::arrived();
    }
    if (signal != 0) {
        raise(signal);
    }
    return status;
}

}  // namespace admin
