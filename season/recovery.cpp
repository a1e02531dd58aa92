// Recovery, at every start of league and league-admin and inside every transaction: a carry
// that a crash cut short is finished (it swapped data in) or removed (it did not), as its
// intent says; what pruning/ holds is removed; a killed writer's temporaries in data/ go; and a
// table changed outside the league since the last carry is named. Only what the intent or a
// record names is ever removed: a folder that nothing names is left alone.
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "season/carry.hpp"
#include "season/names.hpp"
#include "season/season.hpp"
#include "store/table/atomicFile.hpp"

namespace season {
namespace {

Result<bool> has(int folder, const char* name, const std::string& shown) {
    Result<std::optional<struct stat>> status = files::statusOf(folder, name, shown);
    return status ? Result<bool>(status->has_value()) : Result<bool>(status.failure());
}

// The season's own folders must be folders: a link planted in their place is refused.
Result<Done> checkFolders(const Season& season) {
    for (const char* sub : {names::locks, names::sessions, names::pruning}) {
        Result<bool> there = has(season.folder(), sub, names::seasonPath(sub));
        if (!there) {
            return there.failure();
        }
        if (*there) {
            if (Result<files::Fd> folder = season.sub(sub, false); !folder) {
                return folder.failure();
            }
        }
    }
    return Done{};
}

// A carry that never swapped: what its intent names goes, the intent last.
Result<Done> removeUnswapped(const Season& season, const Intent& intent) {
    int carry = intent.carry;
    Result<Done> removed = files::removeTree(season.folder(), names::generation(carry).c_str(),
                                             names::generationPath(carry));
    if (removed && intent.base) {
        int base = *intent.base;
        std::string mark = names::generation(base) + "/" + names::baseMark;
        Result<bool> marked = has(season.folder(), mark.c_str(), names::seasonPath(mark));
        removed = !marked   ? Result<Done>(marked.failure())
                  : *marked ? files::removeTree(season.folder(), names::generation(base).c_str(),
                                                names::generationPath(base))
                            : Result<Done>(Done{});
    }
    if (!removed) {
        return removed;
    }
    if (ourLink(season.league(), names::nextLink) &&
        unlinkat(season.league(), names::nextLink, 0) != 0 && errno != ENOENT) {
        return failureAt(names::nextLink);
    }
    if (unlinkat(season.folder(), names::intent, 0) != 0 && errno != ENOENT) {
        return failureAt(names::seasonPath(names::intent));
    }
    if (Result<Done> synced = files::sync(season.folder(), names::season); !synced) {
        return synced;
    }
    return files::sync(season.league(), ".");
}

// The carry that the intent names: finished when data links to it, else removed.
Result<Done> settleIntent(const Held& held, const std::string& text,
                          std::vector<std::string>& warnings) {
    const Season& season = held.season;
    std::optional<Intent> intent = parseIntent(text);
    if (!intent) {
        return failureBecause(names::seasonPath(names::intent), "holds no carry's intent");
    }
    Result<DataLink> data = readDataLink(season.league());
    if (!data) {
        return data.failure();
    }
    bool current = data->kind == DataLink::Kind::generation;
    if (current && data->id == intent->carry) {
        Result<std::optional<Record>> record = readRecord(season, intent->carry);
        if (!record) {
            return record.failure();
        }
        if (!record->has_value()) {
            return failureBecause(names::generationPath(intent->carry) + "/" + names::record,
                                  "no record of the carry that data links to");
        }
        return finishCarry(held, **record, *intent, warnings);
    }
    // An intent older than the generation data links to made nothing that is still unfinished.
    if (current && intent->carry < data->id) {
        if (unlinkat(season.folder(), names::intent, 0) != 0 && errno != ENOENT) {
            return failureAt(names::seasonPath(names::intent));
        }
        return Done{};
    }
    return removeUnswapped(season, *intent);
}

// What waits to be finished, a carry's intent or a generation being pruned: its path, or empty.
Result<std::string> somethingUnfinished(const Season& season) {
    for (const std::string& name : {std::string(names::intent), names::pending(names::intent)}) {
        Result<bool> there = has(season.folder(), name.c_str(), names::seasonPath(name));
        if (!there) {
            return there.failure();
        }
        if (*there) {
            return names::seasonPath(name);
        }
    }
    Result<bool> pruning = has(season.folder(), names::pruning, names::seasonPath(names::pruning));
    if (!pruning || !*pruning) {
        return pruning ? Result<std::string>(std::string())
                       : Result<std::string>(pruning.failure());
    }
    Result<files::Fd> folder = season.sub(names::pruning, false);
    if (!folder) {
        return folder.failure();
    }
    Result<std::vector<std::string>> entries =
        files::namesIn(folder->get(), names::seasonPath(names::pruning));
    if (!entries) {
        return entries.failure();
    }
    return entries->empty() ? std::string()
                            : names::seasonPath(names::pruning) + "/" + entries->front();
}

// The temporaries that killed writers left beside the live tables, removed: under the carry
// lock no writer of data/ is at work but the holder's own transaction.
void removeAbandoned(const Season& season, const DataLink& data) {
    Result<files::Fd> live = openLiveTables(season, data);
    Result<std::vector<std::string>> entries =
        live ? files::namesIn(live->get(), names::dataLink) : live.failure();
    if (!entries) {
        return;
    }
    for (const std::string& name : *entries) {
        if (names::isTemporary(name)) {
            table::removeIfAbandoned(live->get(), name.c_str());
        }
    }
}

// What the current generation's record says of the live tables, if they changed since.
void noteOutsideChanges(const Season& season, const DataLink& data,
                        std::vector<OutsideChange>& outside) {
    if (data.kind != DataLink::Kind::generation) {
        return;
    }
    Result<std::optional<Record>> record = readRecord(season, data.id);
    Result<files::Fd> live = openLiveTables(season, data);
    if (!record || !record->has_value() || !live) {
        return;
    }
    outside = outsideChanges(**record, live->get());
}

}  // namespace

Result<Recovery> recoverLocked(const Held& held) {
    Recovery recovery;
    const Season& season = held.season;
    if (!season.exists()) {
        return recovery;
    }
    if (Result<Done> checked = checkFolders(season); !checked) {
        return checked.failure();
    }
    Result<std::string> unfinished = somethingUnfinished(season);
    if (!unfinished) {
        return unfinished.failure();
    }
    if (!unfinished->empty() && !held.locked) {
        return held.unlockedBecause.value_or(failureAt(names::season, EAGAIN));
    }
    if (!unfinished->empty()) {
        std::string pending = names::pending(names::intent);
        if (unlinkat(season.folder(), pending.c_str(), 0) != 0 && errno != ENOENT) {
            return failureAt(names::seasonPath(pending));
        }
        Result<std::optional<std::string>> intent =
            files::readSmall(season.folder(), names::intent, names::seasonPath(names::intent));
        if (!intent) {
            return intent.failure();
        }
        if (intent->has_value()) {
            if (Result<Done> settled = settleIntent(held, **intent, recovery.warnings); !settled) {
                return settled.failure();
            }
        }
        if (Result<Done> pruned = finishPruning(season); !pruned) {
            return pruned.failure();
        }
    }
    Result<DataLink> data = readDataLink(season.league());
    if (!data) {
        return data.failure();
    }
    // The generation that data links to must be one of the season's own folders.
    if (data->kind == DataLink::Kind::generation) {
        if (Result<files::Fd> live = openLiveTables(season, *data); !live) {
            return live.failure();
        }
    }
    if (held.locked && data->kind != DataLink::Kind::missing) {
        removeAbandoned(season, *data);
    }
    noteOutsideChanges(season, *data, recovery.outside);
    return recovery;
}

Result<Recovery> recover() {
    return withCarryLock<Recovery>(Access::look, [](Held& held) { return recoverLocked(held); });
}

std::optional<std::string> pendingCarry() try {
    Result<Season> season = Season::open();
    if (!season || !season->exists()) {
        return std::nullopt;
    }
    Result<std::string> unfinished = somethingUnfinished(*season);
    if (!unfinished || unfinished->empty()) {
        return std::nullopt;
    }
    return *unfinished;
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

}  // namespace season
