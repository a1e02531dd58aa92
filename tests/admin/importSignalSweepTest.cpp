// SIGTERM at every system call of an import that the signal could cut (strace injects it on the
// Nth call of each kind, for every N): the table is the old one or the whole new one, no
// temporary file is left beside it, and an import that ended without the signal wrote it.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"

namespace {

const std::string csv = "id,name\n2,Ironvale Athletic\n3,Harbour\n";
const std::string imported = "01-Lakeside\n02-Ironvale Athletic\n03-Harbour\n";

// The calls a signal may land on between the start and the rename of the new table.
const char* const swept[] = {"read",           "pread64",       "openat",  "newfstatat", "fcntl",
                             "flock",          "fchmod",        "write",   "close",      "rename",
                             "rt_sigprocmask", "rt_sigpending", "mkdirat", "getdents64"};

harness::Setup importUnder(std::vector<std::string> strace) {
    harness::Setup setup = adminRun::setup({"import", "teams", "-"}, {}, csv);
    strace.insert(strace.begin(), {"strace", "-f", "-qq"});
    strace.push_back("--");
    setup.wrapper = strace;
    // LeakSanitizer cannot look at a traced process; the sanitizers' other checks still run.
    setup.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    return setup;
}

// How many calls of each kind a whole import makes, as strace -c counts them.
std::map<std::string, int> callCounts() {
    return adminRun::callCounts(harness::run(importUnder({"-c", "-o", "outputfiles/counts"})),
                                "counts");
}

TEST(ImportSignalSweepTest, EveryCallLeavesTheOldTableOrTheNewOne) {
    if (harness::run(importUnder({"-o", "/dev/null"})).exitStatus != 0) {
        GTEST_SKIP() << "strace cannot trace here (apt-get install strace)";
    }
    std::map<std::string, int> counts = callCounts();
    ASSERT_GT(counts["rename"], 0) << "strace -c gave no counts";
    int runs = 0;
    int cut = 0;
    for (const char* call : swept) {
        for (int n = 1; n <= counts[call] + 1; ++n, ++runs) {
            harness::Setup setup = importUnder(
                {"-o", "/dev/null", "-e",
                 std::string("inject=") + call + ":signal=SIGTERM:when=" + std::to_string(n)});
            harness::Result result = harness::run(setup);
            harness::Files expected = setup.data;
            if (result.signal == SIGTERM && result.data["Equipos.txt"] == cases::teams) {
                ++cut;
            } else {
                expected["Equipos.txt"] = imported;
                EXPECT_TRUE(result.signal == SIGTERM || result.exitStatus == 0)
                    << call << " " << n << ": " << result.err;
            }
            EXPECT_EQ(result.data, expected) << call << " call " << n;
        }
    }
    std::printf("%d runs, %d cut before the table was written\n", runs, cut);
    EXPECT_GT(cut, 0);
}

}  // namespace
