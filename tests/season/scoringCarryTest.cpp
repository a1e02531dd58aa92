// The cronista's points kept: what was typed is replayed onto the points table as it stands at the
// session's end, as one carry that the history lists and a restore undoes, leaving out what a
// close meanwhile made count for nothing; a signal ends the scoring as the end of its input
// would, and keeps what was entered.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

using seasonCase::describe;

// Matchday 2 is open: Ada (1) has 4 points in it.
const std::string results = "01-001-12\n01-002-3\n01-003-0\n";
const std::string points = "02-001-4\n";

harness::Setup scoredVisit(const std::string& keys,
                           std::vector<std::string> arguments = {"--persist"}) {
    harness::Setup setup = seasonCase::visit(keys, std::move(arguments));
    setup.data["Puntos.txt"] = points;
    setup.data["Jornadas.txt"] = results;
    return setup;
}

// Cass scores Lakeside: Ada 7, Ben kept; then she leaves.
const std::string scoresLakeside = cases::cass("2\n1\n7\n\n6\n");

TEST(ScoringCarryTest, ThePointsTypedAreCarriedIntoTheTable) {
    harness::League league(scoredVisit(""));
    harness::Result r = league.run(scoredVisit(scoresLakeside));
    ASSERT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.data["Puntos.txt"], "02-001-7\n");
    EXPECT_EQ(r.output("newPuntos.txt"), "02-001-7\n");
    // The tables she did not change are as they were.
    EXPECT_EQ(r.data["Futbolistas.txt"], cases::footballers);
    EXPECT_EQ(r.data["Jornadas.txt"], results);

    harness::Result history = league.run(scoredVisit("", {"--history"}));
    ASSERT_EQ(history.exitStatus, 0) << describe(history);
    ASSERT_EQ(seasonCase::lines(history.out).size(), 2U) << history.out;
    EXPECT_TRUE(history.out.ends_with("  cass  Puntos.txt\n")) << history.out;

    harness::Result restored = league.run(scoredVisit("", {"--restore", "1"}));
    ASSERT_EQ(restored.exitStatus, 0) << describe(restored);
    EXPECT_EQ(restored.data["Puntos.txt"], points);
}

TEST(ScoringCarryTest, NothingTypedMakesNoCarry) {
    harness::League league(scoredVisit(""));
    harness::Result r = league.run(scoredVisit(cases::cass("2\n1\n\n\n1\n6\n")));
    ASSERT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(seasonCase::currentGeneration(league.path()), std::nullopt);
    EXPECT_EQ(r.data["Puntos.txt"], points);
}

// The journal goes onto the table as it is at the end: a line written into it meanwhile (here
// by hand, in place) stays, and the entry replaces the line that holds its footballer's points.
TEST(ScoringCarryTest, TheJournalIsReplayedOntoTheTableAsItStandsAtTheEnd) {
    harness::Setup setup = scoredVisit(cases::cass("2\n1\n7\n"));
    harness::League league(setup);
    harness::Running session = league.start(setup);
    ASSERT_TRUE(session.waitForInput()) << session.err();
    std::ofstream(league.path() + "/data/Puntos.txt", std::ios::trunc)
        << "02-004-11\n02-001-2\n02-003-5\n";
    session.type("\n6\n");
    harness::Result r = session.finish();
    ASSERT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.data["Puntos.txt"], "02-004-11\n02-001-7\n02-003-5\n");
    // The session's own output holds what it read and typed.
    EXPECT_EQ(r.output("newPuntos.txt"), "02-001-7\n");
}

// Matchday 2 closes while Cass scores it (its results written in place, as a close's carry would
// leave them): her points for it would count for nothing, and are left out and named.
TEST(ScoringCarryTest, ThePointsOfAMatchdayClosedMeanwhileAreLeftOut) {
    harness::Setup setup = scoredVisit(cases::cass("2\n1\n7\n"));
    harness::League league(setup);
    harness::Running session = league.start(setup);
    ASSERT_TRUE(session.waitForInput()) << session.err();
    std::ofstream(league.path() + "/data/Jornadas.txt", std::ios::app) << "02-001-4\n";
    std::ofstream(league.path() + "/data/Puntos.txt", std::ios::trunc).flush();
    session.type("\n6\n");
    harness::Result r = session.finish();
    EXPECT_EQ(r.exitStatus, 1) << describe(r);
    EXPECT_EQ(r.err,
              "league: not kept: the points of 1 footballer in matchday 2: the matchday closed "
              "while you scored\n");
    EXPECT_EQ(r.data["Puntos.txt"], "");
    EXPECT_EQ(seasonCase::currentGeneration(league.path()), std::nullopt);
}

