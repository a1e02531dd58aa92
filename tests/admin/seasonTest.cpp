// league-admin in a league played over many runs (league --persist): a carry left unfinished is
// finished or rolled back at every start, a check names one that cannot be, and the users table
// is never changed while a session holds any table of the league.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"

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

// A session holds the locks of the tables it writes (a participant's the rosters'): flock(1)
// holds one the same way while league-admin runs.
class LockedLeagueTest : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(LockedLeagueTest, KeepsTheUsersTableAsItIs) {
    harness::Setup setup = adminRun::setup(GetParam(), {}, "pw6\n");
    setup.prepare = [](const std::string& league) {
        fs::create_directories(fs::path(league) / ".season/locks");
    };
    setup.wrapper = {"flock", "--nonblock", ".season/locks/Plantillas.lock"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err,
              "league-admin: another session is changing this league; try again when it ends; "
              "nothing was changed\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.data, setup.data);
}

INSTANTIATE_TEST_SUITE_P(Changes, LockedLeagueTest,
                         testing::Values(std::vector<std::string>{"user", "add", "Ivy Lark", "ivy",
                                                                  "cronista"},
                                         std::vector<std::string>{"user", "passwd", "alba"},
                                         std::vector<std::string>{"user", "remove", "bram"}),
                         [](const auto& info) { return info.param[1]; });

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

}  // namespace
