// The carry's steps from the ids to the swap, and their undo.
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "season/carry.hpp"
#include "season/names.hpp"
#include "store/table/atomicFile.hpp"

namespace season {
namespace {

using Change = Transaction::State::Change;

// The largest id that a name of `folder` stands for, by name alone: a name that is not a folder
// of ours, or cannot be looked at, still keeps its id from being taken.
Result<int> largestId(int folder, const std::string& shown, int largest) {
    // Raises `largest` and never lowers it, so the caller can chain several folders through it. A
    // name that stands for no id counts as -1 and changes nothing.
    Result<std::vector<std::string>> entries = files::namesIn(folder, shown);
    if (!entries) {
        return entries.failure();
    }
    for (const std::string& entry : *entries) {
        largest = std::max(largest, names::idOfName(entry).value_or(-1));
    }
    return largest;
}

// Starts from -1, so an empty season folder gives the id 0. Ids still present in the pruning
// folder count too: with 7 the largest in the season folder and 9 in pruning, the next id is 10.
Result<int> nextId(const Season& season) {
    Result<int> largest = largestId(season.folder(), names::season, -1);
    if (!largest) {
        return largest;
    }
    Result<std::optional<struct stat>> pruning =
        files::statusOf(season.folder(), names::pruning, names::seasonPath(names::pruning));
    if (!pruning) {
        return pruning.failure();
    }
    if (pruning->has_value()) {
        Result<files::Fd> folder = season.sub(names::pruning, false);
        if (!folder) {
            return folder.failure();
        }
        largest = largestId(folder->get(), names::seasonPath(names::pruning), *largest);
    }
    // Stops early enough to leave two ids, since a carry that needs a base takes this id and the
    // one after it. A largest of 999999997 still passes and gives 999999998 and 999999999. A
    // failed scan of the pruning folder skips this test and is returned below.
    if (largest && *largest >= 999999998) {
        return failureBecause(names::season, "no generation id is left");
    }
    return largest ? Result<int>(*largest + 1) : largest;
}

// Step 4's end for a carry.
Result<bool> settleChange(Transaction::State& state, const Change& change) {
    int live = state.live.get();
    // A removal has an effect only while the live file exists; otherwise it is dropped from the
    // changes.
    if (change.removed) {
        Result<std::optional<struct stat>> there =
            files::statusOf(live, change.name.c_str(), names::dataPath(change.name));
        return there ? Result<bool>(there->has_value()) : Result<bool>(there.failure());
    }
    // Before beginCarry there is no folder in state.next, so no replacement can be waiting in it.
    if (!state.begun) {
        return false;
    }
    return settleReplacement(state.next.get(), change.name, live, change,
                             names::linkText(state.intent.carry) + "/" + change.name);
}

}  // namespace

// Returns true when the replacement is to count as a change, and false when it is absent or equals
// the live file. A change marked as differing is accepted at once, without opening the file.
Result<bool> settleReplacement(int folder, const std::string& name, int live, const Change& change,
                               const std::string& shown) {
    if (!change.differs) {
        // O_NOFOLLOW makes a symbolic link under this name an error instead of opening what it
        // points to. Only ENOENT means that there is no replacement; other failures are reported.
        files::Fd fd(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid() && errno == ENOENT) {
            return false;
        }
        struct stat status {};
        if (!fd.valid() || fstat(fd.get(), &status) != 0) {
            return failureAt(shown);
        }
        if (!S_ISREG(status.st_mode)) {
            return failureAt(shown, EINVAL);
        }
        // The mode is set before the fsync so that the flush covers it along with the contents.
        if (fchmod(fd.get(), files::replacingMode(live, change.name.c_str())) != 0 ||
            fsync(fd.get()) != 0) {
            return failureAt(shown);
        }
        Result<bool> same = files::sameBytes(folder, name.c_str(), live, change.name.c_str(),
                                             names::dataPath(change.name));
        if (!same) {
            return same.failure();
        }
        // A replacement with the live file's own bytes is deleted from the folder, and its change
        // disappears from the record and the outcome.
        if (*same) {
            if (unlinkat(folder, name.c_str(), 0) != 0) {
                return failureAt(shown);
            }
            return false;
        }
    }
    return true;
}

namespace {

// Step 6: the record, flushed with the folders that hold it.
Result<Record> recordCarry(Transaction::State& state) {
    // The order is what makes the record dependable: the tables' folder is flushed first, then the
    // record is written, then the generation's folder and the season folder are flushed. All of it
    // precedes the swap, so data does not point to a generation whose record was never written.
    const Season& season = state.held.season;
    int id = state.intent.carry;
    if (Result<Done> synced = files::sync(state.next.get(), names::linkText(id)); !synced) {
        return synced.failure();
    }
    Record record;
    record.id = id;
    // A carry with a base came from that base, and any other from the generation that data links
    // to. With base 0 and carry 1, `from` is 0.
    record.from = state.intent.base.value_or(state.data.id);
    record.time = std::time(nullptr);
    record.author = state.author;
    for (const Change& change : state.changes) {
        record.replaced.push_back(change.name);
    }
    if (state.restore) {
        record.restores = state.restore->restores;
        record.undoes = state.restore->undoes;
    }
    // Outside changes can be told only against the current generation's own record. If that record
    // is missing or cannot be read, the carry goes on and the list stays empty.
    if (state.data.kind == DataLink::Kind::generation) {
        Result<std::optional<Record>> current = readRecord(season, state.data.id);
        if (current && current->has_value()) {
            for (const OutsideChange& change : outsideChanges(**current, state.live.get())) {
                record.outside.push_back(names::tableName(change.table));
            }
        }
    }
    // Taken from the new folder after keepTheRest has run, so the fingerprints describe the folder
    // as it will be swapped in.
    Result<std::vector<Fingerprint>> tables = fingerprintsOf(state.next.get(), names::linkText(id));
    if (!tables) {
        return tables.failure();
    }
    record.tables = std::move(*tables);
    std::string shown = names::generationPath(id) + "/" + names::record;
    if (Result<Done> written =
            files::writeNew(state.nextFolder.get(), names::record, formatRecord(record), shown);
        !written) {
        return written.failure();
    }
    if (Result<Done> synced = files::sync(state.nextFolder.get(), names::generationPath(id));
        !synced) {
        return synced.failure();
    }
    // The new generation's name is an entry of the season folder, so flushing the generation's own
    // folder would not make that name durable.
    if (Result<Done> synced = files::sync(season.folder(), names::season); !synced) {
        return synced.failure();
    }
    return record;
}

// Step 7: data links to the new generation. A new link is renamed over the old one; a folder at
// data is exchanged with the new link, in one step too.
Result<Done> swapIn(Transaction::State& state) {
    int league = state.held.season.league();
    Result<std::optional<struct stat>> there =
        files::statusOf(league, names::nextLink, names::nextLink);
    if (!there) {
        return there.failure();
    }
    // symlinkat fails on a name that exists, so a leftover link has to go first. It is removed
    // only when ourLink recognizes it; anything else under the name stops the carry untouched.
    if (there->has_value()) {
        if (!ourLink(league, names::nextLink)) {
            return refusal(names::nextLink,
                           "is " + files::kindOf((*there)->st_mode) + " that no carry made");
        }
        if (unlinkat(league, names::nextLink, 0) != 0) {
            return failureAt(names::nextLink);
        }
    }
    std::string text = names::linkText(state.intent.carry);
    if (symlinkat(text.c_str(), league, names::nextLink) != 0) {
        return failureAt(names::nextLink);
    }
    // Set between making the link and renaming it, so that undoCarry removes the link if the
    // rename fails.
    state.madeLink = true;
    // A plain rename cannot put a link in the place of a folder, hence the exchange. The former
    // data folder is afterwards found under the next link's name.
    int swapped = state.data.kind == DataLink::Kind::folder
                      ? renameat2(league, names::nextLink, league, names::dataLink, RENAME_EXCHANGE)
                      : renameat(league, names::nextLink, league, names::dataLink);
    if (swapped != 0) {
        return failureAt(names::dataLink);
    }
    // The name must no longer be undone, since after an exchange it holds the user's former
    // folder. From here `swapped` makes undoCarry do nothing at all.
    state.madeLink = false;
    state.swapped = true;
    return Done{};
}

}  // namespace

// The intent goes to disk before any folder is made, so that whatever an interrupted carry leaves
// behind is named in it.
Result<Done> beginCarry(Transaction::State& state) {
    const Season& season = state.held.season;
    Result<int> id = nextId(season);
    if (!id) {
        return id.failure();
    }
    bool first = state.data.kind != DataLink::Kind::generation;
    // When data is not yet a generation, the lower id goes to the base and the next to the carry.
    // In an empty season that is base 0 and carry 1; the following carry gets 2 and no base.
    state.intent = {first ? *id + 1 : *id, first ? std::optional(*id) : std::nullopt};
    // Set before the write, so that undoCarry also clears up after a write that failed partway.
    state.intentWritten = true;
    std::string intentPath = names::seasonPath(names::intent);
    if (Result<Done> written = files::replaceWith(season.folder(), names::intent,
                                                  formatIntent(state.intent), intentPath);
        !written) {
        return written;
    }
    if (first) {
        int base = *state.intent.base;
        std::string shown = names::generationPath(base);
        Result<files::Fd> folder =
            files::makeFolder(season.folder(), names::generation(base).c_str(), shown);
        if (!folder) {
            return folder.failure();
        }
        // Noted before the mark is written, so that a failure in the lines below still has the
        // folder removed.
        state.madeBase = true;
        std::string mark =
            "data/ as it stood before carry " + std::to_string(state.intent.carry) + "\n";
        if (Result<Done> marked = files::writeNew(folder->get(), names::baseMark, mark,
                                                  shown + "/" + names::baseMark);
            !marked) {
            return marked;
        }
        // The mark is what tells a base of this carry's from any other folder.
        if (Result<Done> synced = files::sync(folder->get(), shown); !synced) {
            return synced;
        }
    }
    int carry = state.intent.carry;
    Result<files::Fd> folder = files::makeFolder(season.folder(), names::generation(carry).c_str(),
                                                 names::generationPath(carry));
    if (!folder) {
        return folder.failure();
    }
    // Noted as soon as the folder exists, for the same reason as madeBase; the handles kept in the
    // state are what the later steps write through.
    state.madeNext = true;
    state.nextFolder = std::move(*folder);
    Result<files::Fd> data =
        files::makeFolder(state.nextFolder.get(), names::data, names::linkText(carry));
    if (!data) {
        return data.failure();
    }
    state.next = std::move(*data);
    return Done{};
}

// Settles which changes are real, fills the new generation, records it and swaps it in, in that
// order. A failure before the swap is returned as such and leaves data where it was, with
// undoCarry there to remove what was made.
Result<CarryOutcome> completeCarry(Transaction::State& state) {
    std::vector<Change> changed;
    for (const Change& change : state.changes) {
        Result<bool> isChange = settleChange(state, change);
        if (!isChange) {
            return isChange.failure();
        }
        if (*isChange) {
            changed.push_back(change);
        }
    }
    state.changes = std::move(changed);
    // When no change is left, the default outcome is returned before anything is recorded or
    // swapped.
    if (state.changes.empty()) {
        return CarryOutcome{};
    }
    // Only removals can be left at this point if the carry has not begun, because settleChange
    // drops replacements until then. They still need a new generation without the removed files.
    if (!state.begun) {
        state.begun = true;
        if (Result<Done> begun = beginCarry(state); !begun) {
            return begun.failure();
        }
    }
    if (state.data.kind == DataLink::Kind::foreign) {
        if (Result<Done> copied = copyIntoBase(state); !copied) {
            return copied.failure();
        }
    }
    if (Result<Done> kept = keepTheRest(state); !kept) {
        return kept.failure();
    }
    Result<Record> record = recordCarry(state);
    if (!record) {
        return record.failure();
    }
    if (Result<Done> swapped = swapIn(state); !swapped) {
        return swapped.failure();
    }
    CarryOutcome outcome;
    outcome.kind = CarryOutcome::Kind::carried;
    outcome.id = record->id;
    for (const Change& change : state.changes) {
        outcome.tables.push_back(names::dataPath(change.name));
    }
    if (state.restore) {
        outcome.undone = state.restore->undoes;
    }
    // The swap has already happened, so a failure here does not fail the carry: the outcome stays
    // `carried` and the failure is put in `unfinished`.
    Result<Done> finished = finishCarry(state.held, *record, state.intent, outcome.warnings);
    if (!finished) {
        outcome.unfinished = finished.failure();
    }
    return outcome;
}

// Does nothing once data has been swapped, as the new generation is then in use, nor before the
// intent, when beginCarry has made nothing yet.
void undoCarry(Transaction::State& state) {
    if (state.swapped || !state.intentWritten) {
        return;
    }
    const Season& season = state.held.season;
    bool whole = true;
    if (state.madeLink) {
        // A link that is already gone counts as removed.
        whole = unlinkat(season.league(), names::nextLink, 0) == 0 || errno == ENOENT;
    }
    if (state.madeNext) {
        // The handles into the generation are given up before its tree is removed.
        state.next = files::Fd();
        state.nextFolder = files::Fd();
        int carry = state.intent.carry;
        // Each step is tried whatever the one before it left.
        whole = files::removeTree(season.folder(), names::generation(carry).c_str(),
                                  names::generationPath(carry))
                    .ok() &&
                whole;
    }
    if (state.madeBase) {
        // The base id is present whenever madeBase is set, because beginCarry sets the flag only
        // in the branch that has one.
        int base = *state.intent.base;
        whole = files::removeTree(season.folder(), names::generation(base).c_str(),
                                  names::generationPath(base))
                    .ok() &&
                whole;
    }
    // With anything left the intent stays, for the next start to remove what it names.
    if (whole) {
        // The intent goes last, after the folders it names, and the pending name covers a write of
        // it that never finished. The fsync makes the removals in the season folder durable.
        unlinkat(season.folder(), names::pending(names::intent).c_str(), 0);
        unlinkat(season.folder(), names::intent, 0);
        fsync(season.folder());
    }
}

}  // namespace season
