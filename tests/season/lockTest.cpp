// Sessions side by side: a participant beside another, in either mode, each keeps its own work
// and the other's; a cronista beside a participant; a session's place among the sessions goes
// with its process; a restore runs beside a session, whose work lands on the restored tables.
// And the temporaries of a killed writer go.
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

// Alba in her menu, waiting to be told to go on.
harness::Running albaWaiting(harness::League& league, std::vector<std::string> arguments) {
    harness::Running first = league.start(visit(cases::alba(""), std::move(arguments)));
    EXPECT_TRUE(first.waitForInput()) << first.out() << first.err();
    return first;
}

// Alba, waiting, opens Comets and buys Ben Hale for 120; then she leaves.
const std::string albaGoesOn = "2\n0\n3\n2\n5\n6\n";

struct Mode {
    const char* name;
    std::vector<std::string> first;
    std::vector<std::string> second;
    // The membership afterwards: whose purchases were carried.
    std::string links;
};

class OverlapTest : public ::testing::TestWithParam<Mode> {};

// Bram signs in while Alba is at her menu, buys Dev Moss and leaves; then Alba buys Ben Hale.
// Neither is kept out, and each session that keeps its work keeps exactly its own: a session
// decides at its sign-in whether it carries, so a plain league's session keeps nothing even when
// the other's carry made the league a season league meanwhile.
TEST_P(OverlapTest, BothParticipantsPlayAndEachKeepsItsOwnWork) {
    harness::League league(visit(""));
    harness::Running first = albaWaiting(league, GetParam().first);
    harness::Result second = league.run(visit(seasonCase::bramBuysDev(), GetParam().second));
    EXPECT_EQ(second.exitStatus, 0) << describe(second);
    EXPECT_EQ(second.err, "");

    first.type(albaGoesOn);
    harness::Result kept = first.finish();
    EXPECT_EQ(kept.exitStatus, 0) << describe(kept);
    EXPECT_EQ(kept.err, "");
    bool albaCarried = !GetParam().first.empty();
    EXPECT_EQ(kept.data.at("Plantillas.txt"),
              albaCarried ? "01-001-Comets-180-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n"
                          : cases::rosters);
    EXPECT_EQ(kept.data.at("Jugadores_Plantillas.txt"), GetParam().links);
}

const Mode modes[] = {
    {"BothPersist", {"--persist"}, {"--persist"}, "01-001\n03-002\n04-002\n02-001\n"},
    {"BothPlain", {}, {}, cases::links},
    {"PersistThenPlain", {"--persist"}, {}, "01-001\n03-002\n02-001\n"},
    {"PlainThenPersist", {}, {"--persist"}, "01-001\n03-002\n04-002\n"},
};

INSTANTIATE_TEST_SUITE_P(Modes, OverlapTest, ::testing::ValuesIn(modes),
                         [](const auto& info) { return std::string(info.param.name); });

// A cronista's session carries nothing: both run, and the participant's carry is the only one.
TEST(LockTest, CronistaRunsBesideAParticipant) {
    harness::Setup setup = visit("");
    harness::League league(setup);
    harness::Running first = albaWaiting(league, {"--persist"});
    harness::Result cronista = league.run(visit(cases::cass("6\n")));
    EXPECT_EQ(cronista.exitStatus, 0) << describe(cronista);
    EXPECT_EQ(cronista.err, "");
    EXPECT_EQ(cronista.data, setup.data);

    first.type("1\nFresh\n6\n");
    harness::Result alba = first.finish();
    EXPECT_EQ(alba.exitStatus, 0) << describe(alba);
    EXPECT_EQ(alba.data.at("Futbolistas.txt"), cases::footballers);
    EXPECT_EQ(alba.data.at("Plantillas.txt"), cases::rosters + "01-004-Fresh-500-0\n");
}

// A session killed outright holds nothing afterwards: its user signs in again at once.
TEST(LockTest, TheSessionDiesWithItsProcess) {
    harness::League league(visit(""));
    harness::Running first = albaWaiting(league, {"--persist"});
    first.signal(SIGKILL);
    harness::Result killed = first.finish();
    EXPECT_EQ(killed.signal, SIGKILL);
    harness::Result next = league.run(visit(seasonCase::albaBuysBen()));
    EXPECT_EQ(next.exitStatus, 0) << describe(next);
    EXPECT_EQ(next.err, "");
}

// A restore holds no session out and is held out by none: the session that ran beside it
// replays its work onto the restored tables.
TEST(LockTest, ARestoreRunsBesideASessionWhoseWorkLandsOnIt) {
    harness::League league(visit(""));
    ASSERT_EQ(league.run(visit(seasonCase::bramBuysDev())).exitStatus, 0);
    harness::Running first = albaWaiting(league, {});
    harness::Result restore = league.run(visit("", {"--restore", "1"}));
    EXPECT_EQ(restore.exitStatus, 0) << describe(restore);
    EXPECT_EQ(restore.data.at("Jugadores_Plantillas.txt"), cases::links);
    first.type(albaGoesOn);
    harness::Result alba = first.finish();
    EXPECT_EQ(alba.exitStatus, 0) << describe(alba);
    EXPECT_EQ(alba.data.at("Jugadores_Plantillas.txt"), cases::links + "02-001\n");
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
