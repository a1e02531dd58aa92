// The finish of a carry that stands (step 8): the base's data/ moved aside, the predecessor
// trimmed to what the carry replaced, read-only, the intent removed; then the prune (step 9).
// And what a record says of the tables: their fingerprints, and the changes made outside.
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "season/carry.hpp"
#include "season/names.hpp"
#include "season/settings.hpp"

namespace season {
namespace {

// A first carry's data/ folder, exchanged to .data.new, goes into the base generation.
Result<Done> moveAside(const Season& season, int base) {
    int league = season.league();
    Result<std::optional<struct stat>> there =
        files::statusOf(league, names::nextLink, names::nextLink);
    if (!there || !there->has_value()) {
        return there ? Result<Done>(Done{}) : Result<Done>(there.failure());
    }
    if (!S_ISDIR((*there)->st_mode)) {
        if (ourLink(league, names::nextLink) && unlinkat(league, names::nextLink, 0) != 0) {
            return failureAt(names::nextLink);
        }
        return Done{};
    }
    Result<files::Fd> folder = season.generation(base);
    if (!folder) {
        return folder.failure();
    }
    if (renameat(league, names::nextLink, folder->get(), names::data) != 0) {
        return failureAt(names::nextLink);
    }
    return files::sync(folder->get(), names::generationPath(base));
}

// The predecessor keeps only the tables that the carry replaced, as they were, read-only. What
// it shares with the new generation goes: its hard links, its operator's links, a killed
// writer's temporary. Anything else is left where it is.
Result<Done> trimPredecessor(const Season& season, const Record& record) {
    int from = record.from;
    Result<files::Fd> data = season.generationData(from);
    if (!data) {
        return data.failure();
    }
    Result<files::Fd> next = season.generationData(record.id);
    if (!next) {
        return next.failure();
    }
    Result<std::vector<std::string>> entries = files::namesIn(data->get(), names::linkText(from));
    if (!entries) {
        return entries.failure();
    }
    for (const std::string& name : *entries) {
        std::string shown = names::linkText(from) + "/" + name;
        if (std::ranges::find(record.replaced, name) != record.replaced.end()) {
            if (Result<Done> cleared = files::clearWriteBits(data->get(), name.c_str(), shown);
                !cleared) {
                return cleared;
            }
            continue;
        }
        Result<std::optional<struct stat>> kept = files::statusOf(next->get(), name.c_str(), shown);
        if (!kept) {
            return kept.failure();
        }
        if ((kept->has_value() || names::isTemporary(name)) &&
            unlinkat(data->get(), name.c_str(), 0) != 0 && errno != ENOENT) {
            return failureAt(shown);
        }
    }
    return files::sync(data->get(), names::linkText(from));
}

long long nanoseconds(const struct timespec& time) {
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

}  // namespace

Result<Done> finishCarry(const Held& held, const Record& record, const Intent& intent,
                         std::vector<std::string>& warnings) {
    const Season& season = held.season;
    if (intent.base) {
        if (Result<Done> moved = moveAside(season, *intent.base); !moved) {
            return moved;
        }
    }
    if (Result<Done> trimmed = trimPredecessor(season, record); !trimmed) {
        return trimmed;
    }
    if (Result<Done> made = writeSettings(season, Settings{}, false); !made) {
        return made;
    }
    // Pruned while the intent still stands: a kill before the prune ends makes the next start
    // prune again, and the history never keeps more carries than its length.
    Result<Settings> settings = readSettings(season);
    if (settings) {
        prune(season, settings->history, warnings);
    } else {
        warnings.push_back("the history was not pruned: " + settings.failure().text());
    }
    if (unlinkat(season.folder(), names::intent, 0) != 0 && errno != ENOENT) {
        return failureAt(names::seasonPath(names::intent));
    }
    if (Result<Done> synced = files::sync(season.folder(), names::season); !synced) {
        return synced;
    }
    return files::sync(season.league(), ".");
}

Result<std::optional<Record>> readRecord(const Season& season, int id) {
    Result<files::Fd> folder = season.generation(id);
    if (!folder) {
        if (folder.failure().error == ENOENT) {
            return std::optional<Record>();
        }
        return folder.failure();
    }
    std::string shown = names::generationPath(id) + "/" + names::record;
    Result<std::optional<std::string>> text = files::readSmall(folder->get(), names::record, shown);
    if (!text) {
        return text.failure();
    }
    std::optional<Record> record = text->has_value() ? parseRecord(**text) : std::nullopt;
    if (record && record->id != id) {
        record.reset();
    }
    return record;
}

Result<std::vector<Fingerprint>> fingerprintsOf(int folder, const std::string& shown) {
    Result<std::vector<std::string>> entries = files::namesIn(folder, shown);
    if (!entries) {
        return entries.failure();
    }
    std::ranges::sort(*entries);
    std::vector<Fingerprint> tables;
    for (const std::string& name : *entries) {
        struct stat status {};
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            return failureAt(files::pathIn(shown, name));
        }
        if (S_ISREG(status.st_mode)) {
            tables.push_back({name, static_cast<long long>(status.st_size),
                              nanoseconds(status.st_mtim),
                              static_cast<unsigned long long>(status.st_ino)});
        }
    }
    return tables;
}

std::string OutsideChange::text() const {
    return table + " was " + how + " outside the league since carry " + std::to_string(since);
}

std::vector<OutsideChange> outsideChanges(const Record& record, int live) {
    std::vector<OutsideChange> changes;
    // A record without fingerprints, of an earlier making, says nothing of the tables.
    if (record.tables.empty()) {
        return changes;
    }
    auto say = [&](const std::string& name, const char* how) {
        changes.push_back({names::dataPath(name), how, record.id});
    };
    Result<std::vector<Fingerprint>> now = fingerprintsOf(live, names::dataLink);
    if (!now) {
        return changes;
    }
    for (const Fingerprint& then : record.tables) {
        auto found = std::ranges::find(*now, then.name, &Fingerprint::name);
        if (found == now->end()) {
            struct stat status {};
            bool gone = fstatat(live, then.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0;
            say(then.name, gone ? "taken out" : "changed");
        } else if (*found != then) {
            say(then.name, "changed");
        }
    }
    for (const Fingerprint& table : *now) {
        if (!names::isTemporary(table.name) &&
            std::ranges::find(record.tables, table.name, &Fingerprint::name) ==
                record.tables.end()) {
            say(table.name, "added");
        }
    }
    return changes;
}

}  // namespace season
