// league-admin init: a new league folder, made and entered first, then filled from inside. The
// tables are written with the store's atomic file, and a folder that holds any of them is never
// touched.
#include "admin/init.hpp"

#include <fcntl.h>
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
#include "admin/recovery.hpp"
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

// What init has made so far, removed again, last first, unless the league is kept. Each entry
// is removed relative to the folder it was made in: the league folder's own entries once init
// works inside it, the league folder from the folder that init started in.
class Made {
  public:
    Made() = default;
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;
    ~Made() {
        for (auto entry = made_.rbegin(); !kept_ && entry != made_.rend(); ++entry) {
            unlinkat(entry->at, entry->path.c_str(), entry->folder ? AT_REMOVEDIR : 0);
        }
        if (origin_ >= 0) {
            close(origin_);
        }
    }

    // Holds the folder that init started in, for the removal of a league folder made there.
    bool holdOrigin() {
        origin_ = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        return origin_ >= 0;
    }
    void file(const std::string& path) { made_.push_back({AT_FDCWD, path, false}); }
    void folder(const std::string& path) { made_.push_back({AT_FDCWD, path, true}); }
    void leagueFolder(const std::string& path) { made_.push_back({origin_, path, true}); }
    void keep() { kept_ = true; }

  private:
    struct Entry {
        int at;
        std::string path;
        bool folder;
    };
    std::vector<Entry> made_;
    int origin_ = -1;
    bool kept_ = false;
};

void report(const std::string& what, const std::string& path) {
    std::fprintf(stderr, "league-admin: %s %s: %s; nothing was made\n", what.c_str(), path.c_str(),
                 std::strerror(errno));
}

// Makes `path` as a folder unless it is one already; true when it was made. `shown` is what the
// messages call it.
bool makeFolder(const std::string& path, const std::string& shown, bool& made) {
    made = mkdir(path.c_str(), 0777) == 0;
    if (made) {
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

// Makes the league folder `folder` where it is missing, and enters it.
bool enterNewLeague(const std::string& folder, Made& made) {
    bool madeIt = false;
    if (!made.holdOrigin()) {
        report("cannot make the folder", folder);
        return false;
    }
    if (!makeFolder(folder, folder, madeIt)) {
        return false;
    }
    if (madeIt) {
        made.leagueFolder(folder);
    }
    return console::enterLeagueFolder("league-admin", folder.c_str());
}

// The first of the league's files that stands in the folder already, or that cannot be looked
// for; empty when there is none.
std::string firstPresent() {
    std::vector<const char*> files(std::begin(leagueFiles::leagueTables),
                                   std::end(leagueFiles::leagueTables));
    files.insert(files.end(), std::begin(leagueFiles::outputTables),
                 std::end(leagueFiles::outputTables));
    files.push_back(leagueFiles::pointsOut);
    for (const char* file : files) {
        struct stat status = {};
        if (lstat(file, &status) == 0 || errno != ENOENT) {
            return file;
        }
    }
    return "";
}

bool writeTable(const char* path, std::string_view text, mode_t mode) {
    table::AtomicFile file;
    return file.open(path, mode) && file.write(text.data(), text.size()) && file.commit();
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
    // What the messages put before a path inside the league folder.
    std::string prefix = shown == "." ? "" : shown + (shown.ends_with('/') ? "" : "/");
    Made made;
    if (!prefix.empty() && !enterNewLeague(shown, made)) {
        return 1;
    }
    // A folder that a carry of league --persist left unfinished is made whole before it is
    // looked at.
    if (!finishEarlierCarry()) {
        return 1;
    }
    std::string present = firstPresent();
    if (!present.empty()) {
        std::fprintf(stderr,
                     "league-admin: %s already holds a league (%s is there); nothing was "
                     "changed\n",
                     shown == "." ? "this folder" : shown.c_str(), present.c_str());
        return 1;
    }
    for (const char* name : {"data", "outputfiles"}) {
        bool madeIt = false;
        if (!makeFolder(name, prefix + name, madeIt)) {
            return 1;
        }
        if (madeIt) {
            made.folder(name);
        }
    }
    // A new league is scored: its points, results and line-ups tables beside the six.
    for (const char* table : leagueFiles::leagueTables) {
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
