// A session's own changes merged onto the current tables. A session keeps a journal of what it
// changed, with the ids as it knew them; at its end the journal is replayed, in one transaction,
// onto the tables as they are then, by the rules the session played by. What other sessions or
// the operator carried meanwhile stays as they left it, and a table that the journal does not
// change is not written. Each kind of session brings its own journal (a participant's rosters
// and membership, a cronista's points) and no lock is held while its person is at a prompt: only
// the carry lock, for the moment of the replay and the carry.
#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "season/result.hpp"
#include "season/transaction.hpp"
#include "store/table/records.hpp"

namespace season {

class Journal {
  public:
    Journal() = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    Journal(Journal&&) = delete;
    Journal& operator=(Journal&&) = delete;
    virtual ~Journal() = default;

    // The tables that the replay may write (data paths, "data/Plantillas.txt"); none when the
    // journal holds no change.
    virtual std::vector<std::string> tables() const = 0;
    // Replays every change onto the current tables of `transaction`, each table that it changes
    // written whole to its replacement. Called once for a carry, under the carry lock.
    virtual Result<Done> replay(Transaction& transaction) = 0;

    // What the last replay has to tell the session's person, once it is carried: what it made
    // otherwise than the session did ("told"), and each change that it left out, with why.
    struct Notes {
        std::vector<std::string> told;
        std::vector<std::string> leftOut;
    };
    virtual Notes notes() const { return {}; }
};

// Carries `journal` by `author` as one transaction. A journal without a change carries
// nothing and touches nothing, not even the carry lock.
Result<CarryOutcome> carryJournal(const Author& author, Mode mode, Journal& journal);

// Reads the current `table` of the transaction with its store loader into `records`, its count
// in `count` (the store's count of that table); a table that is not there is an empty one.
template <class Record>
Result<Done> readCurrent(const Transaction& transaction, const char* table,
                         int (*load)(const char*, Record**), table::Array<Record>& records,
                         int& count) {
    if (load(transaction.current(table).c_str(), records.address()) == 0) {
        return Done{};
    }
    if (errno != ENOENT) {
        return failureAt(table);
    }
    count = 0;
    return Done{};
}

// Writes the replacement of `table` with `write`, a store writer given the replacement's path.
Result<Done> writeReplacement(Transaction& transaction, const char* table,
                              const std::function<int(const char* path)>& write);

}  // namespace season
