// The cronista's scoring of a scored league end to end: choice 2 asks for a team and then for
// each of its footballers' points in the open matchday, and the points table comes out in
// outputfiles/newPuntos.txt.
#include <gtest/gtest.h>

#include <filesystem>

#include "consoleCase.hpp"

namespace {

using namespace cases;

// Matchday 1 is closed, so matchday 2 is open: Ada (footballer 1) has 4 points in it and Cal
// (3) has 9; a line of matchday 1 is left from before its close.
const std::string results = "01-001-12\n01-002-3\n01-003-0\n";
const std::string points = "02-001-4\n02-003-9\n01-002-7\n";

std::map<std::string, std::optional<std::string>> scored(const std::string& pointsText = points,
                                                         const std::string& resultsText = results) {
    return {{"Puntos.txt", pointsText}, {"Jornadas.txt", resultsText}};
}

std::string header(const std::string& team, int matchday) {
    return "Points of " + team + " in matchday " + std::to_string(matchday) +
           ", -20 to 40 (an empty line keeps them):\n";
}

const std::string teamAsked = "Input team ID\n";
const std::string refusedPoints = "Points are a whole number from -20 to 40\n";
const std::string noTeam = "Error, there is no team with this ID!\n";
const std::string ada4 = "Name:Ada Stone Points:4\n";
const std::string benNone = "Name:Ben Hale Points:-\n";
const std::string cal9 = "Name:Cal Ruiz Points:9\n";
const std::string devNone = "Name:Dev Moss Points:-\n";

harness::Files written(const std::string& pointsText) {
    return {{"newFutbolistas.txt", footballers}, {"newPuntos.txt", pointsText}};
}

const Case scoringCases[] = {
    {.name = "EmptyLinesKeepEveryFootballersPoints",
     .data = scored(),
     .input = cass("2\n1\n\n\n6\n"),
     .out = cronistaVisit(teamAsked + header("Lakeside", 2) + ada4 + benNone + cronistaMenu),
     .outputs = written(points)},
    {.name = "NumbersReplaceTheLineInPlaceOrAppendOne",
     .data = scored(),
     .input = cass("2\n1\n-5\n+12\n6\n"),
     .out = cronistaVisit(teamAsked + header("Lakeside", 2) + ada4 + benNone + cronistaMenu),
     .outputs = written("02-001--5\n02-003-9\n01-002-7\n02-002-12\n")},
    // Of two lines for one matchday and footballer the last counts, as a close reads them.
    {.name = "TheLastOfTwoLinesIsShownAndReplaced",
     .data = scored("02-001-4\n02-001-6\n"),
     .input = cass("2\n1\n9\n\n6\n"),
     .out = cronistaVisit(teamAsked + header("Lakeside", 2) + "Name:Ada Stone Points:6\n" +
                          benNone + cronistaMenu),
     .outputs = written("02-001-4\n02-001-9\n")},
    {.name = "WhatIsNoWholeNumberInTheRangeIsAskedAgain",
     .data = scored(),
     .input = cass("2\n2\nabc\n41\n-21\n7.5\n99999999999999999999\n 40 \n-20\n6\n"),
     .out = cronistaVisit(teamAsked + header("Ironvale", 2) + cal9 + refusedPoints + cal9 +
                          refusedPoints + cal9 + refusedPoints + cal9 + refusedPoints + cal9 +
                          refusedPoints + cal9 + devNone + cronistaMenu),
     .outputs = written("02-001-4\n02-003-40\n01-002-7\n02-004--20\n")},
    // One sign at most: "+-5" is no number.
    {.name = "TwoSignsAreNoNumber",
     .data = scored(),
     .input = cass("2\n2\n+-5\n+5\n\n6\n"),
     .out = cronistaVisit(teamAsked + header("Ironvale", 2) + cal9 + refusedPoints + cal9 +
                          devNone + cronistaMenu),
     .outputs = written("02-001-4\n02-003-5\n01-002-7\n")},
    {.name = "TheSecondEvaluationShowsThePointsOfTheFirst",
     .data = scored(),
     .input = cass("2\n1\n6\n\n2\n1\n\n\n6\n"),
     .out = cronistaVisit(teamAsked + header("Lakeside", 2) + ada4 + benNone + cronistaMenu +
                          teamAsked + header("Lakeside", 2) + "Name:Ada Stone Points:6\n" +
                          benNone + cronistaMenu),
     .outputs = written("02-001-6\n02-003-9\n01-002-7\n")},
    {.name = "EndOfInputLeavesKeepingWhatWasEntered",
     .data = scored(),
     .input = cass("2\n1\n8\n"),
     .out = cronistaVisit(teamAsked + header("Lakeside", 2) + ada4 + benNone),
     .outputs = written("02-001-8\n02-003-9\n01-002-7\n")},
    {.name = "EndOfInputAtTheTeamPromptLeaves",
     .data = scored(),
     .input = cass("2\n"),
     .out = cronistaVisit(teamAsked),
     .outputs = written(points)},
    {.name = "AnIdOfNoTeamIsRefused",
     .data = scored(),
     .input = cass("2\n9\n2\nLakeside\n2\n\n6\n"),
     .out = cronistaVisit(teamAsked + noTeam + cronistaMenu + teamAsked + noTeam + cronistaMenu +
                          teamAsked + noTeam + cronistaMenu),
     .outputs = written(points)},
    {.name = "WithNoMatchdayClosedTheFirstIsOpen",
     .data = scored("", ""),
     .input = cass("2\n1\n3\n\n6\n"),
     .out = cronistaVisit(teamAsked + header("Lakeside", 1) + "Name:Ada Stone Points:-\n" +
                          benNone + cronistaMenu),
     .outputs = written("01-001-3\n")},
    {.name = "ListTeamsIsUnchangedInAScoredLeague",
     .data = scored(),
     .input = cass("1\n6\n"),
     .out = cronistaVisit("TEAMS:\nID:1 Team name:Lakeside\n\tPlayers:\n\tName:Ada Stone Value:70\n"
                          "\tName:Ben Hale Value:85\nID:2 Team name:Ironvale\n\tPlayers:\n"
                          "\tName:Cal Ruiz Value:60\n\tName:Dev Moss Value:40\n" +
                          cronistaMenu),
     .outputs = written(points)},
    // The lines that the loader reads otherwise than they are written are named once the
    // screen is cleared; the console goes on with what was loaded.
    {.name = "LinesThatCannotBeReadAreNamed",
     .data = scored("02-001-4\nbad\n02-003-9\r\n", "01-001-12\n01-002-x\n"),
     .input = cass("2\n1\n\n\n6\n"),
     .out = cronistaVisit(teamAsked + header("Lakeside", 2) + ada4 + benNone + cronistaMenu),
     .outputs = written("02-001-4\n00-000-0\n02-003-9\n"),
     .err = "league: cannot read line 2 of data/Puntos.txt (and 1 more line); 'league-admin "
            "check' says why\n"
            "league: cannot read line 2 of data/Jornadas.txt; 'league-admin check' says why\n"},
    // A league made scored by hand with its points table alone has closed no matchday.
    {.name = "WithoutAResultsTableTheFirstMatchdayIsOpen",
     .data = {{"Puntos.txt", points}},
     .input = cass("2\n1\n\n\n6\n"),
     .out = cronistaVisit(teamAsked + header("Lakeside", 1) + "Name:Ada Stone Points:-\n" +
                          "Name:Ben Hale Points:7\n" + cronistaMenu),
     .outputs = written(points)},
    {.name = "OutputsThatCannotBeWrittenAreNamed",
     .data = scored(),
     .input = cass("2\n1\n5\n\n6\n"),
     .out = cronistaVisit(teamAsked + header("Lakeside", 2) + ada4 + benNone + cronistaMenu),
     .err = cannotWrite("newFutbolistas.txt") + cannotWrite("newPuntos.txt"),
     .status = 1,
     .outputfiles = harness::Folder::missing},
};

class CronistaScoringTest : public testing::TestWithParam<Case> {};

TEST_P(CronistaScoringTest, Transcript) {
    expectCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, CronistaScoringTest, testing::ValuesIn(scoringCases), CaseName());

// A results table that is there but cannot be read leaves the open matchday unknown: nothing is
// scored, lest the points go to a matchday closed long ago.
TEST(CronistaScoringTest, WithTheResultsUnreadableTheOpenMatchdayIsNotKnown) {
    harness::Setup setup;
    setup.data = {{"Usuarios.txt", users},
                  {"Configuracion.txt", config},
                  {"Plantillas.txt", rosters},
                  {"Jugadores_Plantillas.txt", links},
                  {"Futbolistas.txt", footballers},
                  {"Equipos.txt", teams},
                  {"Puntos.txt", points}};
    setup.prepare = [](const std::string& workDir) {
        std::filesystem::create_directory(workDir + "/data/Jornadas.txt");
    };
    setup.input = cass("2\n6\n");
    harness::Result r = harness::run(setup);
    EXPECT_EQ(r.out, cronistaVisit("The open matchday is not known: data/Jornadas.txt cannot be "
                                   "read\n" +
                                   cronistaMenu));
    EXPECT_EQ(r.err, "league: cannot read data/Jornadas.txt: Is a directory\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.output("newPuntos.txt"), points);
}

}  // namespace
