// league-admin in a league played over many runs (league --persist): a carry left unfinished is
// finished or rolled back at every start, a check names one that cannot be, and the users table
// is never changed while a session holds any table of the league.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"

namespace {

namespace fs = std::filesystem;

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A generation folder that a carry began and never recorded, with the intent that names it:
// what a carry killed early leaves.
void leaveAnUnrecordedGeneration(const std::string& league) {
    fs::create_directories(fs::path(league) / ".season/000001/data");
    writeText(fs::path(league) / ".season/intent", "carry 1\n");
}

// A carry that swapped data in and whose record is gone: recovery cannot tell what to keep of
// the generation before, so it cannot finish it.
void leaveASwappedCarryWithoutItsRecord(const std::string& league) {
    fs::path root(league);
    fs::create_directories(root / ".season/000001");
    fs::rename(root / "data", root / ".season/000001/data");
    fs::create_directory_symlink(".season/000001/data", root / "data");
    writeText(root / ".season/intent", "carry 1\n");
}

TEST(AdminSeasonTest, EveryStartRollsBackACarryLeftUnfinished) {
    for (std::vector<std::string> command :
         {std::vector<std::string>{"user", "list"}, {"check"}, {"user", "remove", "nell"}}) {
        harness::Setup setup = adminRun::setup(command);
        setup.prepare = leaveAnUnrecordedGeneration;
        setup.wrapper = {"sh", "-c",
                         "\"$0\" \"$@\" >/dev/null; test -e .season/000001 && echo left || echo "
                         "gone"};
        harness::Result result = harness::run(setup);
        EXPECT_EQ(result.out, "gone\n") << command.front() << " " << result.err;
    }
}

TEST(AdminSeasonTest, ACheckNamesACarryThatCannotBeFinished) {
    harness::Setup setup = adminRun::setup({"check"});
    setup.prepare = leaveASwappedCarryWithoutItsRecord;
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out,
              ".season/000001/carry: error: an unfinished carry of league --persist, which cannot "
              "be finished: no record of the carry that data links to\n");
    EXPECT_EQ(result.exitStatus, 1);
}

TEST(AdminSeasonTest, NoUserChangesInALeagueThatIsNotWhole) {
    harness::Setup setup =
        adminRun::setup({"user", "add", "Ivy Lark", "ivy", "cronista"}, {}, "pw6\n");
    setup.prepare = leaveASwappedCarryWithoutItsRecord;
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err,
              "league-admin: cannot finish an earlier carry: .season/000001/carry: no record of "
              "the carry that data links to\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.data, setup.data);
}

// The user commands take the users table's lock alone: a table's lock held by an operator's
// long work (flock(1) holds one the same way) keeps none of them out, and another holder of the
// users lock (a user command, a sign-in) only makes them wait for it.
struct UserCommand {
    const char* name;
    std::vector<std::string> arguments;
    std::string users;  // the table afterwards
};

class UserLockTest : public testing::TestWithParam<UserCommand> {};

TEST_P(UserLockTest, RunsBesideATableLockAndWaitsForTheUsersLock) {
    for (const char* lock : {"Plantillas.lock", "users.lock"}) {
        harness::Setup setup = adminRun::setup(GetParam().arguments, {}, "pw6\n");
        setup.prepare = [](const std::string& league) {
            fs::create_directories(fs::path(league) / ".season/locks");
        };
        std::string held = std::string(".season/locks/") + lock;
        setup.wrapper = {"sh", "-c",
                         "flock " + held +
                             " sleep 0.3 & sleep 0.1; \"$0\" \"$@\"; s=$?; wait; "
                             "exit $s"};
        harness::Result result = harness::run(setup);
        EXPECT_EQ(result.err, "") << lock;
        EXPECT_EQ(result.exitStatus, 0) << lock;
        harness::Files expected = setup.data;
        expected["Usuarios.txt"] = GetParam().users;
        EXPECT_EQ(result.data, expected) << lock;
    }
}

const UserCommand userCommands[] = {
    {"add",
     {"user", "add", "Ivy Lark", "ivy", "cronista"},
     cases::users + "06-Ivy Lark-cronista-ivy-pw6\n"},
    {"passwd",
     {"user", "passwd", "dov"},
     "01-Alba Quill-participante-alba-pw1\n02-Bram Okoro-participante-bram-pw2\n"
     "05-Nell Voss-participante-nell-pw5\n03-Cass Fenn-cronista-cass-pw3\n"
     "04-Dov Arlo-administrador-dov-pw6\n"},
    {"remove",
     {"user", "remove", "nell"},
     "01-Alba Quill-participante-alba-pw1\n02-Bram Okoro-participante-bram-pw2\n"
     "03-Cass Fenn-cronista-cass-pw3\n04-Dov Arlo-administrador-dov-pw4\n"},
};

