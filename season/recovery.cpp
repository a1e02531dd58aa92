// The recovery of a carry that a crash or a kill cut short, at every start of a program that
// uses the league: a carry that swapped data in has the move of the old data/ folder finished,
// one that did not is removed whole, so that data/ stays the league that it links to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "season/layout.hpp"
#include "season/season.hpp"

namespace season {
namespace {

using layout::League;

// The lowest base folder still waiting for its data/: a first carry that never swapped in.
std::optional<int> openBase(int league, const std::vector<int>& ids) {
    for (int id : ids) {
        if (layout::generationHas(league, id, layout::baseMark) &&
            !layout::generationHas(league, id, "data")) {
            return id;
        }
    }
    return std::nullopt;
}

// What a carry that did not finish left: every generation after the one data links to; when
// data is no link of ours, a base folder still without its data/ and everything after it; and
// anywhere, a folder that a carry began and never recorded.
std::vector<int> unfinished(int league) {
    std::optional<int> current = layout::currentGeneration(league);
    std::vector<int> ids = layout::generations(league);
    std::optional<int> open = current ? std::nullopt : openBase(league, ids);
    std::vector<int> found;
    for (int id : ids) {
        if (current && id == *current) {
            continue;
        }
        if ((current && id > *current) || (open && id >= *open) ||
            (!layout::generationHas(league, id, layout::carryRecord) &&
             !layout::generationHas(league, id, layout::baseMark))) {
            found.push_back(id);
        }
    }
    return found;
}

// A leftover .data.new: the new link of a carry that never swapped it in goes; a folder that a
// first carry's exchange put there finishes its move.
std::optional<Failure> settleNextLink(int league) {
    if (!layout::exists(league, layout::nextLink)) {
        return std::nullopt;
    }
    if (layout::linkedGeneration(league, layout::nextLink)) {
        if (unlinkat(league, layout::nextLink, 0) != 0) {
            return layout::failureAt(layout::nextLink);
        }
        return std::nullopt;
    }
    std::optional<int> current = layout::currentGeneration(league);
    std::optional<layout::Record> record =
        current ? layout::readRecord(league, *current) : std::nullopt;
    if (!record || !layout::generationHas(league, record->from, layout::baseMark) ||
        layout::generationHas(league, record->from, "data")) {
        return layout::failureBecause(layout::nextLink,
                                      "left by an earlier carry in no state it knows");
    }
    return layout::moveAside(league, record->from);
}

}  // namespace

namespace layout {

// After a first carry's exchange, what stood at data (now at .data.new) goes into its base
// generation: a folder by rename, another's link as a link to the same place.
std::optional<Failure> moveAside(int league, int baseId) {
    std::string target = layout::generationData(baseId);
    struct stat info {};
    if (fstatat(league, layout::nextLink, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? std::nullopt : std::optional(layout::failureAt(layout::nextLink));
    }
    if (S_ISLNK(info.st_mode)) {
        std::optional<std::string> text = layout::linkText(league, layout::nextLink);
        if (text && !text->starts_with("/")) {
            text = "../../" + *text;
        }
        if (!text || (symlinkat(text->c_str(), league, target.c_str()) != 0 && errno != EEXIST) ||
            unlinkat(league, layout::nextLink, 0) != 0) {
            return layout::failureAt(layout::nextLink);
        }
    } else if (renameat(league, layout::nextLink, league, target.c_str()) != 0) {
        return layout::failureAt(layout::nextLink);
    }
    if (!layout::syncFolder(league, layout::generationPath(baseId).c_str()) ||
        !layout::syncFolder(league, ".")) {
        return layout::failureAt(target);
    }
    return std::nullopt;
}

std::optional<Failure> recoverLocked(League& league) {
    int fd = league.fd.get();
    if (std::optional<Failure> failure = settleNextLink(fd)) {
        return failure;
    }
    std::vector<int> leftovers = unfinished(fd);
    for (int id : leftovers) {
        if (!removeTree(fd, generationPath(id).c_str())) {
            return failureAt(generationPath(id));
        }
    }
    if (!leftovers.empty() && !syncFolder(fd, seasonFolder)) {
        return failureAt(seasonFolder);
    }
    return std::nullopt;
}

}  // namespace layout

std::optional<Failure> recover(const char* folder) try {
    Failure failure;
    std::optional<League> league = layout::openLeague(folder, failure);
    if (!league) {
        return failure;
    }
    if (!layout::exists(league->fd.get(), layout::seasonFolder)) {
        return std::nullopt;
    }
    std::optional<layout::CarryLock> lock = layout::CarryLock::take(league->fd.get(), failure);
    if (!lock) {
        return failure;
    }
    return layout::recoverLocked(*league);
} catch (const std::bad_alloc&) {
    return layout::failureAt(folder, ENOMEM);
}

std::optional<std::string> pendingCarry(const char* folder) try {
    Failure failure;
    std::optional<League> league = layout::openLeague(folder, failure);
    if (!league || !layout::exists(league->fd.get(), layout::seasonFolder)) {
        return std::nullopt;
    }
    // Held, it keeps a carry still under way from being taken for an unfinished one; where no
    // lock can be taken (a league folder that cannot be written) the look goes on without it.
    std::optional<layout::CarryLock> lock = layout::CarryLock::take(league->fd.get(), failure);
    if (layout::exists(league->fd.get(), layout::nextLink)) {
        return std::string(layout::nextLink);
    }
    std::vector<int> leftovers = unfinished(league->fd.get());
    if (!leftovers.empty()) {
        return layout::generationPath(leftovers.front());
    }
    return std::nullopt;
} catch (const std::bad_alloc&) {
    return std::nullopt;
}

}  // namespace season
