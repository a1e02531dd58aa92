// The history of carries: each generation kept beside the current one holds the tables that the
// carry after it replaced, so listing the carries is reading their records, and putting one back
// is a new carry of the tables from the generation before it.
#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "season/layout.hpp"
#include "season/season.hpp"

namespace season {
namespace {

using layout::League;

// The carries whose earlier generation is still kept, oldest first.
std::vector<Carry> keptCarries(int league) {
    std::optional<int> current = layout::currentGeneration(league);
    std::vector<int> ids = layout::generations(league);
    std::vector<Carry> carries;
    for (int id : ids) {
        if (current && id > *current) {
            continue;
        }
        std::optional<layout::Record> record = layout::readRecord(league, id);
        if (!record || !layout::exists(league, layout::generationData(record->from).c_str())) {
            continue;
        }
        carries.push_back({id, record->time, record->user, record->tables, record->restored});
    }
    return carries;
}

CarryResult failedWith(Failure failure) {
    CarryResult result;
    result.failure = std::move(failure);
    return result;
}

CarryResult restoreLocked(League& league, int id, const std::string& user) {
    if (std::optional<Failure> failure = layout::recoverLocked(league)) {
        return failedWith(*failure);
    }
    int fd = league.fd.get();
    bool kept = false;
    for (const Carry& carry : keptCarries(fd)) {
        kept = kept || carry.id == id;
    }
    std::optional<layout::Record> record = layout::readRecord(fd, id);
    if (!kept || !record) {
        Failure failure;
        failure.path = layout::generationPath(id);
        failure.reason = "it is not among the carries that this league keeps";
        return failedWith(failure);
    }
    // A table that the generation before did not hold leaves data/ again.
    std::vector<std::string> tables;
    std::vector<Change> changes;
    tables.reserve(record->tables.size());
    for (const std::string& name : record->tables) {
        std::string earlier = layout::generationData(record->from) + "/" + name;
        tables.push_back("data/" + name);
        changes.push_back(
            {tables.back().c_str(), layout::exists(fd, earlier.c_str()) ? earlier : std::string()});
    }
    return layout::carryLocked(league, changes, user, id);
}

}  // namespace

History history(const char* folder) {
    History found;
    try {
        Failure failure;
        std::optional<League> league = layout::openLeague(folder, failure);
        if (!league) {
            found.failure = failure;
            return found;
        }
        if (!layout::exists(league->fd.get(), layout::seasonFolder)) {
            return found;
        }
        std::optional<layout::CarryLock> lock = layout::CarryLock::take(league->fd.get(), failure);
        if (!lock) {
            found.failure = failure;
            return found;
        }
        found.carries = keptCarries(league->fd.get());
    } catch (const std::bad_alloc&) {
        found.carries.clear();
        found.failure = layout::failureAt(folder, ENOMEM);
    }
    return found;
}

CarryResult restore(int id, const std::string& user, const char* folder) {
    try {
        Failure failure;
        std::optional<League> league = layout::openLeague(folder, failure);
        if (!league) {
            return failedWith(failure);
        }
        std::optional<layout::CarryLock> lock = layout::CarryLock::take(league->fd.get(), failure);
        if (!lock) {
            return failedWith(failure);
        }
        return restoreLocked(*league, id, user);
    } catch (const std::bad_alloc&) {
        return failedWith(layout::failureAt(folder, ENOMEM));
    }
}

}  // namespace season
