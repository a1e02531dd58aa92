// The transaction: what its work sees, and how it ends, as a carry or as tables written in place.
#include "season/transaction.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "season/carry.hpp"
#include "season/names.hpp"
#include "store/table/atomicFile.hpp"

namespace season {
namespace {

using Change = Transaction::State::Change;

// Runs a caller's work on the tables under the carry lock and then makes its changes stand
// together as a carry, or table by table in a plain league. The work reads live tables and writes
// to replacement paths, while the shared state gathers one change per table name and a failure
// that stops the transaction. transactLocked opens the live folder, picks the way of ending, runs
// the work and ends it; a guard cleans up on every way out. Recovery must come before the work,
// under the same lock.
Change* changeOf(Transaction::State& state, const std::string& name) {
    auto found = std::ranges::find(state.changes, name, &Change::name);
    return found == state.changes.end() ? nullptr : &*found;
}

// A temporary beside the table for its new contents in place, with the mode it will have.
// Under the carry lock nobody else writes data/, and a kill leaves a temporary that the next
// start removes.
Result<std::string> makeTemporary(int live, const std::string& name) {
    // The six X's are filled in by mkstemp, so "A.txt" gets a name such as ".A.txt.k3Xb9Q"; only
    // that last part is kept, for the calls that take the folder's descriptor.
    std::string path = files::procPath(live, "." + name + ".XXXXXX");
    files::Fd fd(mkstemp(path.data()));
    if (!fd.valid()) {
        return failureAt(names::dataPath(name));
    }
    std::string temporary = path.substr(path.rfind('/') + 1);
    // mkstemp makes the file for its owner alone, so without this the renamed table would lose its
    // readers.
    if (fchmod(fd.get(), files::replacingMode(live, name.c_str())) != 0) {
        // Taken before the unlink, which may overwrite errno.
        Failure failure = failureAt(names::dataPath(name));
        unlinkat(live, temporary.c_str(), 0);
        return failure;
    }
    return temporary;
}

// One table written in place: its replacement flushed, given its mode, and renamed over it
// unless it holds the same bytes. False when it was no change.
Result<bool> writeOneInPlace(int live, const Change& change) {
    std::string shown = names::dataPath(change.name);
    if (change.removed) {
        if (unlinkat(live, change.name.c_str(), 0) == 0) {
            return true;
        }
        // A table that is already gone is no change, so it does not appear in the outcome.
        return errno == ENOENT ? Result<bool>(false) : Result<bool>(failureAt(shown));
    }
    Result<bool> differs = settleReplacement(live, change.temporary, live, change, shown);
    if (!differs || !*differs) {
        return differs;
    }
    if (renameat(live, change.temporary.c_str(), live, change.name.c_str()) != 0) {
        return failureAt(shown);
    }
    return true;
}

// A plain league's tables, each replaced whole or not at all.
Result<CarryOutcome> writeInPlace(Transaction::State& state) {
    CarryOutcome outcome;
    // An error ends the loop at once: tables renamed before it keep their new contents, and later
    // ones are not touched.
    for (const Change& change : state.changes) {
        Result<bool> written = writeOneInPlace(state.live.get(), change);
        if (!written) {
            return written.failure();
        }
        if (*written) {
            outcome.tables.push_back(names::dataPath(change.name));
        }
    }
    if (outcome.tables.empty()) {
        return outcome;
    }
    outcome.kind = CarryOutcome::Kind::written;
    // The tables stand from their renames on: a flush that fails after them is no failure to
    // write them, and is said as what it is.
    if (Result<Done> synced = files::sync(state.live.get(), names::dataLink); !synced) {
        outcome.unfinished = synced.failure();
    }
    return outcome;
}

// Removes what the transaction made unless it stands.
class UndoUnlessSwapped {
  public:
    explicit UndoUnlessSwapped(Transaction::State& state) : state_(state) {}
    UndoUnlessSwapped(const UndoUnlessSwapped&) = delete;
    UndoUnlessSwapped& operator=(const UndoUnlessSwapped&) = delete;
    // Runs after success too. In place, a temporary that was renamed is no longer there under its
    // old name, so its unlink does nothing; what goes is the temporary of a table that failed, was
    // removed or had the same bytes.
    ~UndoUnlessSwapped() {
        if (state_.carries) {
            undoCarry(state_);
            return;
        }
        for (const Change& change : state_.changes) {
            if (!change.temporary.empty()) {
                unlinkat(state_.live.get(), change.temporary.c_str(), 0);
            }
        }
    }