INSTANTIATE_TEST_SUITE_P(Commands, UserLockTest, testing::ValuesIn(userCommands),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading takes no lock: a check and a list run beside a session.
TEST(AdminSeasonTest, ReadingRunsBesideASession) {
    for (std::vector<std::string> command :
         {std::vector<std::string>{"check"}, std::vector<std::string>{"user", "list"}}) {
        harness::Setup setup = adminRun::setup(command);
        setup.prepare = [](const std::string& league) {
            fs::create_directories(fs::path(league) / ".season/locks");
        };
        setup.wrapper = {"flock", "--nonblock", ".season/locks/Plantillas.lock"};
        harness::Result result = harness::run(setup);
        EXPECT_EQ(result.exitStatus, 0) << command.front() << ": " << result.err;
    }
}

// A season that is not what the season made, planted in the league folder: each command
// refuses it, naming it, never waits on it, and nothing outside the league folder changes.
struct Planted {
    const char* name;
    void (*plant)(const fs::path& league);
    std::vector<std::string> command;
    // What the command says: on standard error, or (check) in its report.
    std::string said;
    int exitStatus;
};

// Everything under `folder`, by path: a file's bytes, or what else stands there.
std::map<std::string, std::string> contentsOf(const fs::path& folder) {
    std::map<std::string, std::string> found;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::ifstream in(it->path(), std::ios::binary);
        found[fs::relative(it->path(), folder).string()] =
            it->is_regular_file() ? std::string(std::istreambuf_iterator<char>(in), {})
                                  : "<not a file>";
    }
    return found;
}

// Beside the league folder: a folder named as a generation could be, with a photo.
void plantSeasonLink(const fs::path& league) {
    fs::create_directories(league.parent_path() / "victim/20240101");
    writeText(league.parent_path() / "victim/20240101/photo", "kept\n");
    fs::create_directory_symlink("../victim", league / ".season");
}

void plantLocksLink(const fs::path& league) {
    fs::create_directories(league.parent_path() / "victim");
    fs::create_directories(league / ".season");
    fs::create_directory_symlink("../../victim", league / ".season/locks");
}

void plantFifoLock(const fs::path& league) {
    fs::create_directories(league.parent_path() / "victim");
    fs::create_directories(league / ".season/locks");
    mkfifo((league / ".season/locks/carry.lock").c_str(), 0600);
}

const std::string seasonLinked =
    ".season is a symbolic link, not the season's folder; nothing was changed";
const std::string locksLinked =
    ".season/locks is a symbolic link, not the season's locks folder; nothing was changed";
const std::string fifoLock =
    ".season/locks/carry.lock is a FIFO, not a lock file; nothing was changed";

class PlantedSeasonTest : public testing::TestWithParam<Planted> {};

TEST_P(PlantedSeasonTest, IsRefusedAndNothingOutsideTheLeagueChanges) {
    const Planted& c = GetParam();
    harness::Setup setup = adminRun::setup(c.command, {}, "pw6\n");
    setup.timeoutSeconds = 10;
    harness::League league(setup);
    fs::path root = league.path();
    c.plant(root);
    std::map<std::string, std::string> victim = contentsOf(root.parent_path() / "victim");
    harness::Result result = league.run(setup);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.err;
    EXPECT_EQ(c.command.front() == "check" ? result.out : result.err, c.said);
    EXPECT_EQ(contentsOf(root.parent_path() / "victim"), victim);
    EXPECT_EQ(result.data, setup.data);
}

const Planted plantedSeasons[] = {
    {"ListWithALinkedSeason",
     plantSeasonLink,
     {"user", "list"},
     "league-admin: " + seasonLinked + "\n",
     1},
    {"CheckWithALinkedSeason",
     plantSeasonLink,
     {"check"},
     ".season: error: " + seasonLinked + "\n",
     1},
    {"AddWithALinkedSeason",
     plantSeasonLink,
     {"user", "add", "Ivy Lark", "ivy", "cronista"},
     "league-admin: " + seasonLinked + "\n",
     1},
    {"AddWithALinkedLocksFolder",
     plantLocksLink,
     {"user", "add", "Ivy Lark", "ivy", "cronista"},
     "league-admin: " + locksLinked + "\n",
     1},
    {"CheckWithALinkedLocksFolder",
     plantLocksLink,
     {"check"},
     ".season/locks: error: " + locksLinked + "\n",
     1},
    {"CheckWithAFifoLock",
     plantFifoLock,
     {"check"},
     ".season/locks/carry.lock: error: " + fifoLock + "\n",
     1},
    {"ListWithAFifoLock", plantFifoLock, {"user", "list"}, "league-admin: " + fifoLock + "\n", 1},
    {"RemoveWithAFifoLock",
     plantFifoLock,
     {"user", "remove", "nell"},
     "league-admin: " + fifoLock + "\n",
     1},
};

