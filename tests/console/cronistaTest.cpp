// The cronista console end to end: its menu, the listing of teams, and the footballers file it
// writes on leaving.
#include <gtest/gtest.h>

#include "consoleCase.hpp"

namespace {

using namespace cases;

// cronistaVisit already holds the first menu, so each `menu` in a case stands for one shown again
// after a choice. Choice 6 leaves without another.
const std::string menu = cronistaMenu;
// Teams come in table order, each with the footballers that carry its id. Value is the last field
// of a footballer's line, not the price before it: "01-001-Ada Stone-50-70" shows 70.
const std::string leagueListing =
    "TEAMS:\n"
    "ID:1 Team name:Lakeside\n"
    "\tPlayers:\n"
    "\tName:Ada Stone Value:70\n"
    "\tName:Ben Hale Value:85\n"
    "ID:2 Team name:Ironvale\n"
    "\tPlayers:\n"
    "\tName:Cal Ruiz Value:60\n"
    "\tName:Dev Moss Value:40\n";
// The standard table is already zero-filled, so writing it back gives the same text.
const harness::Files footballersAsLoaded = {{"newFutbolistas.txt", footballers}};

// In the zero-filled case ids are padded to two and three digits but never cut: 1-1 becomes 01-001
// and 123-45 becomes 123-045. The numbers +120 and 085 come out as 120 and 85, -10--3 stays price
// 10 and value -3, and the fifth field 99 is dropped. Without a points table, choice 2 just shows
// the menu again, so the seven choices before 6 give seven menus. Lost Soul, whose team 9 is not
// in the table, is listed nowhere yet still written.
const Case cronistaCases[] = {
    {.name = "ExitAtOnceWritesTheFootballers",
     .input = cass("6\n"),
     .out = cronistaVisit(""),
     .outputs = footballersAsLoaded},
    {.name = "FootballersFileComesOutZeroFilled",
     .data = {{"Futbolistas.txt",
               "1-1-Ada Stone-50-70\n123-45-Big Id-+120-085\n05-001-Neg Val-10--3\n"
               "01-007-Striker-120-85-99\n"}},
     .input = cass("6\n"),
     .out = cronistaVisit(""),
     .outputs = {{"newFutbolistas.txt",
                  "01-001-Ada Stone-50-70\n123-045-Big Id-120-85\n05-001-Neg Val-10--3\n"
                  "01-007-Striker-120-85\n"}}},
    {.name = "ListTeams",
     .input = cass("1\n6\n"),
     .out = cronistaVisit(leagueListing + menu),
     .outputs = footballersAsLoaded},
    {.name = "ListTeamsOfTheWorkedExample",
     .data = {{"Equipos.txt", "1-North Bay\n2-Rovers\n"},
              {"Futbolistas.txt", "01-001-Striker-120-85\n"}},
     .input = cass("1\n6\n"),
     .out = cronistaVisit("TEAMS:\nID:1 Team name:North Bay\n\tPlayers:\n\tName:Striker Value:85\n"
                          "ID:2 Team name:Rovers\n\tPlayers:\n" +
                          menu),
     .outputs = {{"newFutbolistas.txt", "01-001-Striker-120-85\n"}}},
    {.name = "ListTeamsTwicePrintsTheSameListing",
     .input = cass("1\n1\n6\n"),
     .out = cronistaVisit(leagueListing + menu + leagueListing + menu),
     .outputs = footballersAsLoaded},
    {.name = "EvaluateAndIgnoredChoicesShowTheMenuAgain",
     .input = cass("2\n0\n3\n4\n5\n7\n-1\n6\n"),
     .out = cronistaVisit(menu + menu + menu + menu + menu + menu + menu),
     .outputs = footballersAsLoaded},
    {.name = "NotANumberShowsTheMenuAgainAndNeverRepeatsAChoice",
     .input = cass("1\nabc\n6\n"),
     .out = cronistaVisit(leagueListing + menu + menu),
     .outputs = footballersAsLoaded},
    {.name = "TeamIdListedWithoutLeadingZeros",
     .data = {{"Equipos.txt", "07-Harrow Vale\n04-North-East Wick\n"},
              {"Futbolistas.txt", "01-007-Ada Stone-50-70\n02-009-Lost Soul-1-1\n"}},
     .input = cass("1\n6\n"),
     .out =
         cronistaVisit("TEAMS:\nID:7 Team name:Harrow Vale\n\tPlayers:\n\tName:Ada Stone Value:70\n"
                       "ID:4 Team name:North-East Wick\n\tPlayers:\n" +
                       menu),
     .outputs = {{"newFutbolistas.txt", "01-007-Ada Stone-50-70\n02-009-Lost Soul-1-1\n"}}},
    {.name = "FootballerShownUnderEveryTeamWithItsId",
     .data = {{"Equipos.txt", "01-Lakeside\n01-Lake Twin\n"},
              {"Futbolistas.txt", "01-001-Ada Stone-50-70\n02-001-Ben Hale-120--85\n"}},
     .input = cass("1\n6\n"),
     .out = cronistaVisit("TEAMS:\nID:1 Team name:Lakeside\n\tPlayers:\n\tName:Ada Stone Value:70\n"
                          "\tName:Ben Hale Value:-85\nID:1 Team name:Lake Twin\n\tPlayers:\n"
                          "\tName:Ada Stone Value:70\n\tName:Ben Hale Value:-85\n" +
                          menu),
     .outputs = {{"newFutbolistas.txt", "01-001-Ada Stone-50-70\n02-001-Ben Hale-120--85\n"}}},
    {.name = "EmptyTeamsFileListsTheHeadingAlone",
     .data = {{"Equipos.txt", ""}},
     .input = cass("1\n6\n"),
     .out = cronistaVisit("TEAMS:\n" + menu),
     .outputs = footballersAsLoaded},
};

class CronistaTest : public testing::TestWithParam<Case> {};

// Runs once for each row of the table, as a test of its own, so one failing row does not hide the
// others.
TEST_P(CronistaTest, Transcript) {
    expectCase(GetParam());
}

// CaseName puts the row's name into the test's, as in Cases/CronistaTest.Transcript/ListTeams.
// gtest therefore needs row names that are unique in the table and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CronistaTest, testing::ValuesIn(cronistaCases), CaseName());

}  // namespace
