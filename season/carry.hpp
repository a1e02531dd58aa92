// Inside season/: the carry's steps, shared by the transaction, the restore and the recovery.
//
// A carry from the current generation C to a new one N: (1) N is one more than the largest id
// that any name of .season stands for (a first carry, from data/ as a folder, also takes the
// base B = N, N = B + 1); (2) .season/intent names them; (3) N/data/ is made (and B with its
// mark); (4) the work writes the replaced tables into it; (5) every other table of C is linked
// in; (6) the record N/carry is written; (7) data is swapped to N with one rename; (8) the
// finish: a first carry's data/ folder moves into B, the predecessor keeps only what N replaced,
// read-only, and the intent goes; (9) the history is pruned. Everything up to (7) is undone on a
// failure, removing only what this carry made; from (7) the carry stands, and the next start
// finishes (8) and (9) if a crash cut them short.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "season/fileSteps.hpp"
#include "season/folders.hpp"
#include "season/locks.hpp"
#include "season/record.hpp"
#include "season/season.hpp"
#include "season/transaction.hpp"

namespace season {

// A restore's part of its record.
struct RestoreInfo {
    int restores = 0;
    std::vector<int> undoes;
};

struct Transaction::State {
    State(Held& held, Author author, bool carries, DataLink data, files::Fd live,
          std::optional<RestoreInfo> restore)
        : held(held),
          author(std::move(author)),
          carries(carries),
          data(data),
          live(std::move(live)),
          restore(std::move(restore)) {}

    Held& held;
    Author author;
    // A carry, or tables written in place.
    bool carries = false;
    DataLink data;
    // The current tables' folder.
    files::Fd live;
    std::optional<RestoreInfo> restore;

    struct Change {
        std::string name;
        bool removed = false;
        // Written in place: the temporary beside the table that the work writes.
        std::string temporary;
        // Known to differ from the current table, which need not be read again.
        bool differs = false;
        // A carry's replacement, made in the new generation.
        bool made = false;
    };
    std::vector<Change> changes;

    // The carry's making, begun at the first replacement; a failure there ends the transaction.
    std::optional<Failure> failure;
    bool begun = false;
    Intent intent;
    files::Fd nextFolder;
    files::Fd next;
    bool intentWritten = false;
    bool madeNext = false;
    bool madeBase = false;
    bool madeLink = false;
    // From the swap on the carry stands, and nothing is undone.
    bool swapped = false;
};

// Steps 1 to 3: the ids, the intent, the new generation's folders.
Result<Done> beginCarry(Transaction::State& state);
// A replacement at `name` in `folder` for `change`: flushed with the mode of the live table it
// replaces (copyIn did both already), and compared with it. False when it holds what the live
// table holds, and is then removed.
Result<bool> settleReplacement(int folder, const std::string& name, int live,
                               const Transaction::State::Change& change, const std::string& shown);
// Steps 4 to 9 once the work is done; the changes whose replacement holds the current bytes are
// dropped first.
Result<CarryOutcome> completeCarry(Transaction::State& state);
// Step 5: every entry of the live tables that the carry does not replace, in the new generation
// as it is. A killed writer's temporary is never carried; a folder or a FIFO cannot be.
Result<Done> keepTheRest(Transaction::State& state);
// A first carry from an operator's link to a data folder elsewhere: the base generation gets
// copies of the tables the carry replaces, and that folder itself is never changed.
Result<Done> copyIntoBase(Transaction::State& state);
// Removes what this carry made, the intent last.
void undoCarry(Transaction::State& state);

// Step 8 and 9 for carry `record`, whether it was just swapped in or a crash cut it short.
// Failures are those of the finish; the prune's are `warnings`.
Result<Done> finishCarry(const Held& held, const Record& record, const Intent& intent,
                         std::vector<std::string>& warnings);

// The record of carry `id`; nothing when it has none that reads whole.
Result<std::optional<Record>> readRecord(const Season& season, int id);

// The table files of `folder` as they are now, by name.
Result<std::vector<Fingerprint>> fingerprintsOf(int folder, const std::string& shown);
// The tables of the live folder that differ from what `record` holds of them: changed, added or
// taken out.
std::vector<OutsideChange> outsideChanges(const Record& record, int live);

// The carries whose predecessor generation is kept, oldest first: the history.
Result<std::vector<Record>> keptCarries(const Season& season);
// Takes the oldest carries out of the history until `keep` remain: each predecessor is renamed
// into .season/pruning, then removed. What goes wrong is said in `warnings`.
void prune(const Season& season, int keep, std::vector<std::string>& warnings);
// Removes what .season/pruning holds: generations whose removal a crash cut short.
Result<Done> finishPruning(const Season& season);

// Recovery, under the carry lock (or without it, changing nothing, in a folder this user may not
// write): see recover().
Result<Recovery> recoverLocked(const Held& held);

// A transaction under a carry lock already held, once recoverLocked has found the league whole;
// restores give their part of the record.
Result<CarryOutcome> transactLocked(Held& held, const Author& author, Mode mode, const Work& work,
                                    std::optional<RestoreInfo> restore);

}  // namespace season
