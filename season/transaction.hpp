// A change of the league's tables as one transaction: transact takes the carry lock, finishes
// what a crash left, lets the work write the tables it replaces, and carries them.
//
// In a season league (.season/settings exists, or data links to a generation of ours) the
// change is a carry: a new generation .season/NNNNNN/data holds the replaced tables new and every
// other table as it was (one more hard link), its record says who, when and what, and one rename
// swaps the data link to it. A reader, a kill at any instant or a full disk sees the whole old
// league or the whole new one. The generation before keeps only the tables that the carry
// replaced, as they were, read-only: the history, which shares no file with data/. In a plain
// league, Mode::always makes the league's first carry; Mode::inSeason writes each replaced table
// in place instead, whole or not at all, and keeps no history.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "season/record.hpp"
#include "season/result.hpp"

namespace season {

// always: a plain league's first carry is made (a session that keeps its work); inSeason: only a
// season league carries, a plain one has each table written in place (an operator's command).
enum class Mode { always, inSeason };

struct CarryOutcome {
    enum class Kind {
        carried,    // a new generation, carry `id`
        unchanged,  // every replacement held what the table holds: nothing was made
        written,    // a plain league's tables written in place
    };
    Kind kind = Kind::unchanged;
    int id = 0;
    // The tables replaced or taken out, as data paths ("data/Plantillas.txt"), in the order the
    // work named them.
    std::vector<std::string> tables;
    // Carried, but what follows the swap failed (the next start finishes it): the carry stands.
    // Written, but the flush of data/ after the renames failed: the tables stand.
    std::optional<Failure> unfinished;
    // What went wrong without undoing anything (a generation the history could not let go).
    std::vector<std::string> warnings;
    // For a restore: the carries it undid.
    std::vector<int> undone;

    // "carried as carry N; finishing it failed: PATH: REASON (the next start finishes it)".
    std::string unfinishedText() const;
};

// The work's view of a transaction, while the carry lock is held. A table is named by its data
// path ("data/Plantillas.txt") or its name in data/ ("Plantillas.txt").
class Transaction {
  public:
    struct State;
    explicit Transaction(State& state) : state_(state) {}

    // A path that reads the current table (through its link, if an operator made one), the same
    // file for the whole transaction.
    std::string current(std::string_view table) const;
    // Whether the current table already holds the bytes of the file at `path`.
    Result<bool> holds(std::string_view table, const std::string& path) const;
    // A path to write the table's new contents to, whole, with the store's writers or any other;
    // asked again, the same path. Its mode is set afterwards: that of the table it replaces, else
    // what the umask gives. A replacement that holds what the table holds is no change.
    std::string replacement(std::string_view table);
    // The table's new contents: a copy of the file at `path` (never a link to it), unless the
    // current table holds those bytes already.
    Result<Done> copyIn(std::string_view table, const std::string& path);
    // Takes the table out of data/.
    void remove(std::string_view table);
    // Whether the transaction is a carry (else the tables are written in place).
    bool carries() const;

  private:
    State& state_;
};

using Work = std::function<Result<Done>(Transaction&)>;

// Runs `work` as one transaction by `author`. A failure of the work, or of any step before the
// swap, changes nothing and is returned; a transaction whose work replaced nothing, or only
// with the same bytes, makes nothing (unchanged). Everything is flushed to the disk before it
// returns carried.
Result<CarryOutcome> transact(const Author& author, Mode mode, const Work& work);

}  // namespace season