  private:
    Transaction::State& state_;
};

}  // namespace

// Leads into the live folder even after a replacement was asked for, so the work can read the old
// contents while it writes the new ones.
std::string Transaction::current(std::string_view table) const {
    return files::procPath(state_.live.get(), names::tableName(table));
}

Result<bool> Transaction::holds(std::string_view table, const std::string& path) const {
    std::string name = names::tableName(table);
    return files::sameBytes(AT_FDCWD, path.c_str(), state_.live.get(), name.c_str(),
                            names::dataPath(name));
}

// Gives the path where the work writes the table's new contents, or "" on failure. The failure
// stays in the state, so later calls give "" as well and the transaction fails even if the work
// reports success.
std::string Transaction::replacement(std::string_view table) {
    std::string name = names::tableName(table);
    if (name.empty() && !state_.failure) {
        state_.failure = failureBecause(std::string(table), "not a table of data/");
    }
    if (state_.failure) {
        return "";
    }
    Change* change = changeOf(state_, name);
    if (change == nullptr) {
        state_.changes.push_back({name, false, {}, false, false});
        change = &state_.changes.back();
    }
    // The last call wins: a table removed earlier in the same work is written after all.
    change->removed = false;
    if (state_.carries) {
        // The carry is begun by the first replacement, not at the start, so work that asks for
        // none makes no new generation here. The flag is set before the call, so the state says
        // begun even when beginCarry fails.
        if (!state_.begun) {
            state_.begun = true;
            if (Result<Done> begun = beginCarry(state_); !begun) {
                state_.failure = begun.failure();
                return "";
            }
        }
        std::string path = files::procPath(state_.next.get(), name);
        // A second request for the same table gives the same path without making the file again.
        if (!change->made) {
            Result<Done> made =
                files::makeEmpty(state_.next.get(), name.c_str(),
                                 files::replacingMode(state_.live.get(), name.c_str()), path);
            if (!made) {
                state_.failure = made.failure();
                return "";
            }
            change->made = true;
        }
        return path;
    }
    if (change->temporary.empty()) {
        Result<std::string> temporary = makeTemporary(state_.live.get(), name);
        if (!temporary) {
            state_.failure = temporary.failure();
            return "";
        }
        change->temporary = *temporary;
    }
    return files::procPath(state_.live.get(), change->temporary);
}

Result<Done> Transaction::copyIn(std::string_view table, const std::string& path) {
    Result<bool> same = holds(table, path);
    if (!same) {
        return same.failure();
    }
    // Equal contents ask for no replacement, so this call begins no carry.
    if (*same) {
        return Done{};
    }
    std::string target = replacement(table);
    if (state_.failure) {
        return *state_.failure;
    }
    std::string name = names::tableName(table);
    mode_t mode = files::replacingMode(state_.live.get(), name.c_str());
    if (Result<Done> copied = files::copyFile(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(),
                                              mode, names::dataPath(name));
        !copied) {
        return copied;
    }
    // Flushed with its mode, and known to differ.
    changeOf(state_, name)->differs = true;
    return Done{};
}

// Only notes the removal; the live table stays readable until the work is over.
void Transaction::remove(std::string_view table) {
    std::string name = names::tableName(table);
    if (name.empty()) {
        state_.failure = failureBecause(std::string(table), "not a table of data/");
        return;
    }
    Change* change = changeOf(state_, name);
    if (change == nullptr) {
        state_.changes.push_back({name, true, {}, false, false});
        return;
    }
    // A replacement made earlier is left where it is; in place, the guard removes its temporary at
    // the end.
    change->removed = true;
}

std::string CarryOutcome::unfinishedText() const {
    return "carried as carry " + std::to_string(id) +
           "; finishing it failed: " + (unfinished ? unfinished->text() : std::string()) +
           " (the next start finishes it)";
}

bool Transaction::carries() const {
    return state_.carries;
}

Result<CarryOutcome> transactLocked(Held& held, const Author& author, Mode mode, const Work& work,
                                    std::optional<RestoreInfo> restore) {
    Result<DataLink> data = readDataLink(held.season.league());
    if (!data) {
        return data.failure();
    }
    // The link was read without an error, so errno tells nothing and ENOENT is given by hand.
    if (data->kind == DataLink::Kind::missing) {
        return failureAt(names::dataLink, ENOENT);
    }
    Result<std::optional<struct stat>> settings =
        files::statusOf(held.season.folder(), names::settings, names::season);
    if (!settings) {
        return settings.failure();
    }
    Result<files::Fd> live = openLiveTables(held.season, *data);
    if (!live) {
        return live.failure();
    }
    // A league whose data is no generation and that has no settings file is written in place,
    // unless the mode is always.
    bool seasonLeague = data->kind == DataLink::Kind::generation || settings->has_value();
    Transaction::State state(held, author, mode == Mode::always || seasonLeague, *data,
                             std::move(*live), std::move(restore));
    // Declared after the state it refers to, so it is destroyed first; the return value is made
    // before that, so the ending has run by the time it cleans up.
    UndoUnlessSwapped undo(state);
    Transaction transaction(state);
    Result<Done> done = work(transaction);
    // Looked at before the work's own result, since the work may have missed an empty path from
    // replacement().
    if (state.failure) {
        return *state.failure;
    }
    if (!done) {
        return done.failure();
    }
    return state.carries ? completeCarry(state) : writeInPlace(state);
}

Result<CarryOutcome> transact(const Author& author, Mode mode, const Work& work) {
    return withCarryLock<CarryOutcome>(Access::change, [&](Held& held) -> Result<CarryOutcome> {
        // A carry cut short is settled before the data link is read, so the work starts from a
        // whole generation; the lock is held throughout, so no other carry can come between.
        if (Result<Recovery> recovered = recoverLocked(held); !recovered) {
            return recovered.failure();
        }
        return transactLocked(held, author, mode, work, std::nullopt);
    });
}

}  // namespace season
