// The carry of a session's tables into data/ as one transaction. A carry writes a whole new
// generation folder beside the current one (the changed tables linked or copied in, every other
// file hard-linked), flushes it to the disk, and then swaps the data link to it with one rename:
// a reader, a crash or a full disk sees the old league or the new one, never a mix. The first
// carry meets data/ as a folder: it exchanges the folder and the link in one
// renameat2(RENAME_EXCHANGE), then moves the folder aside into the history.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "season/layout.hpp"
#include "season/season.hpp"
#include "store/table/atomicFile.hpp"

namespace season {
namespace {

using layout::Fd;
using layout::League;

// One changed table: its name in data/, its data path, and where its new contents are.
struct Planned {
    std::string name;
    std::string table;
    std::string source;
};

CarryResult failed(Failure failure) {
    CarryResult result;
    result.failure = std::move(failure);
    return result;
}

// "data/Plantillas.txt" names the table "Plantillas.txt"; a path outside data/ names none.
std::optional<std::string> tableName(const char* table) {
    std::string_view path = table;
    std::string_view folder = "data/";
    if (!path.starts_with(folder)) {
        return std::nullopt;
    }
    path.remove_prefix(folder.size());
    if (path.empty() || path == "." || path == ".." || path.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(path);
}

// Where a relative link inside the base generation points, said from the new one. Generations
// lie at one depth, so their links carry over as they are; data/ as a folder of its own (or a
// link of another making) lies elsewhere, so its relative links are made absolute.
class LinkPlace {
  public:
    LinkPlace(const League& league, bool baseIsGeneration)
        : league_(league), same_(baseIsGeneration) {}

    std::optional<std::string> carried(const std::string& text) {
        if (same_ || text.starts_with("/")) {
            return text;
        }
        if (base_.empty()) {
            std::unique_ptr<char, decltype(&std::free)> real(
                realpath((league_.path + "/data").c_str(), nullptr), &std::free);
            if (!real) {
                return std::nullopt;
            }
            base_ = real.get();
        }
        // Once swapped, data is a link and a ".." just past it climbs out of the new generation.
        // base_ is a real path, so the leading ".." are resolved here by name; a later one
        // follows the link before it, as it did before the carry.
        std::size_t climb = 0;
        while (climb < text.size()) {
            std::size_t end = text.find('/', climb);
            std::string_view part = std::string_view(text).substr(climb, end - climb);
            if (!part.empty() && part != "." && part != "..") {
                break;
            }
            climb = end == std::string::npos ? text.size() : end + 1;
        }
        return std::filesystem::path(base_ + "/" + text.substr(0, climb))
                   .lexically_normal()
                   .string() +
               text.substr(climb);
    }

  private:
    const League& league_;
    bool same_;
    std::string base_;
};

bool isChanged(const std::vector<Planned>& changed, std::string_view name) {
    return std::ranges::any_of(changed,
                               [name](const Planned& change) { return change.name == name; });
}

// Hard-links an unchanged file into the new generation: one more name for the same bytes, so
// that a carry costs what its changed tables cost. Where no link can be made, a copy does.
std::optional<Failure> keepEntry(int base, int target, const char* name, LinkPlace& links) {
    std::string shown = std::string("data/") + name;
    struct stat info {};
    if (fstatat(base, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return layout::failureAt(shown);
    }
    if (S_ISREG(info.st_mode)) {
        if (layout::linkElseCopy(base, name, target, name, info.st_mode & 07777) ==
            layout::Placement::failed) {
            return layout::failureAt(shown);
        }
        return std::nullopt;
    }
    if (S_ISLNK(info.st_mode)) {
        std::optional<std::string> text = layout::linkText(base, name);
        if (text) {
            text = links.carried(*text);
        }
        if (!text || symlinkat(text->c_str(), target, name) != 0) {
            return layout::failureAt(shown);
        }
        return std::nullopt;
    }
    return layout::failureBecause(
        shown, shown + " is neither a file nor a link, which a carry cannot keep");
}

std::optional<Failure> writeChanged(const League& league, int base, int target,
                                    const Planned& change) {
    if (change.source.empty()) {
        return std::nullopt;
    }
    struct stat info {};
    mode_t mode = fstatat(base, change.name.c_str(), &info, 0) == 0 && S_ISREG(info.st_mode)
                      ? info.st_mode & 07777
                      : table::newFileMode();
    if (!layout::placeSynced(league.fd.get(), change.source.c_str(), target, change.name.c_str(),
                             mode)) {
        return layout::failureAt(change.table);
    }
    return std::nullopt;
}

// .season/ID/data: the changed tables new, every other entry of the base as it was. A changed
// table keeps the mode of the one it replaces; where the new file has that mode already it is
// linked in, not copied, so that its bytes go to the disk once.
std::optional<Failure> buildGeneration(const League& league, int base, bool baseIsGeneration,
                                       int id, const std::vector<Planned>& changed) {
    int fd = league.fd.get();
    std::string folder = layout::generationPath(id);
    std::string data = layout::generationData(id);
    if (mkdirat(fd, folder.c_str(), 0777) != 0 || mkdirat(fd, data.c_str(), 0777) != 0) {
        return layout::failureAt(data);
    }
    Fd target(openat(fd, data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!target.valid()) {
        return layout::failureAt(data);
    }
    LinkPlace links(league, baseIsGeneration);
    {
        layout::Listing listing(base, ".");
        if (!listing.valid()) {
            return layout::failureAt(layout::dataLink);
        }
        while (const char* name = listing.next()) {
            if (isChanged(changed, name)) {
                continue;
            }
            if (std::optional<Failure> failure = keepEntry(base, target.get(), name, links)) {
                return failure;
            }
        }
    }
    for (const Planned& change : changed) {
        if (std::optional<Failure> failure = writeChanged(league, base, target.get(), change)) {
            return failure;
        }
    }
    if (fsync(target.get()) != 0) {
        return layout::failureAt(data);
    }
    return std::nullopt;
}

std::optional<Failure> recordCarry(int league, const layout::Record& record) {
    std::string folder = layout::generationPath(record.id);
    std::string path = folder + "/" + layout::carryRecord;
    if (!layout::writeSynced(league, path.c_str(), layout::formatRecord(record)) ||
        !layout::syncFolder(league, folder.c_str()) ||
        !layout::syncFolder(league, layout::seasonFolder)) {
        return layout::failureAt(path);
    }
    return std::nullopt;
}

// The folder that a first carry will move data/ into, marked as such before anything else.
std::optional<Failure> makeBase(int league, int id, int carryId) {
    std::string folder = layout::generationPath(id);
    std::string mark = folder + "/" + layout::baseMark;
    if (mkdirat(league, folder.c_str(), 0777) != 0 ||
        !layout::writeSynced(league, mark.c_str(),
                             "data/ as it stood before carry " + std::to_string(carryId) + "\n") ||
        !layout::syncFolder(league, folder.c_str())) {
        return layout::failureAt(folder);
    }
    return std::nullopt;
}

// The one step that makes a carry: data links to the new generation. A new link is renamed over
// the old one; a folder at data is exchanged with the new link instead, in one step too.
std::optional<Failure> swapIn(int league, int id, bool dataIsLink) {
    if (unlinkat(league, layout::nextLink, 0) != 0 && errno != ENOENT) {
        return layout::failureAt(layout::nextLink);
    }
    if (symlinkat(layout::generationData(id).c_str(), league, layout::nextLink) != 0) {
        return layout::failureAt(layout::nextLink);
    }
    int swapped =
        dataIsLink ? renameat(league, layout::nextLink, league, layout::dataLink)
                   : renameat2(league, layout::nextLink, league, layout::dataLink, RENAME_EXCHANGE);
    if (swapped != 0) {
        Failure failure = layout::failureAt(layout::dataLink);
        unlinkat(league, layout::nextLink, 0);
        return failure;
    }
    return std::nullopt;
}

// Keeps the current generation and the ones before the last carries; older ones go.
void prune(int league, int current) {
    std::vector<int> older;
    for (int id : layout::generations(league)) {
        if (id < current) {
            older.push_back(id);
        }
    }
    std::size_t keep = layout::keptCarries;
    if (older.size() <= keep) {
        // recordCarry has just flushed .season, and nothing here changed it since.
        return;
    }
    for (std::size_t i = 0; i + keep < older.size(); ++i) {
        layout::removeTree(league, layout::generationPath(older[i]).c_str());
    }
    layout::syncFolder(league, layout::seasonFolder);
}

CarryResult carried(int id, const std::vector<Planned>& changed) {
    CarryResult result;
    result.outcome = CarryResult::Outcome::carried;
    result.id = id;
    for (const Planned& change : changed) {
        result.tables.push_back(change.table);
    }
    return result;
}

// The changes that data/ does not already hold.
std::optional<Failure> plan(const League& league, int base, std::span<const Change> changes,
                            std::vector<Planned>& changed) {
    for (const Change& change : changes) {
        std::optional<std::string> name = tableName(change.table);
        if (!name) {
            return layout::failureBecause(change.table, "not a table of data/");
        }
        std::optional<bool> same =
            change.source.empty()
                ? std::optional(!layout::exists(base, name->c_str()))
                : layout::sameBytes(league.fd.get(), change.source.c_str(), base, name->c_str());
        if (!same) {
            return layout::failureAt(change.source);
        }
        if (!*same) {
            changed.push_back({*name, change.table, change.source});
        }
    }
    return std::nullopt;
}

CarryResult carryGuarded(League& league, std::span<const Change> changes, const std::string& user,
                         std::optional<int> restored) {
    if (std::optional<Failure> failure = layout::recoverLocked(league)) {
        return failed(*failure);
    }
    int fd = league.fd.get();
    Fd base(openat(fd, layout::dataLink, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!base.valid()) {
        return failed(layout::failureAt(layout::dataLink));
    }
    std::vector<Planned> changed;
    if (std::optional<Failure> failure = plan(league, base.get(), changes, changed)) {
        return failed(*failure);
    }
    if (changed.empty()) {
        CarryResult result;
        result.outcome = CarryResult::Outcome::unchanged;
        return result;
    }
    std::optional<int> current = layout::currentGeneration(fd);
    std::vector<int> ids = layout::generations(fd);
    int next = ids.empty() ? 0 : ids.back() + 1;
    // A first carry moves data/ aside into a base generation of its own, just before its own.
    bool first = !current.has_value();
    int baseId = first ? next++ : -1;
    int id = next;
    auto undo = [&] {
        layout::removeTree(fd, layout::generationPath(id).c_str());
        if (first) {
            layout::removeTree(fd, layout::generationPath(baseId).c_str());
        }
    };
    layout::Record record{
        id, first ? baseId : current.value_or(0), std::time(nullptr), user, {}, restored};
    for (const Planned& change : changed) {
        record.tables.push_back(change.name);
    }
    std::optional<Failure> failure;
    if (first) {
        failure = makeBase(fd, baseId, id);
    }
    if (!failure) {
        failure = buildGeneration(league, base.get(), !first, id, changed);
    }
    if (!failure) {
        failure = recordCarry(fd, record);
    }
    if (!failure) {
        failure = swapIn(fd, id, !first);
    }
    if (failure) {
        undo();
        return failed(*failure);
    }
    // data/ is the new league from here on. A move aside that fails is finished by the next
    // recovery; the league folder itself must reach the disk before the carry is reported.
    if (first) {
        layout::moveAside(fd, baseId);
    }
    if (!layout::syncFolder(fd, ".")) {
        return failed(layout::failureAt("."));
    }
    prune(fd, id);
    return carried(id, changed);
}

}  // namespace

namespace layout {

CarryResult carryLocked(League& league, std::span<const Change> changes, const std::string& user,
                        std::optional<int> restored) {
    try {
        return carryGuarded(league, changes, user, restored);
    } catch (const std::bad_alloc&) {
        return failed(failureAt(dataLink, ENOMEM));
    }
}

}  // namespace layout

CarryResult carry(std::span<const Change> changes, const std::string& user, const char* folder) {
    try {
        Failure failure;
        std::optional<League> league = layout::openLeague(folder, failure);
        if (!league) {
            return failed(failure);
        }
        std::optional<layout::CarryLock> lock = layout::CarryLock::take(league->fd.get(), failure);
        if (!lock) {
            return failed(failure);
        }
        return layout::carryLocked(*league, changes, user, std::nullopt);
    } catch (const std::bad_alloc&) {
        return failed(layout::failureAt(layout::dataLink, ENOMEM));
    }
}

}  // namespace season
