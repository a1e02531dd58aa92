// A league played by many at once, end to end: one session per user, named when it keeps a
// second sign-in out; the user commands beside the sessions, refused for a user who plays; a
// sign-in that a user command overtook; the sessions listed, and one ended by the operator with
// its work kept; a roster whose id another session took, told its new one; and which leagues
// carry without being asked.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

namespace fs = std::filesystem;
using seasonCase::describe;
using seasonCase::visit;

harness::Setup admin(std::vector<std::string> arguments, std::string input = "") {
    harness::Setup setup;
    setup.program = adminRun::adminBinary();
    setup.arguments = std::move(arguments);
    setup.input = std::move(input);
    return setup;
}

// A session of `keys` that waits in its console for more.
harness::Running waiting(harness::League& league, const std::string& keys,
                         std::vector<std::string> arguments = {"--persist"}) {
    harness::Running session = league.start(visit(keys, std::move(arguments)));
    EXPECT_TRUE(session.waitForInput()) << session.out() << session.err();
    return session;
}

// "begun 2026-12-25 10:00:01 by process 4242", for the session of `pid`.
std::string begunBy(pid_t pid) {
    return "begun [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} by process " +
           std::to_string(pid);
}

// In a season league, the second sign-in of a user who plays is refused after the password,
// naming that session, with --persist or without; anybody else plays beside it; once it ends,
// the user signs in again.
TEST(TogetherTest, OneSessionPerUser) {
    harness::League league(seasonCase::keepingHistory(200));
    harness::Running alba = waiting(league, cases::alba(""), {});
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--persist"}, std::vector<std::string>{}}) {
        harness::Result again = league.run(visit(seasonCase::albaBuysBen(), arguments));
        EXPECT_EQ(again.exitStatus, 1) << describe(again);
        EXPECT_EQ(again.out, cases::signInPrompts);
        EXPECT_TRUE(std::regex_match(again.err, std::regex("league: alba already has a session, " +
                                                           begunBy(alba.pid()) + "\n")))
            << again.err;
        EXPECT_EQ(again.data, visit("").data);
    }
    harness::Result bram = league.run(visit(seasonCase::bramBuysDev()));
    EXPECT_EQ(bram.exitStatus, 0) << describe(bram);
    EXPECT_EQ(bram.err, "");

    alba.type("6\n");
    EXPECT_EQ(alba.finish().exitStatus, 0);
    harness::Result later = league.run(visit(seasonCase::albaBuysBen()));
    EXPECT_EQ(later.exitStatus, 0) << describe(later);
    EXPECT_EQ(later.data.at("Jugadores_Plantillas.txt"), "01-001\n03-002\n04-002\n02-001\n");
}

// The operator changes the users table while participants play; only the user who plays keeps
// the password and the place that the session rests on.
TEST(TogetherTest, UserCommandsRunBesideSessionsButNotUnderOne) {
    harness::League league(visit(""));
    harness::Running nell = waiting(league, cases::nell(""));
    harness::Result added =
        league.run(admin({"user", "add", "Ivy Lark", "ivy", "cronista"}, "pw6\n"));
    EXPECT_EQ(added.exitStatus, 0) << describe(added);
    EXPECT_EQ(added.err, "");
    harness::Result other = league.run(admin({"user", "passwd", "bram"}, "n3w\n"));
    EXPECT_EQ(other.exitStatus, 0) << describe(other);

    const std::regex refused("league-admin: \"nell\" has a session, " + begunBy(nell.pid()) +
                             "; nothing was changed\n");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"user", "passwd", "nell"},
          std::vector<std::string>{"user", "remove", "nell"}}) {
        harness::Result r = league.run(admin(command, "n3w\n"));
        EXPECT_EQ(r.exitStatus, 1) << command[1];
        EXPECT_TRUE(std::regex_match(r.err, refused)) << r.err;
        EXPECT_NE(r.data.at("Usuarios.txt").find("05-Nell Voss-participante-nell-pw5\n"),
                  std::string::npos);
    }

    nell.type("1\nNight\n6\n");
    harness::Result kept = nell.finish();
    EXPECT_EQ(kept.exitStatus, 0) << describe(kept);
    EXPECT_EQ(kept.data.at("Plantillas.txt"), cases::rosters + "05-004-Night-500-0\n");
    EXPECT_NE(kept.data.at("Usuarios.txt").find("06-Ivy Lark-cronista-ivy-pw6\n"),
              std::string::npos);
}

// A user removed, or given a new password, while a sign-in waits at its username prompt never
// gets a session and never carries: the sign-in read the table before the change.
TEST(TogetherTest, ASignInThatAUserCommandOvertookIsRefused) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"user", "remove", "nell"},
          std::vector<std::string>{"user", "passwd", "nell"}}) {
        harness::League league(visit(""));
        harness::Running signIn = league.start(visit(""));
        ASSERT_TRUE(signIn.waitForInput()) << signIn.out();
        harness::Result changed = league.run(admin(command, "n3w\n"));
        ASSERT_EQ(changed.exitStatus, 0) << describe(changed);
        signIn.type(cases::nell("1\nNight\n6\n"));
        harness::Result r = signIn.finish();
        EXPECT_EQ(r.exitStatus, 1) << command[1] << ": " << describe(r);
        EXPECT_EQ(r.out, cases::signInPrompts);
        EXPECT_EQ(r.err, "league: the users table changed while you signed in; sign in again\n");
        EXPECT_EQ(r.data.at("Plantillas.txt"), cases::rosters);
        harness::Result history = league.run(visit("", {"--history"}));
        EXPECT_EQ(history.out.find("  nell  "), std::string::npos) << history.out;
    }
}

