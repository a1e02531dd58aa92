// A kill at every system call of a carry, of a restore and of a carry that prunes the history:
// strace sends SIGKILL at the Nth call of one kind, for every kind and every N that the run
// makes. After the next start, data/ holds the whole league before or the whole league after,
// nothing of the carry is left unfinished, the history lists no more carries than its length and
// no half-removed generation, and no file of the history shares its inode with data/ or
// outputfiles/. Hundreds of runs: labelled slow.
#include <cstdio>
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
using seasonCase::lines;
using seasonCase::visit;

struct Swept {
    const char* name;
    // The league before the run that is killed: carries made in turn, from the small league;
    // the history kept to `history` carries.
    std::vector<std::string> before;
    int history;
    // The run that is killed: keys and arguments.
    std::string keys;
    std::vector<std::string> arguments;
};

class KillSweepTest : public ::testing::TestWithParam<Swept> {
  protected:
    static void prepare(harness::League& league) {
        for (const std::string& keys : GetParam().before) {
            harness::Result r = league.run(visit(keys));
            ASSERT_EQ(r.exitStatus, 0) << describe(r);
        }
    }
    static harness::Setup killed() { return visit(GetParam().keys, GetParam().arguments); }
};

// What the next start after a kill found wrong, or empty.
std::string wrongAfterKill(harness::League& league, const harness::Files& oldTables,
                           const harness::Files& newTables, int history) {
    harness::Result next = league.run(visit("", {"--history"}));
    std::string wrong;
    if (next.exitStatus != 0 || !next.err.empty()) {
        wrong += "the next start failed: " + describe(next) + "; ";
    }
    if (next.data != oldTables && next.data != newTables) {
        wrong += "data/ is neither the league before nor the league after; ";
    }
    std::size_t listed = lines(next.out).size();
    if (listed > static_cast<std::size_t>(history) + 1) {
        wrong += "the history lists " + std::to_string(listed - 1) + " carries; ";
    }
    wrong += seasonCase::leftoversIn(league.path());
    wrong += seasonCase::sharedWithTheHistory(league.path());
    // The oldest carry listed can be undone, from a whole generation: every table comes back.
    if (listed > 1) {
        std::string oldest = std::to_string(std::stoi(lines(next.out)[1]));
        harness::Result restored = league.run(visit("", {"--restore", oldest}));
        if (restored.exitStatus != 0 || restored.data.size() != oldTables.size()) {
            wrong += "the restore of carry " + oldest +
                     " did not put back every table: " + describe(restored) + "; ";
        }
    }
    return wrong;
}

TEST_P(KillSweepTest, TheNextStartFindsTheLeagueWholeAfterAKillAtEveryCall) {
    if (!seasonCase::straceWorks()) {
        GTEST_SKIP() << "strace cannot trace here";
    }
    const Swept& c = GetParam();
    harness::League counted(seasonCase::keepingHistory(c.history));
    prepare(counted);
    harness::Files oldTables = counted.run(visit("", {"--history"})).data;
    std::map<std::string, int> counts = seasonCase::syscallCounts(counted, killed(), {"all"});
    harness::Files newTables = counted.run(visit("", {"--history"})).data;
    ASSERT_NE(oldTables, newTables) << "the run changed nothing";

    struct Kill {
        std::string syscall;
        int n;
    };
    std::vector<Kill> kills;
    for (const auto& [syscall, count] : counts) {
        for (int n = 1; n <= count; ++n) {
            kills.push_back({syscall, n});
        }
    }
    std::mutex found;
    std::map<std::string, std::string> wrongAt;
    int whole = 0;
    seasonCase::inParallel(static_cast<int>(kills.size()), [&](int i) {
        const Kill& kill = kills[static_cast<std::size_t>(i)];
        harness::League league(seasonCase::keepingHistory(c.history));
        prepare(league);
        harness::Setup run = killed();
        run.wrapper =
            seasonCase::straced(kill.syscall + ":signal=SIGKILL:when=" + std::to_string(kill.n));
        harness::Result r = league.run(run);
        std::string wrong = wrongAfterKill(league, oldTables, newTables, c.history);
        std::lock_guard<std::mutex> hold(found);
        whole += r.exitStatus == 0 ? 1 : 0;
        if (!wrong.empty()) {
            wrongAt[kill.syscall + " " + std::to_string(kill.n)] = wrong;
        }
    });
    std::printf("%zu kills, %d of them after the run had ended whole\n", kills.size(), whole);
    for (const auto& [kill, wrong] : wrongAt) {
        ADD_FAILURE() << "killed at " << kill << ": " << wrong;
    }
}

const Swept swept[] = {
    {"AFirstCarry", {}, 200, seasonCase::albaBuysBen(), {"--persist"}},
    {"ALaterCarry", {seasonCase::bramBuysDev()}, 200, seasonCase::albaBuysBen(), {"--persist"}},
    {"ARestore",
     {seasonCase::bramBuysDev(), seasonCase::albaBuysBen()},
     200,
     "",
     {"--restore", "1"}},
    {"ACarryThatPrunes",
     {seasonCase::bramBuysDev(), seasonCase::albaBuysBen(), cases::nell("1\nPrep\n6\n")},
     2,
     cases::nell("1\nMore\n6\n"),
     {"--persist"}},
};

INSTANTIATE_TEST_SUITE_P(Runs, KillSweepTest, ::testing::ValuesIn(swept),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
