// A scored league's matchdays end to end with the built programs: league-admin matchday start,
// lock, close and status, the cronista's points carried by league --persist, the standings after
// each matchday in each format, a restore of a close, and the refusals that change nothing.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"
#include "matchday/tableLines.hpp"
#include "seasonLeague.hpp"

namespace {

using seasonCase::describe;

// Matchday 1 is open and nothing is locked: Ada (footballer 1) has 5 points, Ben (2) 7, Cal (3)
// 2 and Dev (4) 3. Comets (roster 1) holds Ada, Harbour (2) holds Cal, Owls (3) nobody.
const std::string firstPoints = "01-001-5\n01-002-7\n01-003-2\n01-004-3\n";

adminRun::Changes scoredLeague(const std::string& points = firstPoints) {
    return {{"Puntos.txt", points}, {"Jornadas.txt", ""}, {"Alineaciones.txt", ""}};
}

harness::Setup admin(std::vector<std::string> arguments, const adminRun::Changes& changes = {}) {
    return adminRun::setup(std::move(arguments), changes);
}

harness::Setup visit(const std::string& keys, std::vector<std::string> arguments = {"--persist"}) {
    harness::Setup setup = seasonCase::visit(keys, std::move(arguments));
    setup.program = adminRun::leagueBinary();
    return setup;
}

std::string fileIn(const std::string& league, const std::string& name) {
    std::ifstream in(std::filesystem::path(league) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Two matchdays played: matchday 1 locked, then Alba buys Ben for Comets (he does not score for
// it), then closed; then the cronista scores matchday 2 (Ada 4, Ben -2, Cal 10) and it is closed
// without a lock, so today's membership scores it.
class SeasonOfTwoMatchdays : public testing::Test {
  protected:
    void SetUp() override {
        league_ = std::make_unique<harness::League>(admin({}, scoredLeague()));
        expectRun(admin({"matchday", "lock"}),
                  "Locked matchday 1, as carry 1: the line-ups of 2 rosters, 2 footballers in "
                  "all.\n");
        expectRun(visit(seasonCase::albaBuysBen()), "");
        expectRun(admin({"matchday", "close"}),
                  "Closed matchday 1, as carry 3: 3 rosters scored from the line-ups recorded "
                  "when it was locked; matchday 2 is open.\n");
        afterFirst_ = league_->run(admin({"--version"})).data;
        expectRun(visit(cases::cass("2\n1\n4\n-2\n2\n2\n10\n\n6\n")), "");
        expectRun(admin({"matchday", "close"}),
                  "Closed matchday 2, as carry 5: 3 rosters scored from today's membership, since "
                  "it was never locked; matchday 3 is open.\n");
    }

    // Runs `setup` in the league; it must succeed, and print `out` unless that is empty.
    harness::Result expectRun(const harness::Setup& setup, const std::string& out) {
        harness::Result r = league_->run(setup);
        EXPECT_EQ(r.exitStatus, 0) << describe(r);
        EXPECT_EQ(r.err, "") << describe(r);
        if (!out.empty()) {
            EXPECT_EQ(r.out, out);
        }
        return r;
    }

    std::unique_ptr<harness::League> league_;
    harness::Files afterFirst_;
};

TEST_F(SeasonOfTwoMatchdays, EachCloseScoresItsLineUpsIntoTheRatingsValuesAndResults) {
    harness::Result r = league_->run(admin({"--version"}));
    // Matchday 1: Comets 5 (Ada; Ben was bought after the lock), Harbour 2, Owls 0. Matchday 2:
    // Comets 4 - 2 (Ada and Ben), Harbour 10, Owls 0.
    EXPECT_EQ(r.data["Jornadas.txt"],
              "01-001-5\n01-002-2\n01-003-0\n02-001-2\n02-002-10\n02-003-0\n");
    EXPECT_EQ(r.data["Plantillas.txt"],
              "01-001-Comets-180-17\n02-002-Harbour-200-37\n01-003-Owls-100-5\n");
    EXPECT_EQ(r.data["Futbolistas.txt"],
              "01-001-Ada Stone-50-79\n02-001-Ben Hale-120-90\n03-002-Cal Ruiz-300-72\n"
              "04-002-Dev Moss-0-43\n");
    // A close takes its matchday's lines out of the points and the line-ups.
    EXPECT_EQ(r.data["Puntos.txt"], "");
    EXPECT_EQ(r.data["Alineaciones.txt"], "");
    EXPECT_EQ(afterFirst_["Plantillas.txt"],
              "01-001-Comets-180-15\n02-002-Harbour-200-27\n01-003-Owls-100-5\n");
}

TEST_F(SeasonOfTwoMatchdays, StatusShowsTheOpenMatchdayAndItsPointsByTeam) {
    expectRun(visit(cases::cass("2\n2\n\n1\n6\n")), "");
    expectRun(admin({"matchday", "status"}),
              "Matchday 3 is open, not locked: a close scores the membership of its day.\n"
              "Team         With points  Footballers\n"
              "01 Lakeside            0            2\n"
              "02 Ironvale            1            2\n");
}

struct StandingsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
};

const std::string afterTwo =
    "Standings after matchday 2\n"
    "\n"
    "Rank   Id  Roster   Owner       MD1  MD2  Total  Rating  Funds\n"
    "   1  002  Harbour  Bram Okoro    2   10     12      37    200\n"
    "   2  001  Comets   Alba Quill    5    2      7      17    180\n"
    "   3  003  Owls     Alba Quill    0    0      0       5    100\n";

const StandingsCase standingsCases[] = {
    {"TextAfterTheLastClosed", {"standings"}, afterTwo},
    {"TextAfterMatchdayTwo", {"standings", "--matchday=2", "--format", "text"}, afterTwo},
    // The ratings as they stood: today's, less the points of matchday 2.
    {"TextAfterMatchdayOne",
     {"standings", "--matchday", "1"},
     "Standings after matchday 1\n"
     "\n"
     "Rank   Id  Roster   Owner       MD1  Total  Rating  Funds\n"
     "   1  002  Harbour  Bram Okoro    2      2      27    200\n"
     "   2  001  Comets   Alba Quill    5      5      15    180\n"
     "   3  003  Owls     Alba Quill    0      0       5    100\n"},
    {"CsvAfterMatchdayTwo",
     {"standings", "--format=csv"},
     "Rank,Id,Roster,Owner,MD1,MD2,Total,Rating,Funds\r\n"
     "1,002,Harbour,Bram Okoro,2,10,12,37,200\r\n"
     "2,001,Comets,Alba Quill,5,2,7,17,180\r\n"
     "3,003,Owls,Alba Quill,0,0,0,5,100\r\n"},
    {"CsvAfterMatchdayOne",
     {"standings", "--format=csv", "--matchday=1"},
     "Rank,Id,Roster,Owner,MD1,Total,Rating,Funds\r\n"
     "1,002,Harbour,Bram Okoro,2,2,27,200\r\n"
     "2,001,Comets,Alba Quill,5,5,15,180\r\n"
     "3,003,Owls,Alba Quill,0,0,5,100\r\n"},
};

class StandingsCommandTest : public SeasonOfTwoMatchdays,
                             public testing::WithParamInterface<StandingsCase> {};

TEST_P(StandingsCommandTest, WritesThemToStandardOutputOrToAFile) {
    const StandingsCase& c = GetParam();
    expectRun(admin(c.arguments), c.out);
    std::vector<std::string> toFile = c.arguments;
    toFile.insert(toFile.end(), {"-o", "standings.out"});
    harness::Result r = expectRun(admin(toFile), "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fileIn(league_->path(), "standings.out"), c.out);
}

INSTANTIATE_TEST_SUITE_P(Formats, StandingsCommandTest, testing::ValuesIn(standingsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The page's rows and columns, each matchday's the same as the text's; what it looks like is
// the browser test's (tests/html).
TEST_F(SeasonOfTwoMatchdays, HtmlIsOnePageWithARowPerRosterAndEachMatchday) {
    for (const char* matchday : {"1", "2"}) {
        harness::Result r = expectRun(
            admin({"standings", "--format=html", std::string("--matchday=") + matchday}), "");
        EXPECT_TRUE(r.out.starts_with("<!DOCTYPE html>")) << r.out.substr(0, 80);
        EXPECT_NE(r.out.find(std::string("<h1>Standings after matchday ") + matchday + "</h1>"),
                  std::string::npos);
        for (const char* roster : {"data-roster=\"2\"", "data-roster=\"1\"", "data-roster=\"3\""}) {
            EXPECT_NE(r.out.find(roster), std::string::npos) << roster;
        }
        EXPECT_EQ(r.out.find("MD2") != std::string::npos, std::string(matchday) == "2");
        EXPECT_TRUE(r.out.ends_with("</html>\n"));
    }
}

// A restore of the second close puts matchday 2 back as it was before it: its points, no result,
// the ratings and values of after matchday 1.
TEST_F(SeasonOfTwoMatchdays, ARestoreUndoesAClose) {
    harness::Result restored = league_->run(visit("", {"--restore", "5"}));
    ASSERT_EQ(restored.exitStatus, 0) << describe(restored);
    EXPECT_EQ(restored.data["Puntos.txt"], "02-001-4\n02-002--2\n02-003-10\n");
    EXPECT_EQ(restored.data["Jornadas.txt"], afterFirst_["Jornadas.txt"]);
    EXPECT_EQ(restored.data["Plantillas.txt"], afterFirst_["Plantillas.txt"]);
    EXPECT_EQ(restored.data["Futbolistas.txt"],
              "01-001-Ada Stone-50-75\n02-001-Ben Hale-120-92\n03-002-Cal Ruiz-300-62\n"
              "04-002-Dev Moss-0-43\n");
    expectRun(admin({"matchday", "status"}),
              "Matchday 2 is open, not locked: a close scores the membership of its day.\n"
              "Team         With points  Footballers\n"
              "01 Lakeside            2            2\n"
              "02 Ironvale            1            2\n");
}

// Commands refused with every table as it was: the message, the status 1.
struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    adminRun::Changes changes;
    std::string err;
    int status = 1;
    std::string out = {};
};

const std::string notScored =
    "league-admin: this league is not scored; 'league-admin matchday start' makes it a scored "
    "league\n";

const Refusal refusals[] = {
    {"LockInALeagueNotScored", {"matchday", "lock"}, {}, notScored},
    {"CloseInALeagueNotScored", {"matchday", "close"}, {}, notScored},
    {"StatusInALeagueNotScored", {"matchday", "status"}, {}, notScored},
    {"CloseWithNoPoints",
     {"matchday", "close"},
     scoredLeague("02-001-5\n"),
     "league-admin: no footballer has points in matchday 1; 'league-admin matchday close --empty' "
     "closes it all the same\n"},
    {"LockOfALockedMatchday",
     {"matchday", "lock"},
     {{"Puntos.txt", ""}, {"Alineaciones.txt", "01-001-001\n"}},
     "league-admin: matchday 1 is locked already: its line-ups were recorded; nothing was "
     "changed\n"},
    {"LockWithNobodyHeld",
     {"matchday", "lock"},
     {{"Puntos.txt", ""}, {"Jugadores_Plantillas.txt", ""}},
     "league-admin: no roster holds a footballer, so matchday 1 has no line-up to record; nothing "
     "was changed\n"},
    {"CloseOfALeagueWithoutRosters",
     {"matchday", "close"},
     {{"Puntos.txt", firstPoints}, {"Plantillas.txt", ""}},
     "league-admin: the league has no roster to score; matchday 1 stays open\n"},
    {"CloseWithTheRostersUnreadable",
     {"matchday", "close"},
     {{"Puntos.txt", firstPoints}, {"Plantillas.txt", std::nullopt}},
     "league-admin: data/Plantillas.txt: No such file or directory; nothing was closed\n"},
    {"StandingsOfAMatchdayNotClosed",
     {"standings", "--matchday=2"},
     {{"Puntos.txt", ""}, {"Jornadas.txt", "01-001-3\n"}},
     "league-admin: matchday 2 is not closed yet; the last closed is 1\n"},
    {"StandingsWithNoMatchdayClosed",
     {"standings"},
     {{"Puntos.txt", ""}},
     "",
     0,
     "No matchday has been closed in this league yet.\n"},
    {"StandingsOfALeagueNotScored",
     {"standings", "--format=html"},
     {},
     "",
     0,
     "No matchday has been closed in this league yet.\n"},
    {"StandingsNameResultsLinesThatCannotBeRead",
     {"standings", "--format=csv"},
     {{"Puntos.txt", ""}, {"Jornadas.txt", "01-001-3\n01-002-x\n01-003-1\r\n"}},
     "league-admin: cannot read line 2 of data/Jornadas.txt (and 1 more line); 'league-admin "
     "check' says why\n",
     0,
     "Rank,Id,Roster,Owner,MD1,Total,Rating,Funds\r\n"
     "1,002,Harbour,Bram Okoro,0,0,25,200\r\n"
     "2,001,Comets,Alba Quill,3,3,10,300\r\n"
     "3,003,Owls,Alba Quill,1,1,5,100\r\n"},
    {"EmptyOutsideClose",
     {"matchday", "lock", "--empty"},
     {},
     "league-admin: '--empty' is an option of matchday close, not of 'matchday lock'; try "
     "'league-admin --help' for more information\n",
     2},
    {"MatchdayOfNone",
     {"standings", "--matchday=0"},
     {},
     "league-admin: '--matchday' takes a matchday, 1 or more, not '0'; try 'league-admin --help' "
     "for more information\n",
     2},
    {"FormatUnknown",
     {"standings", "--format=pdf"},
     {},
     "league-admin: '--format' takes text, csv or html, not 'pdf'; try 'league-admin --help' for "
     "more information\n",
     2},
    {"OutputOutsideStandings",
     {"matchday", "status", "-o", "x"},
     {},
     "league-admin: '--output' is an option of standings, not of 'matchday status'; try "
     "'league-admin --help' for more information\n",
     2},
};

class MatchdayRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(MatchdayRefusalTest, ChangesNothing) {
    const Refusal& c = GetParam();
    harness::Setup setup = admin(c.arguments, c.changes);
    harness::Result r = harness::run(setup);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exitStatus, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.data, setup.data);
}

INSTANTIATE_TEST_SUITE_P(Refusals, MatchdayRefusalTest, testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MatchdayStartTest, MakesTheLeagueScoredOnce) {
    harness::League league(admin({}));
    harness::Result r = league.run(admin({"matchday", "start"}));
    EXPECT_EQ(r.out, "The league is scored, as carry 1: matchday 1 is open.\n");
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.data["Puntos.txt"], "");
    EXPECT_EQ(r.data["Jornadas.txt"], "");
    EXPECT_EQ(r.data["Alineaciones.txt"], "");
    EXPECT_EQ(seasonCase::currentGeneration(league.path()), 1);
    harness::Result again = league.run(admin({"matchday", "start"}));
    EXPECT_EQ(again.out, "The league is scored already: matchday 1 is open.\n");
    EXPECT_EQ(again.exitStatus, 0);
    EXPECT_EQ(again.data, r.data);
    EXPECT_EQ(seasonCase::currentGeneration(league.path()), 1);
}

// A league scored by hand with its points table alone reads as one with no matchday closed and
// nothing locked; start makes the two missing tables.
TEST(MatchdayStartTest, MakesTheTablesThatAreMissing) {
    harness::League league(
        admin({}, {{"Puntos.txt", "01-001-5\n"}, {"Jornadas.txt", "01-002-3\n"}}));
    harness::Result r = league.run(admin({"matchday", "start"}));
    EXPECT_EQ(r.out, "The league is scored, as carry 1: matchday 2 is open.\n");
    EXPECT_EQ(r.data["Puntos.txt"], "01-001-5\n");
    EXPECT_EQ(r.data["Jornadas.txt"], "01-002-3\n");
    EXPECT_EQ(r.data["Alineaciones.txt"], "");
}

// A close beside a participant's session runs: her carry replays her purchase onto the ratings
// and values that the close left, so the league ends as if she had bought after the close.
TEST(CloseBesideASessionTest, OfAParticipantRunsAndHerCarryKeepsItsRatings) {
    harness::League reference(admin({}, scoredLeague()));
    ASSERT_EQ(reference.run(admin({"matchday", "close"})).exitStatus, 0);
    harness::Result afterBoth = reference.run(visit(seasonCase::albaBuysBen()));
    ASSERT_EQ(afterBoth.exitStatus, 0) << describe(afterBoth);

    harness::Setup setup = visit(cases::alba("2\n0\n"));
    setup.data = adminRun::leagueWith(scoredLeague());
    harness::League league(setup);
    harness::Running session = league.start(setup);
    ASSERT_TRUE(session.waitForInput()) << session.err();
    harness::Result close = league.run(admin({"matchday", "close"}));
    EXPECT_EQ(close.exitStatus, 0) << describe(close);
    session.type("3\n2\n5\n6\n");
    harness::Result ended = session.finish();
    EXPECT_EQ(ended.exitStatus, 0) << describe(ended);
    EXPECT_EQ(ended.data, afterBoth.data);
}

// A close beside a cronista's session, which may be scoring the matchday that it would end, is
// refused naming the session; once it ends, the close runs.
TEST(CloseBesideASessionTest, OfACronistaIsRefusedNamingTheSession) {
    harness::Setup setup = visit(cases::cass("1\n"));
    setup.data = adminRun::leagueWith(scoredLeague());
    harness::League league(setup);
    harness::Running session = league.start(setup);
    ASSERT_TRUE(session.waitForInput()) << session.err();
    harness::Result close = league.run(admin({"matchday", "close"}));
    EXPECT_TRUE(std::regex_match(
        close.err, std::regex("league-admin: cronista \"cass\" has a session, begun "
                              "[0-9-]+ [0-9:]+ by process [0-9]+, and may be scoring the open "
                              "matchday; nothing was closed \\(close it when that session "
                              "ends\\)\n")))
        << close.err;
    EXPECT_EQ(close.exitStatus, 1);
    EXPECT_EQ(close.data, setup.data);
    session.type("6\n");
    harness::Result ended = session.finish();
    EXPECT_EQ(ended.exitStatus, 0) << describe(ended);
    harness::Result after = league.run(admin({"matchday", "close"}));
    EXPECT_EQ(after.exitStatus, 0) << describe(after);
}

// A close that cannot be written whole (a file size limit below its largest table, SIGXFSZ
// ignored: a full disk) leaves every table as it was and nothing of the carry behind.
TEST(MatchdayCloseTest, ThatCannotBeWrittenKeepsEveryTableAsItWas) {
    for (long long limit : {0LL, 8LL, 40LL, 80LL}) {
        harness::Setup setup = admin({"matchday", "close"}, scoredLeague());
        harness::League league(setup);
        setup.wrapper = {FAULT_LAUNCHER, "--fsize", std::to_string(limit), "--"};
        harness::Result r = league.run(setup);
        EXPECT_EQ(r.exitStatus, 1) << "limit " << limit << ": " << describe(r);
        EXPECT_NE(r.err.find("File too large; nothing was closed"), std::string::npos) << r.err;
        EXPECT_EQ(r.data, setup.data) << "limit " << limit;
        EXPECT_EQ(seasonCase::leftoversIn(league.path()), "") << "limit " << limit;
        harness::Result closed = league.run(admin({"matchday", "close"}));
        EXPECT_EQ(closed.exitStatus, 0) << "limit " << limit << ": " << describe(closed);
    }
}

// The lines that the commands and the console name as unreadable are those on which check
// reports an error, which says why.
TEST(FaultyLinesTest, AreTheLinesOnWhichCheckReportsAnError) {
    const std::string lines[] = {"01-002-5",  "01-002--5",  " 1-2-+3",         "0000000001-2-3",
                                 "01--002-5", "01-002-5-7", "01-002",          "",
                                 "01-abc-5",  "01-002-5\r", "01-9999999999-5", "01-002-2147483648",
                                 "01-002- ",  "01-0x2-5"};
    std::string points;
    std::set<int> named;
    for (std::size_t i = 0; i < std::size(lines); ++i) {
        points += lines[i] + "\n";
        if (!matchday::readsAsWritten(lines[i])) {
            named.insert(static_cast<int>(i) + 1);
        }
    }
    harness::Result r = harness::run(admin({"check"}, {{"Puntos.txt", points}}));
    std::set<int> errors;
    std::regex error(R"(data/Puntos.txt:([0-9]+): error: )");
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), error), end; it != end; ++it) {
        errors.insert(std::stoi((*it)[1]));
    }
    EXPECT_EQ(errors, named) << r.out;
}

}  // namespace
