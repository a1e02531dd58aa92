// Inside season/: the season's folders, reached by descriptor.
#include "season/folders.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "season/names.hpp"

namespace season {
namespace {

// Opens the league folder and the folders below it one step at a time, handing each on as an owned
// descriptor or as a failure that names the path. Season::open comes first, the season's folder
// may be missing after it, and the other methods then start from the two descriptors that Season
// holds. What stands at data is read as link text and parsed to a generation id, and
// openLiveTables uses that answer to choose where the live tables are.
const char* roleOf(const char* sub) {
    std::string_view name = sub;
    if (name == names::locks) {
        return "the season's locks folder";
    }
    if (name == names::sessions) {
        return "the season's sessions folder";
    }
    return "the season's pruning folder";
}

}  // namespace

// A missing season folder is no failure here: season_ stays invalid and exists() answers false.
// Any other error, such as a link in its place, is passed on.
Result<Season> Season::open() {
    Season season;
    season.league_ = files::Fd(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!season.league_.valid()) {
        return failureAt(".");
    }
    Result<files::Fd> folder =
        files::openFolder(season.league(), names::season, names::season, "the season's folder");
    if (folder) {
        season.season_ = std::move(*folder);
    } else if (folder.failure().error != ENOENT) {
        return folder.failure();
    }
    return season;
}

// Folders opened afterwards hang off season_, so this must succeed before sub() can make one in a
// new league.
Result<Done> Season::make() {
    if (exists()) {
        return Done{};
    }
    bool made = false;
    Result<files::Fd> folder = files::openOrMakeFolder(league(), names::season, names::season,
                                                       "the season's folder", made);
    if (!folder) {
        return folder.failure();
    }
    season_ = std::move(*folder);
    return Done{};
}

// `make` covers the subfolder alone: without the season's folder the answer is ENOENT either way.
Result<files::Fd> Season::sub(const char* name, bool make) const {
    std::string shown = names::seasonPath(name);
    if (!exists()) {
        return failureAt(shown, ENOENT);
    }
    if (!make) {
        return files::openFolder(folder(), name, shown, roleOf(name));
    }
    bool made = false;
    return files::openOrMakeFolder(folder(), name, shown, roleOf(name), made);
}

// With no season the failure carries ENOENT too, so readRecord can take it for a generation that
// is not there.
Result<files::Fd> Season::generation(int id) const {
    std::string shown = names::generationPath(id);
    if (!exists()) {
        return failureAt(shown, ENOENT);
    }
    return files::openFolder(folder(), names::generation(id).c_str(), shown,
                             "a generation of the season");
}

// The generation's own descriptor closes on return; the tables folder's stays open by itself.
Result<files::Fd> Season::generationData(int id) const {
    Result<files::Fd> generationFolder = generation(id);
    if (!generationFolder) {
        return generationFolder.failure();
    }
    return generationData(generationFolder->get(), id);
}

// For a caller that already holds the generation's folder; `id` only names the path in a failure.
Result<files::Fd> Season::generationData(int generationFolder, int id) {
    return files::openFolder(generationFolder, names::data, names::linkText(id),
                             "a generation's tables folder");
}

Result<DataLink> readDataLink(int league) {
    // Read once: what decides between our generation and the operator's folder is one text.
    char text[PATH_MAX];
    ssize_t n = readlinkat(league, names::dataLink, text, sizeof text);
    if (n >= 0) {
        // A text that fills the buffer may have been cut short, so it counts as foreign and is not
        // parsed.
        std::optional<int> id =
            static_cast<std::size_t>(n) < sizeof text
                ? names::idOfLink(std::string_view(text, static_cast<std::size_t>(n)))
                : std::nullopt;
        return id ? DataLink{DataLink::Kind::generation, *id} : DataLink{DataLink::Kind::foreign};
    }
    if (errno == ENOENT) {
        return DataLink{};
    }
    // EINVAL is how readlinkat says that the name exists but is no link.
    if (errno == EINVAL) {
        return DataLink{DataLink::Kind::folder};
    }
    return failureAt(names::dataLink);
}

// Unlike readDataLink, this gives one answer, nullopt, for a missing name, another's link and a
// failed read.
std::optional<int> ourLink(int dir, const char* name) {
    char text[PATH_MAX];
    ssize_t n = readlinkat(dir, name, text, sizeof text);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof text) {
        return std::nullopt;
    }
    return names::idOfLink(std::string_view(text, static_cast<std::size_t>(n)));
}

Result<files::Fd> openLiveTables(const Season& season, const DataLink& data) {
    // Opened by the id already read, not through the link again, so a link exchanged meanwhile
    // cannot change the choice.
    if (data.kind == DataLink::Kind::generation) {
        return season.generationData(data.id);
    }
    // Before the first carry data/ is the operator's, and a link of theirs is followed.
    files::Fd fd(openat(season.league(), names::dataLink, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        return failureAt(names::dataLink);
    }
    return fd;
}

}  // namespace season
