// A carry whose system calls fail: strace makes the Nth call of one kind fail with EIO, for every
// N that the run makes of it (a directory read, a stat, a flush, a removal, ...), in a first
// carry, a later one, a restore and a carry that prunes. Whatever fails, data/ holds the whole
// old league or the whole new one, a run that carried never says it could not save, one that
// kept the old league says why, and the next start leaves the league whole, with no history
// file sharing its inode with data/ or outputfiles/. Hundreds of runs: labelled slow.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

using seasonCase::describe;
using seasonCase::visit;

// What runs with the failing call: a first carry, a later one, a restore, or a carry that prunes
// the history (kept to two carries).
enum class Run { firstCarry, laterCarry, restore, prune };

struct Injected {
    const char* syscall;
    Run run;
};

std::string nameOf(const Injected& c) {
    const char* runs[] = {"FirstCarry", "LaterCarry", "Restore", "Prune"};
    return std::string(runs[static_cast<int>(c.run)]) + "_" + c.syscall;
}

class InjectedErrorTest : public ::testing::TestWithParam<Injected> {
  protected:
    static harness::Setup league() {
        return GetParam().run == Run::prune ? seasonCase::keepingHistory(2) : visit("");
    }

    // The league before the run: the small league, carried as the run needs.
    static void prepare(harness::League& league) {
        std::vector<std::string> before;
        switch (GetParam().run) {
            case Run::firstCarry:
                break;
            case Run::laterCarry:
                before = {seasonCase::bramBuysDev()};
                break;
            case Run::restore:
                before = {seasonCase::bramBuysDev(), seasonCase::albaBuysBen()};
                break;
            case Run::prune:
                before = {seasonCase::bramBuysDev(), cases::nell("1\nPrep\n6\n")};
                break;
        }
        for (const std::string& keys : before) {
            harness::Result r = league.run(visit(keys));
            ASSERT_EQ(r.exitStatus, 0) << describe(r);
        }
    }

    // Alba buys Ben for Comets (both her tables change), or the restore of carry 1.
    static harness::Setup carry() {
        return GetParam().run == Run::restore ? visit("", {"--restore", "1"})
                                              : visit(seasonCase::albaBuysBen());
    }
};

// What one run with the Nth call failing did wrong, or empty.
std::string wrongAfter(harness::League& league, const harness::Result& r,
                       const harness::Files& oldTables, const harness::Files& newTables) {
    std::string wrong;
    // A call that fails while the program is loaded (exit 127) keeps it from starting at all.
    bool started = !(r.exitStatus == 127 && r.data == oldTables);
    if (r.timedOut || r.signal != 0 || (started && r.exitStatus != 0 && r.exitStatus != 1)) {
        return "the run did not end on its own: " + describe(r);
    }
    bool carried = r.data == newTables;
    if (!carried && r.data != oldTables) {
        return "data/ mixes the old league and the new";
    }
    if (carried && r.err.find("cannot save") != std::string::npos) {
        wrong += "said it could not save what it carried; ";
    }
    if (started && !carried && r.err.empty()) {
        wrong += "kept the old league without a word; ";
    }
    if (r.err.find("carried as carry") != std::string::npos && !(carried && r.exitStatus == 1)) {
        wrong += "said it carried, but data/ does not hold the carry or the status is 0; ";
    }
    harness::Result next = league.run(visit("", {"--history"}));
    if (next.exitStatus != 0 || next.data != r.data) {
        wrong += "the next start did not find the league whole: " + describe(next) + "; ";
    }
    wrong += seasonCase::leftoversIn(league.path());
    wrong += seasonCase::sharedWithTheHistory(league.path());
    return wrong;
}

TEST_P(InjectedErrorTest, DataIsWhollyOldOrWhollyNewAndTheNextStartFindsItWhole) {
    if (!seasonCase::straceWorks()) {
        GTEST_SKIP() << "strace cannot trace here";
    }
    const char* syscall = GetParam().syscall;
    harness::League counted(league());
    prepare(counted);
    harness::Files oldTables = counted.run(visit("", {"--history"})).data;
    int calls = seasonCase::syscallCounts(counted, carry(), {syscall})[syscall];
    harness::Files newTables = counted.run(visit("", {"--history"})).data;
    ASSERT_NE(oldTables, newTables) << "the carry changed nothing";
    if (calls == 0) {
        GTEST_SKIP() << "the carry makes no " << syscall << " call";
    }

    std::mutex found;
    std::map<int, std::string> wrongAt;
    seasonCase::inParallel(calls, [&](int i) {
        harness::League folder(league());
        prepare(folder);
        harness::Setup faulty = carry();
        faulty.wrapper =
            seasonCase::straced(std::string(syscall) + ":error=EIO:when=" + std::to_string(i + 1));
        harness::Result r = folder.run(faulty);
        std::string wrong = wrongAfter(folder, r, oldTables, newTables);
        if (!wrong.empty()) {
            std::lock_guard<std::mutex> hold(found);
            wrongAt[i + 1] = wrong;
        }
    });
    for (const auto& [n, wrong] : wrongAt) {
        ADD_FAILURE() << syscall << " call " << n << " of " << calls << " failing: " << wrong;
    }
}

const char* const failingCalls[] = {
    "getdents64", "newfstatat", "openat",     "mkdirat",   "fsync",
    "linkat",     "symlinkat",  "renameat",   "renameat2", "unlinkat",
    "fchmod",     "write",      "readlinkat", "flock",     "copy_file_range",
};

std::vector<Injected> everyInjection() {
    std::vector<Injected> all;
    for (Run run : {Run::firstCarry, Run::laterCarry, Run::restore, Run::prune}) {
        for (const char* syscall : failingCalls) {
            all.push_back({syscall, run});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Calls, InjectedErrorTest, ::testing::ValuesIn(everyInjection()),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