// A footballer scored twice is one footballer whose points were left out.
TEST(ScoringCarryTest, AFootballerScoredTwiceIsNamedOnce) {
    harness::Setup setup = scoredVisit(cases::cass("2\n1\n7\n\n2\n1\n8\n"));
    harness::League league(setup);
    harness::Running session = league.start(setup);
    ASSERT_TRUE(session.waitForInput()) << session.err();
    std::ofstream(league.path() + "/data/Jornadas.txt", std::ios::app) << "02-001-4\n";
    session.type("\n6\n");
    harness::Result r = session.finish();
    EXPECT_EQ(r.exitStatus, 1) << describe(r);
    EXPECT_EQ(r.err,
              "league: not kept: the points of 1 footballer in matchday 2: the matchday closed "
              "while you scored\n");
}

// The outputs are the console's; the points are kept though they could not be written.
TEST(ScoringCarryTest, AnOutputNotWrittenKeepsThePointsAll) {
    harness::Setup setup = scoredVisit(scoresLakeside);
    setup.outputfiles = harness::Folder::missing;
    harness::League league(setup);
    harness::Result r = league.run(setup);
    EXPECT_EQ(r.exitStatus, 1) << describe(r);
    EXPECT_EQ(r.err,
              "league: cannot write outputfiles/newFutbolistas.txt: No such file or directory\n"
              "league: cannot write outputfiles/newPuntos.txt: No such file or directory\n");
    EXPECT_TRUE(r.out.ends_with("Your work is kept in data/ (carry 1).\n")) << r.out;
    EXPECT_EQ(r.data["Puntos.txt"], "02-001-7\n");
}

struct Ending {
    const char* name;
    int signal;
};

class ScoringSignalTest : public testing::TestWithParam<Ending> {};

// Ada's 7 is typed; the signal finds the session asking for Ben's points.
TEST_P(ScoringSignalTest, KeepsWhatWasEnteredAndCarriesIt) {
    harness::Setup setup = scoredVisit(cases::cass("2\n1\n7\n"));
    harness::League league(setup);
    harness::Running session = league.start(setup);
    ASSERT_TRUE(session.waitForInput()) << session.err();
    session.signal(GetParam().signal);
    harness::Result r = session.finish();
    EXPECT_EQ(r.exitStatus, 128 + GetParam().signal) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.ends_with("Name:Ben Hale Points:-\nYour work is kept in data/ (carry 1).\n"))
        << r.out;
    EXPECT_EQ(r.output("newPuntos.txt"), "02-001-7\n");
    EXPECT_EQ(r.output("newFutbolistas.txt"), cases::footballers);
    EXPECT_EQ(r.data["Puntos.txt"], "02-001-7\n");
    EXPECT_EQ(seasonCase::leftoversIn(league.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ScoringSignalTest,
                         testing::Values(Ending{"Hup", SIGHUP}, Ending{"Term", SIGTERM},
                                         Ending{"Int", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// A carry that rests on a table not read whole is refused: the points table stays as it was.
struct Refusal {
    const char* name;
    harness::Setup setup;
    std::string err;
};

Refusal unreadablePoints() {
    harness::Setup setup = scoredVisit(scoresLakeside);
    setup.prepare = [](const std::string& work) {
        std::filesystem::remove(work + "/data/Puntos.txt");
        std::filesystem::create_directory(work + "/data/Puntos.txt");
    };
    return {"PointsTableUnreadable", setup,
            "league: cannot read data/Puntos.txt: Is a directory\n"
            "league: cannot save data/Puntos.txt: data/Puntos.txt could not be read when the "
            "session began\n"};
}

class ScoringRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(ScoringRefusalTest, LeavesThePointsTableAsItWas) {
    const Refusal& c = GetParam();
    harness::League league(c.setup);
    harness::Result r = league.run(c.setup);
    EXPECT_EQ(r.exitStatus, 1) << describe(r);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(seasonCase::currentGeneration(league.path()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Refusals, ScoringRefusalTest, testing::Values(unreadablePoints()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
