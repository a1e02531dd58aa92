// league-admin check names each entry of data/ that is none of the league's tables: a file that
// league never reads, or a killed writer's temporary, which may hold a table's lines; a writer's
// temporary while it writes, and the tables of a scored league, are no finding.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"

namespace {

namespace fs = std::filesystem;

const char* const notATable = "warning: not a table of the league; league never reads it\n";
const char* const killedWriter = "warning: a temporary file that a killed writer left";

struct StrayCase {
    const char* name;
    void (*make)(const fs::path& data);
    std::string report;
};

void PrintTo(const StrayCase& c, std::ostream* os) {
    *os << c.name;
}

void file(const fs::path& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, "01-x\n", 5), 5);
    close(fd);
}

const StrayCase strayCases[] = {
    {"AFileOfNoTable", [](const fs::path& data) { file(data / "notes.txt"); },
     std::string("data/notes.txt: ") + notATable},
    {"AFolder", [](const fs::path& data) { fs::create_directory(data / "old"); },
     std::string("data/old: ") + notATable},
    {"ALinkToNothing",
     [](const fs::path& data) { fs::create_symlink("/nonexistent/league", data / "link"); },
     std::string("data/link: ") + notATable},
    {"AKilledWritersTemporaryOfTheUsers",
     [](const fs::path& data) { file(data / ".Usuarios.txt.Ab12Cd"); },
     std::string("data/.Usuarios.txt.Ab12Cd: ") + killedWriter +
         "; it may hold the table's passwords: remove it\n"},
    {"AKilledWritersTemporaryOfTheTeams",
     [](const fs::path& data) { file(data / ".Equipos.txt.Zz09Yy"); },
     std::string("data/.Equipos.txt.Zz09Yy: ") + killedWriter + ": remove it\n"},
    {"AFifoNamedAsATemporary",
     [](const fs::path& data) { mkfifo((data / ".Usuarios.txt.Ab12Cd").c_str(), 0600); },
     std::string("data/.Usuarios.txt.Ab12Cd: ") + notATable},
    {"ANameAsATemporaryOfNoTable", [](const fs::path& data) { file(data / ".notes.txt.Ab12Cd"); },
     std::string("data/.notes.txt.Ab12Cd: ") + notATable},
    {"NamesWithControlCharactersAndBytesThatAreNotUtf8",
     [](const fs::path& data) { file(data / "odd\x1b[2J\xffname\\"); },
     std::string("data/odd\\x1b[2J\\xffname\\\\: ") + notATable},
    {"EachInTheOrderOfItsName",
     [](const fs::path& data) {
         file(data / "b.txt");
         file(data / "a.txt");
         file(data / ".Plantillas.txt.aaaaaa");
     },
     std::string("data/.Plantillas.txt.aaaaaa: ") + killedWriter + ": remove it\n" +
         "data/a.txt: " + notATable + "data/b.txt: " + notATable},
    {"TheTablesOfAScoredLeague",
     [](const fs::path& data) {
         // Empty, as init makes them: their lines are checked as tables, not as strays.
         for (const char* name : {"Puntos.txt", "Jornadas.txt", "Alineaciones.txt"}) {
             std::ofstream(data / name).flush();
         }
     },
     ""},
};

// The count on standard error.
std::string countOf(const std::string& report) {
    int warnings = 0;
    for (char c : report) {
        warnings += c == '\n' ? 1 : 0;
    }
    return warnings == 0 ? ""
                         : "league-admin: 0 errors and " + std::to_string(warnings) + " warning" +
                               (warnings == 1 ? "" : "s") + "\n";
}

class CheckStrayTest : public testing::TestWithParam<StrayCase> {};

TEST_P(CheckStrayTest, IsNamed) {
    const StrayCase& c = GetParam();
    harness::Setup setup = adminRun::setup({"check"});
    setup.timeoutSeconds = 5;
    auto make = c.make;
    setup.prepare = [make](const std::string& workDir) { make(fs::path(workDir) / "data"); };
    harness::Result result = harness::run(setup);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, c.report);
    EXPECT_EQ(result.err, countOf(c.report));
    EXPECT_EQ(result.exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, CheckStrayTest, testing::ValuesIn(strayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A writer at work holds its temporary locked: check leaves it alone, and says nothing.
TEST(CheckStrayTest, ATemporaryThatItsWriterHoldsIsNoFinding) {
    harness::Setup setup = adminRun::setup({"check"});
    auto held = std::make_shared<int>(-1);
    setup.prepare = [held](const std::string& workDir) {
        fs::path temporary = fs::path(workDir) / "data/.Usuarios.txt.Ab12Cd";
        *held = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(*held, 0);
        ASSERT_EQ(flock(*held, LOCK_EX), 0);
    };
    harness::Result result = harness::run(setup);
    close(*held);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.data.count(".Usuarios.txt.Ab12Cd"), 1U) << "check removed it";
}

// A read of data/'s entries that fails is said, as an error.
TEST(CheckStrayTest, AFolderThatCannotBeListed) {
    if (access("/usr/bin/strace", X_OK) != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    harness::Setup setup = adminRun::setup({"check"});
#ifdef LEAGUE_SANITIZED
    // LeakSanitizer cannot look for leaks in a traced process, and says so.
    setup.environment = {"ASAN_OPTIONS=detect_leaks=0"};
#endif
    // The first read of the entries of data/ alone fails, whatever else the check lists.
    setup.wrapper = {"bash", "-c",
                     "exec /usr/bin/strace -f -qq -o /dev/null -P \"$PWD/data\" -e "
                     "inject=getdents64:error=EIO:when=1 \"$0\" \"$@\""};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, "data: error: cannot list the folder: Input/output error\n");
    EXPECT_EQ(result.err, "league-admin: 1 error and 0 warnings\n");
    EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
