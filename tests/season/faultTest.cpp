// A carry whose system calls fail: strace makes the Nth call of one kind fail with EIO, for every
// N that the run makes of it (a directory read, a stat, a flush, a removal, ...). Whatever
// fails, data/ holds the whole old league or the whole new one, a run that carried never says
// it could not save, one that kept the old league says why, and the next start leaves the league
// whole, with no history file sharing its inode with data/ or outputfiles/.
#include <algorithm>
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

struct Injected {
    const char* syscall;
    bool firstCarry;
};

std::string nameOf(const Injected& c) {
    return std::string(c.firstCarry ? "FirstCarry" : "LaterCarry") + "_" + c.syscall;
}

class InjectedErrorTest : public ::testing::TestWithParam<Injected> {
  protected:
    // The league before the carry: the small league, carried once already for a later carry.
    static void prepare(harness::League& league) {
        if (!GetParam().firstCarry) {
            harness::Result first = league.run(visit(seasonCase::bramBuysDev()));
            ASSERT_EQ(first.exitStatus, 0) << describe(first);
        }
    }

    // Alba buys Ben for Comets: both her tables change.
    static harness::Setup carry() { return visit(seasonCase::albaBuysBen()); }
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
    harness::League counted(visit(""));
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
        harness::League league(visit(""));
        prepare(league);
        harness::Setup faulty = carry();
        faulty.wrapper =
            seasonCase::straced(std::string(syscall) + ":error=EIO:when=" + std::to_string(i + 1));
        harness::Result r = league.run(faulty);
        std::string wrong = wrongAfter(league, r, oldTables, newTables);
        if (!wrong.empty()) {
            std::lock_guard<std::mutex> hold(found);
            wrongAt[i + 1] = wrong;
        }
    });
    for (const auto& [n, wrong] : wrongAt) {
        ADD_FAILURE() << syscall << " call " << n << " of " << calls << " failing: " << wrong;
    }
}

const Injected injected[] = {
    {"getdents64", true},  {"getdents64", false},     {"newfstatat", true},
    {"newfstatat", false}, {"openat", true},          {"openat", false},
    {"mkdirat", true},     {"mkdirat", false},        {"fsync", true},
    {"fsync", false},      {"linkat", true},          {"linkat", false},
    {"symlinkat", true},   {"symlinkat", false},      {"renameat", true},
    {"renameat", false},   {"renameat2", true},       {"renameat2", false},
    {"unlinkat", true},    {"unlinkat", false},       {"fchmod", true},
    {"fchmod", false},     {"write", true},           {"write", false},
    {"readlinkat", true},  {"readlinkat", false},     {"flock", true},
    {"flock", false},      {"copy_file_range", true}, {"copy_file_range", false},
};

INSTANTIATE_TEST_SUITE_P(Calls, InjectedErrorTest, ::testing::ValuesIn(injected),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
