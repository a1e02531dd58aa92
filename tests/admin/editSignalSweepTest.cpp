// SIGTERM at every system call of an edit, and each call failing with EIO (strace injects it on
// the Nth call of each kind that league-admin makes itself, for every N): the table is the old
// one or the whole edited one, no private copy and no temporary file is left unnamed, and an edit
// that ended without the signal or a failure wrote it.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"
#include "faultLeague.hpp"

namespace {

namespace fs = std::filesystem;

const std::string edited = cases::teams + "03-Harbour\n";

// The calls a signal may land on, from the start to the end of the edit.
const char* const swept[] = {
    "openat",          "close",          "newfstatat",   "fcntl",      "fsync",
    "pread64",         "mkdirat",        "read",         "clone",      "clone3",
    "wait4",           "rt_sigprocmask", "rt_sigaction", "mkdir",      "write",
    "rmdir",           "renameat",       "unlinkat",     "readlinkat", "flock",
    "fchmod",          "ppoll",          "unlink",       "pidfd_open", "getdents64",
    "copy_file_range", "ftruncate",      "memfd_create", "lseek",      "rt_sigpending"};

harness::Setup editUnder(std::vector<std::string> strace) {
    harness::Setup setup = adminRun::setup({"edit", "teams"});
    setup.prepare = [](const std::string& league) {
        fs::create_directory(fs::path(league) / "tmp");
        std::ofstream(fs::path(league) / "editor.sh")
            << "#!/bin/sh\nprintf '03-Harbour\\n' >>\"$1\"\n";
        fs::permissions(fs::path(league) / "editor.sh", fs::perms::owner_all);
    };
    strace.insert(strace.begin(), {"strace", "-qq"});
    strace.push_back("--");
    setup.wrapper = strace;
    // LeakSanitizer cannot look at a traced process; the sanitizers' other checks still run.
    setup.environment = {"ASAN_OPTIONS=detect_leaks=0", "VISUAL=", "EDITOR=./editor.sh",
                         "TMPDIR=tmp"};
    return setup;
}

// How many calls of each kind a whole edit makes, as strace -c counts them.
std::map<std::string, int> callCounts() {
    return adminRun::callCounts(harness::run(editUnder({"-c", "-o", "outputfiles/counts"})),
                                "counts");
}

// What the league folder holds beside its tables that an edit could leave: the private folders,
// and a writer's temporaries in data/.
std::vector<std::string> leftovers(const fs::path& league) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(league / "tmp")) {
        left.push_back(entry.path().string());
    }
    for (const auto& entry : fs::directory_iterator(league / "data")) {
        if (entry.path().filename().string().starts_with(".")) {
            left.push_back(entry.path().string());
        }
    }
    return left;
}

// Every call of an edit failing with EIO in turn: the edit ends on its own with the old table,
// saying why, or with the edited one; a private copy that could not be removed is named.
TEST(EditFaultSweepTest, EveryFailedCallLeavesTheOldTableOrTheEditedOne) {
    if (harness::run(editUnder({"-o", "/dev/null"})).exitStatus != 0) {
        GTEST_SKIP() << "strace cannot trace here (apt-get install strace)";
    }
    std::map<std::string, int> counts = callCounts();
    int failed = 0;
    for (const char* call : swept) {
        for (int n = 1; n <= counts[call]; ++n) {
            harness::Setup setup =
                editUnder({"-o", "/dev/null", "-e",
                           std::string("inject=") + call + ":error=EIO:when=" + std::to_string(n)});
            harness::League league(setup);
            harness::Result result = league.run(setup);
            // The sanitizers' own calls fail too, and their runtime gives up: no finding of ours.
            if (fault::sanitized && result.err.find("Sanitizer") != std::string::npos) {
                continue;
            }
            harness::Files expected = setup.data;
            // The dynamic loader, before the program, gives up with 127.
            bool loaded =
                result.err.find("error while loading shared libraries") == std::string::npos;
            if (result.exitStatus == 0 || result.out == "data/Equipos.txt: edited\n") {
                expected["Equipos.txt"] = edited;
            } else {
                ++failed;
                EXPECT_EQ(result.exitStatus, loaded ? 1 : 127)
                    << call << " " << n << ": " << result.err;
                EXPECT_NE(result.err, "") << call << " " << n;
            }
            EXPECT_EQ(result.data, expected) << call << " call " << n << ": " << result.err;
            for (const std::string& left : leftovers(league.path())) {
                EXPECT_NE(result.err.find(fs::relative(left, league.path()).string()),
                          std::string::npos)
                    << call << " call " << n << " left " << left << " unnamed: " << result.err;
            }
        }
    }
    std::printf("%d runs failed, each with the old table\n", failed);
    EXPECT_GT(failed, 0);
}

TEST(EditSignalSweepTest, EveryCallLeavesTheOldTableOrTheEditedOne) {
    if (harness::run(editUnder({"-o", "/dev/null"})).exitStatus != 0) {
        GTEST_SKIP() << "strace cannot trace here (apt-get install strace)";
    }
    std::map<std::string, int> counts = callCounts();
    ASSERT_GT(counts["ppoll"], 0) << "strace -c gave no counts";
    int runs = 0;
    int cut = 0;
    for (const char* call : swept) {
        for (int n = 1; n <= counts[call] + 1; ++n, ++runs) {
            harness::Setup setup = editUnder(
                {"-o", "/dev/null", "-e",
                 std::string("inject=") + call + ":signal=SIGTERM:when=" + std::to_string(n)});
            harness::League league(setup);
            harness::Result result = league.run(setup);
            harness::Files expected = setup.data;
            if (result.signal == SIGTERM && result.data["Equipos.txt"] == cases::teams) {
                ++cut;
            } else {
                expected["Equipos.txt"] = edited;
                EXPECT_TRUE(result.signal == SIGTERM || result.exitStatus == 0)
                    << call << " " << n << ": " << result.err;
            }
            EXPECT_EQ(result.data, expected) << call << " call " << n;
            EXPECT_EQ(leftovers(league.path()), std::vector<std::string>{})
                << call << " call " << n;
        }
    }
    std::printf("%d runs, %d cut before the table was written\n", runs, cut);
    EXPECT_GT(cut, 0);
}

}  // namespace
