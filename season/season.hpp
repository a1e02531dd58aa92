// A league over many runs: the locks that keep one writer per table, the carry of a session's
// tables into data/ as one transaction, the recovery of a carry that a crash cut short, and the
// history of carries with their restore. league and league-admin both work through this header.
//
// Every function takes the league folder (the one holding data/ and outputfiles/) and works on
// the paths below it; none prints anything: failures come back for the caller to report.
#pragma once

#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace season {

// What went wrong: the path concerned, relative to the league folder, and why (errno's value,
// or a sentence of our own when `reason` is set).
struct Failure {
    std::string path;
    int error = 0;
    std::string reason;

    // The reason as a message says it: `reason`, or errno's text.
    std::string why() const;
};

// The message for a session that another one is keeping out.
inline constexpr const char* busyMessage =
    "another session is changing this league; try again when it ends";

// Session locks held by this process, released when the holder goes (or the process ends, however
// it ends: the kernel drops them).
class Locks {
  public:
    Locks() = default;
    Locks(Locks&& other) noexcept;
    Locks& operator=(Locks&& other) noexcept;
    Locks(const Locks&) = delete;
    Locks& operator=(const Locks&) = delete;
    ~Locks();

  private:
    friend struct LockTaker;
    std::vector<int> fds_;
};

struct LockAttempt {
    enum class Outcome { taken, busy, failed };
    Outcome outcome = Outcome::failed;
    Locks locks;
    // Why the locks could not be taken, when failed.
    Failure failure;
};

// Takes, without waiting, the locks of the data tables `tables` (their paths as
// store/leagueFiles.hpp names them: "data/Plantillas.txt"). Busy when another process holds any
// of them: then this one holds none. A participant's session locks the rosters and the
// membership, a cronista's the footballers.
LockAttempt lockTables(std::span<const char* const> tables, const char* folder = ".");

// Takes every table's lock without waiting: for whoever rewrites tables outside a session (the
// administrator's program, a restore).
LockAttempt lockEverything(const char* folder = ".");

// Brings the league folder to a whole generation: a carry that was swapped in has its last move
// finished, one that was not is removed. Waits while another process carries. In a league that
// never carried, nothing is done and nothing is made. Returns why it could not finish.
std::optional<Failure> recover(const char* folder = ".");

// What an unfinished carry left in the league folder (a path), without changing anything; nothing
// when there is none.
std::optional<std::string> pendingCarry(const char* folder = ".");

// One table of a carry: its data path ("data/Plantillas.txt") and the file holding its new
// contents, relative to the league folder; an empty source takes the table out of data/.
struct Change {
    const char* table;
    std::string source;
};

struct CarryResult {
    enum class Outcome { carried, unchanged, failed };
    Outcome outcome = Outcome::failed;
    // When carried: the new generation's id and the data paths it replaced.
    int id = 0;
    std::vector<std::string> tables;
    Failure failure;
};

// Carries the changes into data/ as one transaction: data/ afterwards holds every changed table
// new and every other one as it was, or, after any failure or a crash at any instant, the whole
// league as it was. Tables whose source is byte for byte what data/ holds are no change; with no
// change at all nothing is made (unchanged). Everything is flushed to the disk before it returns
// carried. The caller holds the locks of the changed tables. `user` is recorded with the carry.
CarryResult carry(std::span<const Change> changes, const std::string& user,
                  const char* folder = ".");

// One carry in the history.
struct Carry {
    int id = 0;
    std::time_t time = 0;
    std::string user;
    // The file names of the tables it replaced ("Plantillas.txt").
    std::vector<std::string> tables;
    // The carry whose tables it put back, when it was a restore.
    std::optional<int> restored;
};

struct History {
    std::vector<Carry> carries;  // oldest first: the last 10 carries at most
    std::optional<Failure> failure;
};

// The carries whose replaced tables are kept, and so can be put back.
History history(const char* folder = ".");

// Puts back the tables that carry `id` replaced, as they were before it, as a new carry by
// `user` (which a later restore can undo). Fails when that carry is not kept. The caller holds
// every lock (lockEverything).
CarryResult restore(int id, const std::string& user, const char* folder = ".");

}  // namespace season
