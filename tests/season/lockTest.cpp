// One writer per table at a time: a second session that would write what a running one writes
// is refused right after its sign-in, in either mode; sessions that write different tables run
// side by side; the lock goes with its process. And the temporaries of a killed writer go.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

using seasonCase::describe;
using seasonCase::visit;

const std::string refusedMessage =
    "league: another session is changing this league; try again when it ends\n";

// Alba in her menu, holding the participant tables until she is told to go on.
harness::Running albaWaiting(harness::League& league, std::vector<std::string> arguments) {
    harness::Running first = league.start(visit(cases::alba(""), std::move(arguments)));
    EXPECT_TRUE(first.waitForInput()) << first.out() << first.err();
    return first;
}

struct Mode {
    const char* name;
    std::vector<std::string> first;
    std::vector<std::string> second;
};

class OverlapTest : public ::testing::TestWithParam<Mode> {};

// The second participant sees the sign-in and the message, changes nothing, and exits 1; the
// first goes on and keeps its work.
TEST_P(OverlapTest, SecondParticipantIsRefusedAndTheFirstKeepsItsWork) {
    harness::League league(visit(""));
    harness::Running first = albaWaiting(league, GetParam().first);
    harness::Setup second = visit(seasonCase::bramBuysDev(), GetParam().second);
    harness::Result refused = league.run(second);
    EXPECT_EQ(refused.exitStatus, 1) << describe(refused);
    EXPECT_EQ(refused.out, cases::signInPrompts);
    EXPECT_EQ(refused.err, refusedMessage);
    EXPECT_EQ(refused.outputs, harness::Files{});
    EXPECT_EQ(refused.data, visit("").data);

    first.type("2\n0\n3\n2\n5\n6\n");
    harness::Result kept = first.finish();
    EXPECT_EQ(kept.exitStatus, 0) << describe(kept);
    EXPECT_EQ(kept.output("newPlantillas.txt"),
              "01-001-Comets-180-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n");
    if (GetParam().first.empty()) {
        EXPECT_EQ(kept.data, visit("").data);
    } else {
        EXPECT_EQ(kept.data.at("Plantillas.txt"), kept.output("newPlantillas.txt"));
    }
}

const Mode modes[] = {
    {"BothPersist", {"--persist"}, {"--persist"}},
    {"BothPlain", {}, {}},
    {"PersistThenPlain", {"--persist"}, {}},
    {"PlainThenPersist", {}, {"--persist"}},
};

INSTANTIATE_TEST_SUITE_P(Modes, OverlapTest, ::testing::ValuesIn(modes),
                         [](const auto& info) { return std::string(info.param.name); });

// The cronista writes the footballers, which no participant writes: both run, both carry.
TEST(LockTest, CronistaRunsBesideAParticipant) {
    harness::Setup setup = visit("");
    setup.data["Futbolistas.txt"] = "4-2-Dev Moss-0-40\n";
    harness::League league(setup);
    harness::Running first = albaWaiting(league, {"--persist"});
    harness::Result cronista = league.run(visit(cases::cass("6\n")));
    EXPECT_EQ(cronista.exitStatus, 0) << describe(cronista);
    EXPECT_EQ(cronista.err, "");
    EXPECT_EQ(cronista.data.at("Futbolistas.txt"), "04-002-Dev Moss-0-40\n");

    first.type("1\nFresh\n6\n");
    harness::Result alba = first.finish();
    EXPECT_EQ(alba.exitStatus, 0) << describe(alba);
    // The carries came one after the other: each kept what the other carried.
    EXPECT_EQ(alba.data.at("Futbolistas.txt"), "04-002-Dev Moss-0-40\n");
    EXPECT_NE(alba.data.at("Plantillas.txt").find("Fresh"), std::string::npos);
}

// A session killed outright holds nothing afterwards.
TEST(LockTest, TheLockDiesWithItsProcess) {
    harness::League league(visit(""));
    harness::Running first = albaWaiting(league, {"--persist"});
    first.signal(SIGKILL);
    harness::Result killed = first.finish();
    EXPECT_EQ(killed.signal, SIGKILL);
    harness::Result next = league.run(visit(seasonCase::bramBuysDev()));
    EXPECT_EQ(next.exitStatus, 0) << describe(next);
    EXPECT_EQ(next.err, "");
}

// A restore rewrites tables outside any session: it waits for none, it is refused.
TEST(LockTest, RestoreIsRefusedWhileASessionRuns) {
    harness::League league(visit(""));
    ASSERT_EQ(league.run(visit(seasonCase::bramBuysDev())).exitStatus, 0);
    harness::Running first = albaWaiting(league, {});
    harness::Result restore = league.run(visit("", {"--restore", "1"}));
    EXPECT_EQ(restore.exitStatus, 1) << describe(restore);
    EXPECT_EQ(restore.err, refusedMessage);
    EXPECT_EQ(restore.out, "");
    first.finish();
}

// A temporary file that a killed writer left is removed by the next session that writes its
// table; one whose writer still holds it, and another table's, stay.
TEST(LeftoverTest, TemporariesOfDeadWritersGoAndLiveOnesStay) {
    harness::Setup setup = visit(cases::alba("6\n"), {});
    setup.outputs = {{".newPlantillas.txt.Dead01", "half a table"},
                     {".Jugadores_Plantillas.txt.Dead02", "half"},
                     {".newFutbolistas.txt.Dead03", "not the participant's"},
                     {".newPlantillas.txt.Live01", "being written"},
                     {".newPlantillas.txt.toolong", "not a temporary's name"}};
    harness::League league(setup);
    // This test process stands for a writer that is still alive.
    std::string live = league.path() + "/outputfiles/.newPlantillas.txt.Live01";
    int held = open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    harness::Result r = league.run(setup);
    close(held);
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(seasonCase::temporaries(r.outputs),
              (std::vector<std::string>{".newFutbolistas.txt.Dead03", ".newPlantillas.txt.Live01",
                                        ".newPlantillas.txt.toolong"}));
}

// A league folder that cannot be written (here a read-only mount) has no lock file to take: a
// session that does not carry goes on as it always has, its outputs reported unwritable; one
// that would carry is refused before its console.
TEST(LockTest, AReadOnlyLeagueGoesOnWithoutALockUnlessItWouldCarry) {
    if (!seasonCase::namespacesWork()) {
        GTEST_SKIP() << "no user and mount namespaces here, so no read-only mount";
    }
    const std::vector<std::string> readOnly = {
        "unshare", "-rm", "sh", "-c",
        R"(mount --bind . . && mount -o remount,bind,ro . && cd "$PWD" && exec "$0" "$@")"};
    harness::Setup plain = visit(cases::cass("6\n"), {});
    plain.wrapper = readOnly;
    harness::Result r = harness::run(plain);
    EXPECT_EQ(r.exitStatus, 1) << describe(r);
    EXPECT_EQ(r.out, cases::cronistaVisit(""));
    EXPECT_EQ(r.err,
              "league: cannot write outputfiles/newFutbolistas.txt: Read-only file system\n");

    harness::Setup persist = visit(cases::cass("6\n"));
    persist.wrapper = readOnly;
    r = harness::run(persist);
    EXPECT_EQ(r.exitStatus, 1) << describe(r);
    EXPECT_EQ(r.out, cases::signInPrompts);
    EXPECT_EQ(r.err, "league: cannot lock this league: .season/locks: Read-only file system\n");
}

}  // namespace