INSTANTIATE_TEST_SUITE_P(Plants, PlantedSeasonTest, testing::ValuesIn(plantedSeasons),
                         [](const auto& info) { return std::string(info.param.name); });

// In a league folder that cannot be written (a read-only mount) where only sessions without
// --persist ran, the commands that only read work without a lock, and say nothing of a carry.
TEST(AdminSeasonTest, ReadingAReadOnlyLeagueNeedsNoLock) {
    if (std::system("unshare -rm true 2>/dev/null") != 0) {  // NOLINT(cert-env33-c)
        GTEST_SKIP() << "no user and mount namespaces here, so no read-only mount";
    }
    for (std::vector<std::string> command :
         {std::vector<std::string>{"check"}, std::vector<std::string>{"user", "list"}}) {
        harness::Setup setup = adminRun::setup(command);
        setup.outputfiles = harness::Folder::directory;
        setup.prepare = [](const std::string& league) {
            fs::create_directories(fs::path(league) / ".season/locks");
        };
        setup.wrapper = {
            "unshare", "-rm", "sh", "-c",
            R"(mount --bind . . && mount -o remount,bind,ro . && cd "$PWD" && exec "$0" "$@")"};
        harness::Result result = harness::run(setup);
        EXPECT_EQ(result.exitStatus, 0) << command.front() << ": " << result.err;
        EXPECT_EQ(result.err, "") << command.front();
        EXPECT_TRUE(command.front() == "check" ? result.out.empty()
                                               : result.out.starts_with("ID   USERNAME"))
            << result.out;
    }
}

