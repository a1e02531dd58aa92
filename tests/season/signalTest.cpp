// A closed terminal, SIGTERM, Ctrl-C or Ctrl-\ during a session ends it as its leave choice would:
// every output written, the carry made with --persist, no temporary file left, and the exit status
// 128 + the signal's number. What the session shows is what the end of its input would show.
#include <signal.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "faultLeague.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

using seasonCase::describe;
struct Ending {
    const char* name;
    int signal;
    // Keys typed before the signal; the session then waits for more.
    std::string keys;
    std::vector<std::string> arguments;
};

class SignalTest : public ::testing::TestWithParam<Ending> {};

TEST_P(SignalTest, EndsTheSessionAsItsLeaveChoiceWould) {
    const Ending& c = GetParam();
    harness::Setup setup = seasonCase::visit(c.keys, c.arguments);
    // The same keys and then the end of the input: what the signal must amount to.
    harness::Result ended = harness::run(setup);
    ASSERT_EQ(ended.exitStatus, 0) << describe(ended);

    harness::League league(setup);
    harness::Running session = league.start(setup);
    ASSERT_TRUE(session.waitForInput()) << session.err();
    session.signal(c.signal);
    harness::Result r = session.finish();
    EXPECT_EQ(r.signal, 0) << describe(r);
    EXPECT_EQ(r.exitStatus, 128 + c.signal) << describe(r);
    EXPECT_EQ(r.out, ended.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.outputs, ended.outputs);
    EXPECT_EQ(seasonCase::temporaries(r.outputs), std::vector<std::string>{});
    EXPECT_EQ(r.data, ended.data);
    EXPECT_EQ(seasonCase::leftoversIn(league.path()), "");
}

// Alba creates a roster and buys Ben for Comets; then she waits at her menu, or inside the
// purchase of a second footballer, whose id she never types.
const std::string atMenu = cases::alba("1\nFresh\n2\n0\n3\n2\n5\n");
const std::string inOperation = cases::alba("1\nFresh\n2\n0\n3\n2\n3\n");
const std::vector<std::string> persist = {"--persist"};
const std::vector<std::string> plain = {};

const Ending endings[] = {
    {"HupAtMenuPersist", SIGHUP, atMenu, persist},
    {"TermAtMenuPersist", SIGTERM, atMenu, persist},
    {"IntAtMenuPersist", SIGINT, atMenu, persist},
    {"QuitAtMenuPersist", SIGQUIT, atMenu, persist},
    {"QuitInOperationPersist", SIGQUIT, inOperation, persist},
    {"HupInOperationPersist", SIGHUP, inOperation, persist},
    {"TermInOperationPersist", SIGTERM, inOperation, persist},
    {"IntInOperationPersist", SIGINT, inOperation, persist},
    {"HupAtMenu", SIGHUP, atMenu, plain},
    {"TermAtMenu", SIGTERM, atMenu, plain},
    {"IntAtMenu", SIGINT, atMenu, plain},
    {"HupInOperation", SIGHUP, inOperation, plain},
    {"TermInOperation", SIGTERM, inOperation, plain},
    {"IntInOperation", SIGINT, inOperation, plain},
    {"QuitAtMenu", SIGQUIT, atMenu, plain},
    {"HupAtCronistaMenuPersist", SIGHUP, cases::cass("1\n"), persist},
    {"IntAtTheRosterName", SIGINT, cases::alba("1\n"), persist},
};

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::ValuesIn(endings),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys typed ahead of the signal, already in the program's input buffer, are not acted on: the
// session ends where the signal found it. Here the signal comes while the program is blocked
// writing a long listing, with the rest of the keys read and waiting.
TEST(SignalTest, KeysTypedAheadAreNotActedOn) {
    harness::Setup setup = seasonCase::visit(cases::alba("2\n0\n2\n5\n1\nLate\n6\n"));
    setup.data["Futbolistas.txt"] = fault::manyFootballers(5000);
    harness::League league(setup);
    harness::Running session = league.start(setup);
    ASSERT_TRUE(session.waitForFullOutput());
    session.signal(SIGHUP);
    harness::Result r = session.finish();
    EXPECT_EQ(r.exitStatus, 128 + SIGHUP) << describe(r);
    EXPECT_EQ(r.output("newPlantillas.txt"), cases::rosters);
    EXPECT_EQ(r.out.find("Late"), std::string::npos);
    EXPECT_TRUE(r.out.ends_with(cases::rosterMenu + cases::participantMenu))
        << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 400));
}

}  // namespace
