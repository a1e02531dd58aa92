// The history of carries and the restore of a point in it; the history's length. Each kept
// generation holds the tables that the carry after it replaced, as they were: the league right
// before carry ID is, table by table, the version that the first carry from ID on that replaced
// it found, or the table as it is now when none did.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "season/carry.hpp"
#include "season/names.hpp"
#include "season/season.hpp"
#include "season/settings.hpp"

namespace season {
namespace {

// A table as the restore puts it back: from the generation `from` holds (absent there: taken
// out).
struct Version {
    std::string name;
    int from = 0;
    bool present = false;
};

struct RestorePlan {
    // In the order the carries named them.
    std::vector<Version> tables;
    // The folders the versions are copied from, open for the whole restore.
    std::map<int, files::Fd> folders;
    RestoreInfo info;
};

Result<RestorePlan> planRestore(const Season& season, int id) {
    Result<std::vector<Record>> carries = keptCarries(season);
    if (!carries) {
        return carries.failure();
    }
    auto first = std::ranges::find(*carries, id, &Record::id);
    if (first == carries->end()) {
        return failureBecause("", "it is not among the carries that this league keeps");
    }
    // One point in time needs every carry from `id` on, each made from the one before it, the
    // last the current generation.
    Result<DataLink> data = readDataLink(season.league());
    if (!data) {
        return data.failure();
    }
    for (auto carry = first; carry != carries->end(); ++carry) {
        auto next = std::next(carry);
        if ((next == carries->end() && carry->id != data->id) ||
            (next != carries->end() && next->from != carry->id)) {
            return failureBecause(names::generationPath(carry->id),
                                  "the history after carry " + std::to_string(carry->id) +
                                      " is not whole, so no point before it can be put back");
        }
    }
    RestorePlan plan;
    plan.info.restores = id;
    for (auto carry = first; carry != carries->end(); ++carry) {
        plan.info.undoes.push_back(carry->id);
        Result<files::Fd> folder = season.generationData(carry->from);
        if (!folder) {
            return folder.failure();
        }
        for (const std::string& name : carry->replaced) {
            if (std::ranges::find(plan.tables, name, &Version::name) != plan.tables.end()) {
                continue;
            }
            std::string shown = names::linkText(carry->from) + "/" + name;
            Result<std::optional<struct stat>> there =
                files::statusOf(folder->get(), name.c_str(), shown);
            if (!there) {
                return there.failure();
            }
            plan.tables.push_back({name, carry->from, there->has_value()});
        }
        plan.folders[carry->from] = std::move(*folder);
    }
    return plan;
}

// The restore's work: each table a copy of its version, never a link into the history.
Result<Done> putBack(const RestorePlan& plan, Transaction& transaction) {
    for (const Version& version : plan.tables) {
        const std::string& name = version.name;
        if (!version.present) {
            transaction.remove(name);
            continue;
        }
        std::string target = transaction.replacement(name);
        Result<Done> copied =
            files::copyFile(plan.folders.at(version.from).get(), name.c_str(), AT_FDCWD,
                            target.c_str(), 0600, names::dataPath(name));
        if (!copied) {
            return copied;
        }
    }
    return Done{};
}

}  // namespace

Result<std::vector<Record>> history() {
    return withCarryLock<std::vector<Record>>(Access::look,
                                              [](Held& held) { return keptCarries(held.season); });
}

Result<CarryOutcome> restore(int id, const Author& author) {
    return withCarryLock<CarryOutcome>(Access::change, [&](Held& held) -> Result<CarryOutcome> {
        if (Result<Recovery> recovered = recoverLocked(held); !recovered) {
            return recovered.failure();
        }
        Result<RestorePlan> plan = planRestore(held.season, id);
        if (!plan) {
            return plan.failure();
        }
        Work work = [&](Transaction& transaction) { return putBack(*plan, transaction); };
        return transactLocked(held, author, Mode::inSeason, work, plan->info);
    });
}

Result<int> historyLength() {
    Result<Season> season = Season::open();
    if (!season) {
        return season.failure();
    }
    Result<Settings> settings = readSettings(*season);
    return settings ? Result<int>(settings->history) : Result<int>(settings.failure());
}

Result<std::vector<std::string>> setHistoryLength(int carries) {
    return withCarryLock<std::vector<std::string>>(
        Access::change, [&](Held& held) -> Result<std::vector<std::string>> {
            if (Result<Recovery> recovered = recoverLocked(held); !recovered) {
                return recovered.failure();
            }
            Result<Settings> settings = readSettings(held.season);
            if (!settings) {
                return settings.failure();
            }
            settings->history = std::max(carries, 1);
            if (Result<Done> written = writeSettings(held.season, *settings, true); !written) {
                return written.failure();
            }
            std::vector<std::string> warnings;
            prune(held.season, settings->history, warnings);
            return warnings;
        });
}

Result<bool> isSeasonLeague() {
    Result<Season> season = Season::open();
    if (!season) {
        return season.failure();
    }
    Result<DataLink> data = readDataLink(season->league());
    if (!data) {
        return data.failure();
    }
    if (data->kind == DataLink::Kind::generation) {
        return true;
    }
    if (!season->exists()) {
        return false;
    }
    Result<std::optional<struct stat>> settings =
        files::statusOf(season->folder(), names::settings, names::seasonPath(names::settings));
    return settings ? Result<bool>(settings->has_value()) : Result<bool>(settings.failure());
}

Result<Done> makeSeasonLeague() {
    return withCarryLock<Done>(
        Access::change, [](Held& held) { return writeSettings(held.season, Settings{}, false); });
}

}  // namespace season
