// league-admin init: a new league folder. The tables are written with the store's atomic file,
// and a folder that holds any of them is never touched.
#include "admin/init.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "admin/demoLeague.hpp"
#include "admin/tables.hpp"
#include "console/commandLine.hpp"
#include "season/season.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/atomicFile.hpp"

namespace admin {
namespace {

// The configuration of a new league, by position: the most rosters a participant may own, the
// funds of a new roster, and a third entry that the program reads and does nothing with.
constexpr std::string_view defaultConfig = "maxRosters-3\nstartFunds-500\nsquadSize-11\n";

std::string_view demoText(std::string_view path) {
    std::string_view name = path.substr(path.rfind('/') + 1);
    for (const demoLeague::Table& table : demoLeague::tables) {
        if (name == table.name) {
            return table.text;
        }
    }
    return {};
}

std::string_view newText(std::string_view path, bool demo) {
    if (demo) {
        return demoText(path);
    }
    return path == leagueFiles::configs ? defaultConfig : std::string_view{};
}

// What init has made so far, removed again, last first, unless the league is kept.
class Made {
  public:
    Made() = default;
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    ~Made() {
        for (auto entry = made_.rbegin(); !kept_ && entry != made_.rend(); ++entry) {
            entry->folder ? rmdir(entry->path.c_str()) : unlink(entry->path.c_str());
        }
    }

    void file(const std::string& path) { made_.push_back({path, false}); }
    void folder(const std::string& path) { made_.push_back({path, true}); }
    void keep() { kept_ = true; }

  private:
    struct Entry {
        std::string path;
        bool folder;
    };
    std::vector<Entry> made_;
    bool kept_ = false;
};

void report(const std::string& what, const std::string& path) {
    std::fprintf(stderr, "league-admin: %s %s: %s; nothing was made\n", what.c_str(), path.c_str(),
                 std::strerror(errno));
}

// Makes `path` as a folder unless it is one already; `shown` names it in a report, and the
// removal of what init made finds it at `kept`.
bool makeFolder(const std::string& path, const std::string& shown, const std::string& kept,
                Made& made) {
    if (mkdir(path.c_str(), 0777) == 0) {
        made.folder(kept);
        return true;
    }
    struct stat status = {};
    if (errno == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        return true;
    }
    if (errno == EEXIST) {
        errno = ENOTDIR;
    }
    report("cannot make the folder", shown);
    return false;
}

// The first of the league's files that stands in the folder already, or that cannot be looked
// for; empty when there is none.
std::string firstPresent(const std::string& prefix) {
    std::vector<const char*> files(std::begin(leagueFiles::dataTables),
                                   std::end(leagueFiles::dataTables));
    files.insert(files.end(), std::begin(leagueFiles::outputTables),
                 std::end(leagueFiles::outputTables));
    for (const char* file : files) {
        struct stat status = {};
        if (lstat((prefix + file).c_str(), &status) == 0 || errno != ENOENT) {
            return file;
        }
    }
    return "";
}

bool writeTable(const std::string& path, std::string_view text, mode_t mode) {
    table::AtomicFile file;
    return file.open(path.c_str(), mode) && file.write(text.data(), text.size()) && file.commit();
}

void tellWhatIsNext(const std::string& shown, bool demo) {
    std::string where = shown == "." ? "" : " -C " + shown;
    if (demo) {
        std::printf("The demo league is in %s; 'league-admin%s user list' shows its users.\n",
                    shown.c_str(), where.c_str());
    } else {
        std::printf(
            "A new league is in %s, with no users yet. Add the first one with:\n"
            "  league-admin%s user add NAME USERNAME participante\n",
            shown.c_str(), where.c_str());
    }
}

}  // namespace

int init(const char* folder, bool demo) {
    std::string shown = folder;
    std::string prefix = shown == "." ? "" : shown + (shown.ends_with('/') ? "" : "/");
    Made made;
    if (!prefix.empty()) {
        // Removed again from inside the folder, should init fail.
        std::error_code error;
        std::string absolute = std::filesystem::absolute(shown, error).string();
        if (!makeFolder(shown, shown, absolute, made) ||
            !console::enterLeagueFolder("league-admin", shown.c_str())) {
            return 1;
        }
    }
    // A folder that a carry of league --persist left unfinished is made whole before it is
    // looked at.
    if (!recoverLeague()) {
        return 1;
    }
    std::string present = firstPresent("");
    if (!present.empty()) {
        std::fprintf(stderr,
                     "league-admin: %s already holds a league (%s is there); nothing was "
                     "changed\n",
                     shown == "." ? "this folder" : shown.c_str(), present.c_str());
        return 1;
    }
    if (!makeFolder("data", prefix + "data", "data", made) ||
        !makeFolder("outputfiles", prefix + "outputfiles", "outputfiles", made)) {
        return 1;
    }
    for (const char* table : leagueFiles::dataTables) {
        // The users table holds the passwords as typed: it is its owner's alone.
        mode_t mode = table == std::string_view(leagueFiles::users) ? 0600 : table::newFileMode();
        if (!writeTable(table, newText(table, demo), mode)) {
            report("cannot write", prefix + table);
            return 1;
        }
        made.file(table);
    }
    // The league keeps a history of its changes from the start.
    struct stat status = {};
    bool hadSeason = lstat(".season", &status) == 0;
    if (season::Result<season::Done> seasoned = season::makeSeasonLeague(); !seasoned) {
        if (!hadSeason) {
            std::error_code error;
            std::filesystem::remove_all(".season", error);
        }
        std::fprintf(stderr, "league-admin: cannot make the season of %s: %s; nothing was made\n",
                     shown.c_str(), seasoned.failure().text().c_str());
        return 1;
    }
    made.keep();
    tellWhatIsNext(shown, demo);
    return 0;
}

}  // namespace admin