// The operator sees who plays, and ends a session with an ordinary signal: its work is kept.
TEST(TogetherTest, TheOperatorListsTheSessionsAndEndsOne) {
    harness::League league(visit(""));
    EXPECT_EQ(league.run(admin({"sessions"})).out, "No session is running in this league.\n");
    harness::Running alba = waiting(league, cases::alba("1\nFresh\n"));
    harness::Running cass = waiting(league, cases::cass(""));
    harness::Result listed = league.run(admin({"sessions"}));
    EXPECT_EQ(listed.exitStatus, 0) << describe(listed);
    const std::string when = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";
    EXPECT_TRUE(
        std::regex_match(listed.out, std::regex("USER  ROLE          SINCE                PROCESS\n"
                                                "alba  participante  " +
                                                when + "  " + std::to_string(alba.pid()) +
                                                "\n"
                                                "cass  cronista      " +
                                                when + "  " + std::to_string(cass.pid()) + "\n")))
        << listed.out;

    alba.signal(SIGTERM);
    harness::Result ended = alba.finish();
    EXPECT_EQ(ended.exitStatus, 128 + SIGTERM) << describe(ended);
    EXPECT_TRUE(ended.out.ends_with("Your work is kept in data/ (carry 1).\n")) << ended.out;
    EXPECT_EQ(ended.data.at("Plantillas.txt"), cases::rosters + "01-004-Fresh-500-0\n");
    cass.type("6\n");
    EXPECT_EQ(cass.finish().exitStatus, 0);
    EXPECT_EQ(league.run(admin({"sessions"})).out, "No session is running in this league.\n");
}

// Alba and Bram each make a roster while both play; Bram carries first and keeps id 4. Alba's
// roster takes 5, with the footballer she bought into it, and she is told so.
TEST(TogetherTest, ARosterWhoseIdAnotherTookIsToldItsNewOne) {
    harness::League league(visit(""));
    harness::Running alba = waiting(league, cases::alba("1\nFresh\n"));
    harness::Result bram = league.run(visit(cases::bram("1\nKites\n6\n")));
    ASSERT_EQ(bram.exitStatus, 0) << describe(bram);
    alba.type("2\n3\n3\n2\n5\n6\n");
    harness::Result r = alba.finish();
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.ends_with(cases::participantMenu +
                                "Your roster Fresh has the ID 5: another session took 4 "
                                "meanwhile.\nYour work is kept in data/ (carry 2).\n"))
        << r.out;
    EXPECT_EQ(r.data.at("Plantillas.txt"),
              cases::rosters + "02-004-Kites-500-0\n01-005-Fresh-380-0\n");
    EXPECT_EQ(r.data.at("Jugadores_Plantillas.txt"), cases::links + "02-005\n");
    // Her outputs are her session's own, with the id she knew.
    EXPECT_EQ(r.output("newPlantillas.txt"), cases::rosters + "01-004-Fresh-380-0\n");
}

void nothing(const fs::path& /*league*/) {}

struct League {
    const char* name;
    // Made in the league folder before the run.
    void (*make)(const fs::path& league);
    std::vector<std::string> arguments;
    bool carries;
};

class WhoCarriesTest : public ::testing::TestWithParam<League> {};

// A season league carries without being asked and says so; --no-persist never carries; a plain
// league carries only with --persist, and without options gets no .season at all.
TEST_P(WhoCarriesTest, CarriesAsTheLeagueIs) {
    harness::Setup setup = visit(seasonCase::albaBuysBen(), GetParam().arguments);
    setup.prepare = [](const std::string& work) { GetParam().make(work); };
    harness::Setup plain = visit(seasonCase::albaBuysBen(), {});
    harness::Result alone = harness::run(plain);
    harness::League league(setup);
    harness::Result r = league.run(setup);
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.outputs, alone.outputs);
    if (GetParam().carries) {
        EXPECT_EQ(r.out, alone.out + "Your work is kept in data/ (carry " +
                             std::to_string(*seasonCase::currentGeneration(league.path())) +
                             ").\n");
        EXPECT_EQ(r.data.at("Plantillas.txt"), r.output("newPlantillas.txt"));
        EXPECT_EQ(r.data.at("Jugadores_Plantillas.txt"), r.output("Jugadores_Plantillas.txt"));
    } else {
        EXPECT_EQ(r.out, alone.out);
        EXPECT_EQ(r.data, setup.data);
    }
    if (!GetParam().carries && GetParam().make == nothing) {
        EXPECT_FALSE(fs::exists(league.path() + "/.season"));
    }
}

void settings(const fs::path& league) {
    fs::create_directory(league / ".season");
    std::ofstream(league / ".season/settings") << "history 200\n";
}

const League leagues[] = {
    {"PlainWithoutOptions", nothing, {}, false},
    {"PlainWithPersist", nothing, {"--persist"}, true},
    {"PlainWithNoPersist", nothing, {"--no-persist"}, false},
    {"SeasonWithoutOptions", settings, {}, true},
    {"SeasonWithNoPersist", settings, {"--no-persist"}, false},
};

INSTANTIATE_TEST_SUITE_P(Leagues, WhoCarriesTest, ::testing::ValuesIn(leagues),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
