// A season that is not what the season made: links planted in place of its folders and of a
// generation, a FIFO as a lock file, a killed writer's temporary in data/, a folder that no
// carry made, a league folder that cannot be written. league refuses what it did not make,
// naming it, never hangs, and makes, changes or removes nothing outside the league folder.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

namespace fs = std::filesystem;
using seasonCase::describe;
using seasonCase::visit;

void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Everything under `folder`, by path: a file's bytes, or what else stands there.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::string path = fs::relative(it->path(), folder).string();
        found[path] = it->is_regular_file() ? seasonCase::fileText(it->path()).value_or("")
                      : it->is_directory()  ? "<folder>"
                                            : "<other>";
    }
    return found;
}

// A folder outside the league, beside it in the scratch directory, that a planted link leads to:
// a date-named folder with a photo, a locks folder, and a generation's tables of its own.
fs::path victimOf(const fs::path& league) {
    return league.parent_path() / "victim";
}

void makeVictim(const fs::path& league) {
    fs::path victim = victimOf(league);
    writeText(victim / "20240101/photo", "kept\n");
    fs::create_directories(victim / "locks");
    writeText(victim / "data/Plantillas.txt", "09-009-Elsewhere-1-1\n");
}

struct Planted {
    const char* name;
    // What is planted in the league folder (data/ holds the small league).
    void (*plant)(const fs::path& league);
    std::string keys;
    std::vector<std::string> arguments;
    // Said on standard error, in this order, and nothing else.
    std::vector<std::string> err;
    int exitStatus;
    // Whether data/ afterwards holds the session's carry.
    bool carried;
};

class PlantedTest : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedTest, IsRefusedAndNothingOutsideTheLeagueChanges) {
    const Planted& c = GetParam();
    harness::Setup setup = visit(c.keys, c.arguments);
    setup.timeoutSeconds = 10;
    harness::League league(setup);
    fs::path root = league.path();
    makeVictim(root);
    c.plant(root);
    std::map<std::string, std::string> victim = contentsOf(victimOf(root));
    harness::Files before = league.run(visit("", {"--help"})).data;

    harness::Result r = league.run(setup);
    EXPECT_FALSE(r.timedOut) << describe(r);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << describe(r);
    std::string err;
    for (const std::string& line : c.err) {
        err += "league: " + line + "\n";
    }
    EXPECT_EQ(r.err, err);
    EXPECT_EQ(contentsOf(victimOf(root)), victim);
    if (c.carried) {
        EXPECT_EQ(r.data.at("Jugadores_Plantillas.txt"), "01-001\n03-002\n04-002\n");
    } else {
        EXPECT_EQ(r.data, before);
    }
}

std::string linkedSeason(const char* what) {
    return std::string(what) + " is a symbolic link, not the season's folder; nothing was changed";
}

const Planted planted[] = {
    {"ASeasonLinkedOutside",
     [](const fs::path& league) { fs::create_directory_symlink("../victim", league / ".season"); },
     seasonCase::bramBuysDev(),
     {"--persist"},
     {linkedSeason(".season"), linkedSeason(".season")},
     1,
     false},
    {"ASeasonLinkedOutsideWithoutOptions",
     [](const fs::path& league) { fs::create_directory_symlink("../victim", league / ".season"); },
     cases::cass("6\n"),
     {},
     {linkedSeason(".season"), linkedSeason(".season")},
     1,
     false},
    {"ALocksFolderLinkedOutside",
     [](const fs::path& league) {
         fs::create_directory(league / ".season");
         fs::create_directory_symlink("../../victim/locks", league / ".season/locks");
     },
     seasonCase::bramBuysDev(),
     {"--persist"},
     {".season/locks is a symbolic link, not the season's locks folder; nothing was changed",
      ".season/locks is a symbolic link, not the season's locks folder; nothing was changed"},
     1,
     false},
    {"ASessionsFolderLinkedOutside",
     [](const fs::path& league) {
         fs::create_directory(league / ".season");
         fs::create_directory_symlink("../../victim", league / ".season/sessions");
     },
     "",
     {"--history"},
     {".season/sessions is a symbolic link, not the season's sessions folder; nothing was "
      "changed"},
     1,
     false},
    // A name that a generation could have: its id is taken, and the link is never followed.
    {"AGenerationNameLinkedOutside",
     [](const fs::path& league) {
         fs::create_directory(league / ".season");
         fs::create_directory_symlink("../../victim", league / ".season/000001");
     },
     seasonCase::bramBuysDev(),
     {"--persist"},
     {},
     0,
     true},
    {"TheCurrentGenerationLinkedOutside",
     [](const fs::path& league) {
         fs::create_directory(league / ".season");
         fs::create_directory_symlink("../../victim", league / ".season/000001");
         fs::rename(league / "data", league / "kept");
         fs::create_directory_symlink(".season/000001/data", league / "data");
     },
     "",
     {"--history"},
     {".season/000001 is a symbolic link, not a generation of the season; nothing was changed"},
     1,
     false},
    {"AFifoAsTheCarryLock",
     [](const fs::path& league) {
         fs::create_directories(league / ".season/locks");
         mkfifo((league / ".season/locks/carry.lock").c_str(), 0600);
     },
     cases::cass("6\n"),
     {},
     {".season/locks/carry.lock is a FIFO, not a lock file; nothing was changed"},
     1,
     false},
    {"AFifoAsTheUsersLock",
     [](const fs::path& league) {
         fs::create_directories(league / ".season/locks");
         mkfifo((league / ".season/locks/users.lock").c_str(), 0600);
     },
     seasonCase::bramBuysDev(),
     {"--persist"},
     {".season/locks/users.lock is a FIFO, not a lock file; nothing was changed"},
     1,
     false},
    {"ALinkAsTheUsersLock",
     [](const fs::path& league) {
         fs::create_directories(league / ".season/locks");
         fs::create_symlink("../../../victim/planted.lock", league / ".season/locks/users.lock");
     },
     seasonCase::bramBuysDev(),
     {"--persist"},
     {".season/locks/users.lock is a symbolic link, not a lock file; nothing was changed"},
     1,
     false},
    // Bram's session file.
    {"AFifoAsASessionFile",
     [](const fs::path& league) {
         fs::create_directories(league / ".season/sessions");
         mkfifo((league / ".season/sessions/6272616d.session").c_str(), 0600);
     },
     seasonCase::bramBuysDev(),
     {"--persist"},
     {".season/sessions/6272616d.session is a FIFO, not a session file; nothing was changed"},
     1,
     false},
    {"ANextLinkThatNoCarryMade",
     [](const fs::path& league) {
         fs::create_directory(league / ".season");
         fs::create_directory_symlink("victim", league / ".data.new");
     },
     seasonCase::bramBuysDev(),
     {"--persist"},
     {"cannot save data/Plantillas.txt: .data.new is a symbolic link that no carry made; "
      "nothing was changed",
      "cannot save data/Jugadores_Plantillas.txt: .data.new is a symbolic link that no carry "
      "made; nothing was changed"},
     1,
     false},
};

