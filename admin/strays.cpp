// The entries of data/ that are none of the league's tables.
#include "admin/strays.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "admin/text.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/atomicFile.hpp"

namespace admin {
namespace {

constexpr std::string_view folder = "data/";

// The file name of the table at `path` in data/ ("Usuarios.txt").
std::string_view nameOf(const char* path) {
    return std::string_view(path).substr(folder.size());
}

// The league's table whose file is `name` in data/, or null: the six, and a scored league's.
const char* tableNamed(std::string_view name) {
    for (const char* path : leagueFiles::leagueTables) {
        if (nameOf(path) == name) {
            return path;
        }
    }
    return nullptr;
}

// The table whose writer's temporary `name` is (.NAME.XXXXXX, as table::AtomicFile makes it),
// or null.
const char* temporaryOf(std::string_view name) {
    if (name.size() < 8 || name.front() != '.' || name[name.size() - 7] != '.') {
        return nullptr;
    }
    return tableNamed(name.substr(1, name.size() - 8));
}

struct DirCloser {
    void operator()(DIR* listing) const { closedir(listing); }
};

// The names in the folder `listing`, sorted; false, errno telling why, when a read fails.
bool namesIn(DIR* listing, std::vector<std::string>& names) {
    errno = 0;
    while (dirent* entry = readdir(listing)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
        errno = 0;
    }
    std::sort(names.begin(), names.end());
    return errno == 0;
}

void reportEntry(int dir, const std::string& name, Report& report) {
    if (tableNamed(name) != nullptr) {
        return;
    }
    std::string path = std::string(folder) + escaped(name);
    struct stat status = {};
    const char* table = temporaryOf(name);
    bool temporary = table != nullptr &&
                     fstatat(dir, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISREG(status.st_mode);
    if (!temporary) {
        report.add(path.c_str(), 0, Severity::warning, Kind::stray,
                   "not a table of the league; league never reads it");
    } else if (table::isAbandoned(dir, name.c_str())) {
        // A writer at work holds its temporary locked; one that nobody holds lost its writer.
        bool users = std::strcmp(table, leagueFiles::users) == 0;
        report.add(path.c_str(), 0, Severity::warning, Kind::stray,
                   std::string("a temporary file that a killed writer left") +
                       (users ? "; it may hold the table's passwords" : "") + ": remove it");
    }
}

}  // namespace

void reportStrays(Report& report) {
    std::unique_ptr<DIR, DirCloser> listing(opendir("data"));
    if (!listing) {
        // No folder to list: every table is reported as one that cannot be read.
        return;
    }
    std::vector<std::string> names;
    if (!namesIn(listing.get(), names)) {
        report.add("data", 0, Severity::error, Kind::stray,
                   std::string("cannot list the folder: ") + std::strerror(errno));
        return;
    }
    for (const std::string& name : names) {
        reportEntry(dirfd(listing.get()), name, report);
    }
}

}  // namespace admin
