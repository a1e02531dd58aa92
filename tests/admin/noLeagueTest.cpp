// league-admin in a folder that is no league: the commands that need one say so in one line,
// naming the folder (escaped) and what to do, and read or write nothing; init needs none, and
// check keeps its findings for a league whose users table is missing.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "console/shownText.hpp"
#include "consoleCase.hpp"

namespace {

namespace fs = std::filesystem;

const std::string noData = "no data/ folder";
const std::string noUsersTable = "no users table (data/Usuarios.txt)";

struct NoLeagueCase {
    const char* name;
    std::vector<std::string> arguments;
    // The folder named, inside the league folder ("" for it), made empty when missing.
    std::string folder;
    std::string lacks;
    bool hasData = false;
    adminRun::Changes data = {};
};

void PrintTo(const NoLeagueCase& c, std::ostream* os) {
    *os << c.name;
}

const NoLeagueCase noLeagueCases[] = {
    {"CheckWithoutData", {"check"}, "", noData},
    {"CheckOfAFolderWithoutData", {"check", "other"}, "other", noData},
    {"CheckOfAFolderNamedWithControlCharacters",
     {"-C", "odd\x1b[2J\xff", "check"},
     "odd\x1b[2J\xff",
     noData},
    {"UserListWithoutData", {"user", "list"}, "", noData},
    {"UserPasswdWithoutData", {"user", "passwd", "alba"}, "", noData},
    {"UserListWithoutUsersTable",
     {"user", "list"},
     "",
     noUsersTable,
     true,
     {{"Usuarios.txt", std::nullopt}}},
    {"UserRemoveWithoutUsersTable",
     {"user", "remove", "alba"},
     "",
     noUsersTable,
     true,
     {{"Usuarios.txt", std::nullopt}}},
};

class NoLeagueTest : public testing::TestWithParam<NoLeagueCase> {};

TEST_P(NoLeagueTest, IsSaidInOneLine) {
    const NoLeagueCase& c = GetParam();
    harness::Setup setup = adminRun::setup(c.arguments, c.data, "pw6\npw6\n");
    setup.hasData = c.hasData;
    std::string folder = c.folder;
    setup.prepare = [folder](const std::string& workDir) {
        fs::create_directories(fs::path(workDir) / folder);
    };
    harness::Result result = harness::run(setup);
    std::string named = result.folder + (c.folder.empty() ? "" : "/" + console::escaped(c.folder));
    EXPECT_EQ(result.err, cases::noLeague(c.lacks, named, "league-admin"));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.data, c.hasData ? setup.data : harness::Files{});
}

INSTANTIATE_TEST_SUITE_P(Cases, NoLeagueTest, testing::ValuesIn(noLeagueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A data/ that is a file is no data/ folder.
TEST(NoLeagueTest, DataThatIsAFileIsNoFolder) {
    harness::Setup setup = adminRun::setup({"check"});
    setup.hasData = false;
    setup.prepare = [](const std::string& workDir) {
        std::ofstream(fs::path(workDir) / "data") << "not a folder\n";
    };
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, cases::noLeague(noData, result.folder, "league-admin"));
    EXPECT_EQ(result.exitStatus, 1);
}

// check reads a league whose users table is missing, and reports it as it reports any table
// that cannot be read; init makes a league in a folder that is none.
TEST(NoLeagueTest, CheckKeepsItsFindingsForAMissingUsersTable) {
    harness::Result result =
        harness::run(adminRun::setup({"check"}, {{"Usuarios.txt", std::nullopt}}));
    EXPECT_TRUE(
        result.out.starts_with("data/Usuarios.txt: error: cannot read: No such file or "
                               "directory; the program goes on with an empty table\n"))
        << result.out;
    EXPECT_EQ(result.err.find("is no league"), std::string::npos) << result.err;
    EXPECT_EQ(result.exitStatus, 1);
}

TEST(NoLeagueTest, InitNeedsNone) {
    harness::Setup setup = adminRun::setup({"init"});
    setup.hasData = false;
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.data.count("Usuarios.txt"), 1U);
}

}  // namespace
