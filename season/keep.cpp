// Step 5 of a carry: every table that the carry does not replace goes into the new generation
// as it is, one more hard link to the same file (a copy where no link can be made), an
// operator's link made again; and, for a first carry from an operator's data folder elsewhere,
// copies of the replaced tables into the base generation.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "season/carry.hpp"
#include "season/linkPlace.hpp"
#include "season/names.hpp"

namespace season {
namespace {

using Change = Transaction::State::Change;

bool isChanged(const Transaction::State& state, const std::string& name) {
    return std::ranges::any_of(state.changes,
                               [&](const Change& change) { return change.name == name; });
}

// An operator's link of data/, made again in the new generation.
Result<Done> keepLink(int live, int next, const std::string& name, LinkPlace& links) {
    char text[PATH_MAX];
    ssize_t n = readlinkat(live, name.c_str(), text, sizeof text);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof text) {
        return failureAt(names::dataPath(name), n < 0 ? errno : ENAMETOOLONG);
    }
    std::optional<std::string> carried =
        links.carried(std::string(text, static_cast<std::size_t>(n)));
    if (!carried || symlinkat(carried->c_str(), next, name.c_str()) != 0) {
        return failureAt(names::dataPath(name));
    }
    return Done{};
}

}  // namespace

Result<Done> keepTheRest(Transaction::State& state) {
    int live = state.live.get();
    Result<std::vector<std::string>> entries = files::namesIn(live, names::dataLink);
    if (!entries) {
        return entries.failure();
    }
    LinkPlace links(state.data.kind == DataLink::Kind::generation);
    for (const std::string& name : *entries) {
        if (isChanged(state, name) || names::isTemporary(name)) {
            continue;
        }
        std::string shown = names::dataPath(name);
        Result<std::optional<struct stat>> status = files::statusOf(live, name.c_str(), shown);
        if (!status) {
            return status.failure();
        }
        if (!status->has_value()) {
            continue;
        }
        mode_t mode = (*status)->st_mode;
        if (S_ISREG(mode)) {
            Result<files::Placement> placed = files::linkElseCopy(
                live, name.c_str(), state.next.get(), name.c_str(), mode & 0777, shown);
            if (!placed) {
                return placed.failure();
            }
        } else if (S_ISLNK(mode)) {
            if (Result<Done> kept = keepLink(live, state.next.get(), name, links); !kept) {
                return kept;
            }
        } else {
            return failureBecause(
                shown, shown + " is " + files::kindOf(mode) + ", which a carry cannot keep");
        }
    }
    return Done{};
}

Result<Done> copyIntoBase(Transaction::State& state) {
    int base = *state.intent.base;
    Result<files::Fd> folder = state.held.season.generation(base);
    if (!folder) {
        return folder.failure();
    }
    Result<files::Fd> data = files::makeFolder(folder->get(), names::data, names::linkText(base));
    if (!data) {
        return data.failure();
    }
    for (const Change& change : state.changes) {
        int live = state.live.get();
        struct stat status {};
        if (fstatat(live, change.name.c_str(), &status, 0) != 0) {
            continue;
        }
        Result<Done> copied =
            files::copyFile(live, change.name.c_str(), data->get(), change.name.c_str(),
                            status.st_mode & 0777, names::dataPath(change.name));
        if (!copied) {
            return copied;
        }
    }
    return files::sync(data->get(), names::linkText(base));
}

}  // namespace season