INSTANTIATE_TEST_SUITE_P(Plants, PlantedTest, ::testing::ValuesIn(planted),
                         [](const auto& info) { return std::string(info.param.name); });

// A killed writer's temporary beside a table, which holds what the table held (here every
// password): the next start removes it, and no carry ever takes it into a generation.
TEST(LeftoverTest, AKilledWritersTemporaryInDataIsRemovedAndNeverCarried) {
    harness::League league(visit(""));
    ASSERT_EQ(league.run(visit(seasonCase::bramBuysDev())).exitStatus, 0);
    writeText(fs::path(league.path()) / "data/.Usuarios.txt.Ab12Cd", cases::users);
    writeText(fs::path(league.path()) / "data/.Usuarios.txt.Xy34Ef", cases::users);
    harness::Result r = league.run(visit(seasonCase::albaBuysBen()));
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    for (const auto& entry : fs::recursive_directory_iterator(league.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".Usuarios.txt."))
            << entry.path();
    }
}

// A read-only league folder in which only sessions without --persist ran (a locks folder and
// no carry lock), and one that has carried, with its carry lock or without: the commands that
// only read work without taking a lock.
struct ReadOnly {
    const char* name;
    bool carried;
    bool carryLock;
};

class ReadOnlyTest : public ::testing::TestWithParam<ReadOnly> {};

TEST_P(ReadOnlyTest, TheHistoryIsReadWithoutALock) {
    if (!seasonCase::namespacesWork()) {
        GTEST_SKIP() << "no user and mount namespaces here, so no read-only mount";
    }
    const ReadOnly& c = GetParam();
    harness::League league(visit(""));
    if (c.carried) {
        ASSERT_EQ(league.run(visit(seasonCase::bramBuysDev())).exitStatus, 0);
    } else {
        fs::create_directories(fs::path(league.path()) / ".season/locks");
    }
    if (!c.carryLock) {
        fs::remove(fs::path(league.path()) / ".season/locks/carry.lock");
    }
    harness::Setup history = visit("", {"--history"});
    history.wrapper = {
        "unshare", "-rm", "sh", "-c",
        R"(mount --bind . . && mount -o remount,bind,ro . && cd "$PWD" && exec "$0" "$@")"};
    harness::Result r = league.run(history);
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    if (c.carried) {
        EXPECT_NE(r.out.find("  bram  Jugadores_Plantillas.txt\n"), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(r.out, "No carry is kept in this league.\n");
    }
}

const ReadOnly readOnlyLeagues[] = {
    {"NeverCarried", false, false},
    {"CarriedWithoutItsCarryLock", true, false},
    {"CarriedWithItsCarryLock", true, true},
};

INSTANTIATE_TEST_SUITE_P(Leagues, ReadOnlyTest, ::testing::ValuesIn(readOnlyLeagues),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