// The names in data/ that are a writer's temporaries of the users table.
std::vector<std::string> usersTemporaries(const fs::path& league) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(league / "data")) {
        std::string name = entry.path().filename().string();
        if (name.find(".Usuarios.txt.") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// A user add killed while it renames the new table into place leaves its temporaries, which
// hold every password; the next start of any command removes them.
TEST(AdminSeasonTest, AKilledUserAddLeavesNoPasswordsBehindTheNextStart) {
    if (std::system("strace -qq -o /dev/null -- true 2>/dev/null") != 0) {  // NOLINT(cert-env33-c)
        GTEST_SKIP() << "strace cannot trace here";
    }
    for (std::vector<std::string> next :
         {std::vector<std::string>{"user", "list"}, std::vector<std::string>{"check"}}) {
        harness::Setup add =
            adminRun::setup({"user", "add", "Ivy Lark", "ivy", "cronista"}, {}, "pw6\n");
        harness::League league(add);
        add.wrapper = {
            "strace", "-qq", "-o", "/dev/null", "-f", "-e", "inject=rename:signal=SIGKILL:when=1",
            "--"};
        harness::Result killed = league.run(add);
        EXPECT_NE(killed.exitStatus, 0);
        EXPECT_EQ(killed.data.at("Usuarios.txt"), add.data.at("Usuarios.txt"));
        EXPECT_FALSE(usersTemporaries(league.path()).empty());

        harness::Result r = league.run(adminRun::setup(next));
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(usersTemporaries(league.path()), std::vector<std::string>{}) << next.front();
        EXPECT_EQ(r.data.at("Usuarios.txt"), add.data.at("Usuarios.txt"));
    }
}

// Runs `script` with /bin/sh in an empty scratch folder, $ADMIN and $LEAGUE naming the built
// programs.
harness::Result runScript(const std::string& script) {
    harness::Setup setup = adminRun::setup({"-c", script});
    setup.hasData = false;
    setup.program = "/bin/sh";
    setup.environment = {"ADMIN=" + adminRun::adminBinary(), "LEAGUE=" + adminRun::leagueBinary()};
    return harness::run(setup);
}

// How the history names the operator: by the account that runs the tests.
std::string operatorName() {
    const passwd* account = getpwuid(geteuid());
    return "operator " + std::string(account != nullptr ? account->pw_name : "?");
}

// In a season league (init makes one), each user command is a carry of the users table by the
// operator, named by the account that ran it; the history keeps what its setting says.
TEST(AdminSeasonTest, TheUserCommandsOfASeasonLeagueAreTheOperatorsCarries) {
    harness::Result result = runScript(
        "set -e\n"
        "\"$ADMIN\" init league >/dev/null\n"
        "cd league\n"
        "\"$ADMIN\" setting history\n"
        "printf 'k7\\n' | \"$ADMIN\" user add 'Mira C' mira participante\n"
        "printf 'k8\\n' | \"$ADMIN\" user passwd mira\n"
        "printf 'k9\\n' | \"$ADMIN\" user add 'Teo L' teo cronista\n"
        "\"$LEAGUE\" --history | cut -c 32-\n"
        "\"$ADMIN\" setting history 2\n"
        "\"$ADMIN\" setting history\n"
        "\"$LEAGUE\" --history | cut -c 1-3\n"
        "\"$ADMIN\" check --strict\n");
    std::string who = operatorName();
    std::string row = who + "  Usuarios.txt\n";
    EXPECT_EQ(result.out, "history 200\nUSER" + std::string(who.size() - 4, ' ') + "  TABLES\n" +
                              row + row + row + "history 2\nID \n 2 \n 3 \n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
}

// An import is one carry by the operator: the history lists it, and a restore undoes it with
// every carry after it.
TEST(AdminSeasonTest, AnImportIsACarryThatARestoreUndoes) {
    harness::Result result = runScript(
        "set -e\n"
        "\"$ADMIN\" init league >/dev/null\n"
        "cd league\n"
        "printf 'id,name\\n1,Lakeside\\n' | \"$ADMIN\" import teams -\n"
        "printf 'id,team,name,price\\n7,1,Ada Stone,50\\n' >f.csv\n"
        "\"$ADMIN\" import footballers f.csv\n"
        "\"$LEAGUE\" --history | cut -c 1-3,32-\n"
        "\"$LEAGUE\" --restore 1\n"
        "wc -c <data/Equipos.txt; wc -c <data/Futbolistas.txt\n"
        "\"$LEAGUE\" --restore 3 >/dev/null\n"
        "cat data/Equipos.txt data/Futbolistas.txt\n");
    std::string who = operatorName();
    EXPECT_EQ(result.out,
              "data/Equipos.txt: 1 team imported from standard input (0 replaced, 1 added)\n"
              "data/Futbolistas.txt: 1 footballer imported from f.csv (0 replaced, 1 added)\n"
              "ID USER" +
                  std::string(who.size() - 4, ' ') + "  TABLES\n 1 " + who + "  Equipos.txt\n 2 " +
                  who +
                  "  Futbolistas.txt\n"
                  "Put back data/Equipos.txt and data/Futbolistas.txt as they were before carry "
                  "1, undoing carries 1 and 2, as carry 3.\n"
                  "0\n0\n"
                  "01-Lakeside\n07-001-Ada Stone-50-0\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
}

// A live table written in place after a carry is named by every command at its start, and by
// check as a warning.
TEST(AdminSeasonTest, ATableChangedOutsideTheLeagueIsNamed) {
    harness::Result result = runScript(
        "\"$ADMIN\" init league >/dev/null\n"
        "cd league\n"
        "printf 'k7\\n' | \"$ADMIN\" user add 'Mira C' mira "
        "participante\n"
        "printf '01-Lakeside\\n' > data/Equipos.txt\n"
        "\"$ADMIN\" user list >/dev/null\n"
        "\"$ADMIN\" check; echo \"check $?\"\n"
        "\"$ADMIN\" check --strict >/dev/null; echo \"strict $?\"\n");
    EXPECT_EQ(result.out,
              "data/Equipos.txt: warning: changed outside the league since carry 1\n"
              "check 0\n"
              "strict 1\n");
    EXPECT_EQ(result.err,
              "league-admin: data/Equipos.txt was changed outside the league since carry 1\n"
              "league-admin: 0 errors and 1 warning\n"
              "league-admin: 0 errors and 1 warning\n");
}

// The setting's usage: a number of carries from 1, and a group that names its commands.
TEST(AdminSeasonTest, TheHistorySettingTakesANumberOfCarries) {
    const std::pair<std::vector<std::string>, std::string> usages[] = {
        {{"setting", "history", "0"},
         "'setting history' takes a number of carries, 1 or more, not '0'"},
        {{"setting", "history", "ten"},
         "'setting history' takes a number of carries, 1 or more, not 'ten'"},
        {{"setting", "history", "3", "4"}, "unexpected argument '4'"},
        {{"setting"}, "'setting' takes history"},
        {{"setting", "colour"}, "unknown command 'setting colour'"},
    };
    for (const auto& [command, problem] : usages) {
        harness::Result r = harness::run(adminRun::setup(command));
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_EQ(r.err, "league-admin: " + problem +
                             "; try 'league-admin --help' for more information\n");
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
