// The history's length: which carries are kept, and how the oldest are let go. A generation
// leaves the history in one rename, into .season/pruning, before it is removed: a kill in the
// middle of the removal leaves nothing that the history lists or a restore reads, and every
// start removes what pruning/ holds.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "season/carry.hpp"
#include "season/names.hpp"

namespace season {
namespace {

std::string pruningPath(const std::string& name = "") {
    std::string path = names::seasonPath(names::pruning);
    return name.empty() ? path : path + "/" + name;
}

// The generations of .season that are folders of their own, by id.
Result<std::set<int>> generationFolders(const Season& season) {
    Result<std::vector<std::string>> entries = files::namesIn(season.folder(), names::season);
    if (!entries) {
        return entries.failure();
    }
    std::set<int> ids;
    for (const std::string& entry : *entries) {
        std::optional<int> id = names::idOfName(entry);
        if (!id) {
            continue;
        }
        Result<std::optional<struct stat>> status =
            files::statusOf(season.folder(), entry.c_str(), names::seasonPath(entry));
        if (!status) {
            return status.failure();
        }
        if (status->has_value() && S_ISDIR((*status)->st_mode)) {
            ids.insert(*id);
        }
    }
    return ids;
}

}  // namespace

Result<std::vector<Record>> keptCarries(const Season& season) {
    std::vector<Record> carries;
    if (!season.exists()) {
        return carries;
    }
    Result<DataLink> data = readDataLink(season.league());
    if (!data) {
        return data.failure();
    }
    if (data->kind != DataLink::Kind::generation) {
        return carries;
    }
    Result<std::set<int>> ids = generationFolders(season);
    if (!ids) {
        return ids.failure();
    }
    for (int id : *ids) {
        if (id > data->id) {
            break;
        }
        // A generation that is not what the season made, or has no record that reads, is no
        // carry of the history; one that cannot be read fails the history.
        Result<std::optional<Record>> record = readRecord(season, id);
        if (!record && !record.failure().namesPath) {
            return record.failure();
        }
        if (record && record->has_value() && ids->contains((*record)->from)) {
            carries.push_back(std::move(**record));
        }
    }
    return carries;
}

void prune(const Season& season, int keep, std::vector<std::string>& warnings) {
    Result<std::vector<Record>> carries = keptCarries(season);
    if (!carries) {
        warnings.push_back("the history was not pruned: " + carries.failure().text());
        return;
    }
    std::size_t kept = static_cast<std::size_t>(std::max(keep, 1));
    if (carries->size() <= kept) {
        return;
    }
    Result<files::Fd> pruning = season.sub(names::pruning, true);
    if (!pruning) {
        warnings.push_back("the history was not pruned: " + pruning.failure().text());
        return;
    }
    std::vector<std::string> moved;
    for (std::size_t i = 0; i + kept < carries->size(); ++i) {
        std::string name = names::generation((*carries)[i].from);
        if (renameat(season.folder(), name.c_str(), pruning->get(), name.c_str()) != 0) {
            warnings.push_back(
                "carry " + std::to_string((*carries)[i].id) +
                " was not taken out of the history: " + failureAt(names::seasonPath(name)).text());
            break;
        }
        moved.push_back(name);
    }
    for (int folder : {season.folder(), pruning->get()}) {
        if (Result<Done> synced = files::sync(folder, pruningPath()); !synced) {
            warnings.push_back("the history's pruning was not flushed: " + synced.failure().text());
        }
    }
    for (const std::string& name : moved) {
        if (Result<Done> removed =
                files::removeTree(pruning->get(), name.c_str(), pruningPath(name));
            !removed) {
            warnings.push_back("a generation taken out of the history was not removed yet: " +
                               removed.failure().text());
        }
    }
}

Result<Done> finishPruning(const Season& season) {
    Result<std::optional<struct stat>> there =
        files::statusOf(season.folder(), names::pruning, pruningPath());
    if (!there || !there->has_value()) {
        return there ? Result<Done>(Done{}) : Result<Done>(there.failure());
    }
    Result<files::Fd> pruning = season.sub(names::pruning, false);
    if (!pruning) {
        return pruning.failure();
    }
    Result<std::vector<std::string>> entries = files::namesIn(pruning->get(), pruningPath());
    if (!entries) {
        return entries.failure();
    }
    for (const std::string& name : *entries) {
        if (Result<Done> removed =
                files::removeTree(pruning->get(), name.c_str(), pruningPath(name));
            !removed) {
            return removed;
        }
    }
    return entries->empty() ? Result<Done>(Done{}) : files::sync(pruning->get(), pruningPath());
}

}  // namespace season
