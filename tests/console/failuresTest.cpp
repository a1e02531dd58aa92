// Failures end to end: data files that are missing, output that cannot be written, and the end
// of standard input met at every kind of prompt, and lines longer than any buffer.
#include <gtest/gtest.h>

#include "consoleCase.hpp"

namespace {

using namespace cases;

// The participant menu when it is shown again; participantVisit already includes its first
// showing.
const std::string menu = participantMenu;
// The roster configuration menu when it is shown again, since albaInRoster already ends with its
// first showing. Leaving it with 5 brings back `menu`, so the keys "1\n5\n6\n" in a roster holding
// nobody expect conf + menu.
const std::string conf = rosterMenu;
// Leaving the participant menu writes the rosters even when nothing changed. The membership file
// is not expected here, because it is written only once a roster has been opened.
const harness::Files rostersAsLoaded = {{"newPlantillas.txt", rosters}};
// For visits that open a roster and change nothing: leaving the configuration menu writes the
// membership too. That file bears the same name as the input table but lands in outputfiles/, and
// the one in data/ stays as it was.
const harness::Files bothAsLoaded = {{"newPlantillas.txt", rosters},
                                     {"Jugadores_Plantillas.txt", links}};
// As a value in a case's data this takes the file out of the league, where "" would leave it there
// empty. It is not harness::Folder::missing, which concerns outputfiles/.
constexpr auto missing = std::nullopt;

// A folder without data/ or without a users table is no league, and one whose users table is
// empty has no one to sign in: said in one line at once, before any clear or prompt.
const std::string noUsersTable = "no users table (data/Usuarios.txt)";

// The first five rows expect no standard output and status 1. From there on the run goes on with
// status 0, a missing table counting as empty and being named on standard error. Without the
// configuration the roster limit is 0, so a first new roster is already too many. With the
// membership missing, Ada can be bought again for 50, taking Comets from 300 to 250. With the
// footballers missing, choice 1 lists nobody, yet the links are written back whole.
const Case missingDataCases[] = {
    {.name = "MissingUsersFileIsNoLeague",
     .data = {{"Usuarios.txt", missing}},
     .input = alba("6\n"),
     .err = noLeague(noUsersTable),
     .status = 1},
    {.name = "MissingDataFolderIsNoLeague",
     .input = alba("6\n"),
     .err = noLeague("no data/ folder"),
     .status = 1,
     .hasData = false},
    {.name = "NoLeagueNamedByDirectory",
     .input = alba("6\n"),
     .err = noLeague("no data/ folder"),
     .status = 1,
     .hasData = false,
     .arguments = {"-C", harness::leagueFolder},
     .startIn = ".."},
    {.name = "NoLeagueHasNoHistory",
     .err = noLeague("no data/ folder"),
     .status = 1,
     .hasData = false,
     .arguments = {"--history"}},
    {.name = "EmptyUsersTableHasNoUsers",
     .data = {{"Usuarios.txt", ""}},
     .input = alba("6\n"),
     .err = noUsers(),
     .status = 1},
    // A table that holds bytes holds a league's users, whole or not: the sign-in reads it.
    {.name = "UsersTableOfNoWholeLineRefusesEveryone",
     .data = {{"Usuarios.txt", "01-Alba Quill-participante-alba-pw1"}},
     .input = alba("6\n"),
     .out = signInPrompts + refused},
    {.name = "MissingConfigurationRefusesEveryRoster",
     .data = {{"Configuracion.txt", missing}},
     .input = alba("1\nQuick\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + "\nQuickMax teams:0\n" + tooMany + menu),
     .outputs = rostersAsLoaded,
     .err = cannotRead("Configuracion.txt")},
    // The membership still names rosters 1 and 2: the new one takes 3.
    {.name = "MissingRostersIsAnEmptyTable",
     .data = {{"Plantillas.txt", missing}},
     .input = alba("3\n5\n1\nQuick\n6\n"),
     .out = participantVisit("Alba Quill", "Total points of your teams:0\n" + menu +
                                               "Top 3 rosters:\n" + menu + nameAsked +
                                               "\nQuickMax teams:3\n" + menu),
     .outputs = {{"newPlantillas.txt", "01-003-Quick-500-0\n"}},
     .err = cannotRead("Plantillas.txt")},
    // Read on the first visit only: the second goes on from the first one's table.
    {.name = "MissingMembershipIsAnEmptyTable",
     .data = {{"Jugadores_Plantillas.txt", missing}},
     .input = configure(0, "1\n3\n1\n5\n2\n0\n1\n5\n6\n"),
     .out = albaInRoster(conf + addAsked + added + conf + menu + albaIndexes + enterRosterMenu +
                         "Player ID:1 Name:Ada Stone\n" + conf + menu),
     .outputs = {{"newPlantillas.txt",
                  "01-001-Comets-250-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n"},
                 {"Jugadores_Plantillas.txt", "01-001\n"}},
     .err = cannotRead("Jugadores_Plantillas.txt")},
    {.name = "MissingFootballersIsAnEmptyTable",
     .data = {{"Futbolistas.txt", missing}},
     .input = configure(0, "1\n2\n3\n2\n5\n6\n"),
     .out = albaInRoster(conf + "Available players:" + conf + addAsked + notFound + conf + menu),
     .outputs = bothAsLoaded,
     .err = cannotRead("Futbolistas.txt")},
    {.name = "CronistaWithoutTeams",
     .data = {{"Equipos.txt", missing}},
     .input = cass("1\n6\n"),
     .out = cronistaVisit("TEAMS:\n" + cronistaMenu),
     .outputs = {{"newFutbolistas.txt", footballers}},
     .err = cannotRead("Equipos.txt")},
    {.name = "CronistaWithoutFootballersWritesAnEmptyFile",
     .data = {{"Futbolistas.txt", missing}},
     .input = cass("1\n6\n"),
     .out = cronistaVisit("TEAMS:\nID:1 Team name:Lakeside\n\tPlayers:\n"
                          "ID:2 Team name:Ironvale\n\tPlayers:\n" +
                          cronistaMenu),
     .outputs = {{"newFutbolistas.txt", ""}},
     .err = cannotRead("Futbolistas.txt")},
    {.name = "CronistaWithoutRosters",
     .data = {{"Plantillas.txt", missing}},
     .input = cass("6\n"),
     .out = cronistaVisit(""),
     .outputs = {{"newFutbolistas.txt", footballers}},
     .err = cannotRead("Plantillas.txt")},
};

// Standard output is the same as when the files can be written.
const Case unwritableCases[] = {
    {.name = "RostersUnwritableWithoutOutputFolder",
     .input = alba("3\n6\n"),
     .out = participantVisit("Alba Quill", albaList + menu),
     .err = cannotWrite("newPlantillas.txt"),
     .status = 1,
     .outputfiles = harness::Folder::missing},
    {.name = "RostersUnwritableWhereOutputFolderIsAFile",
     .input = alba("6\n"),
     .out = participantVisit("Alba Quill", ""),
     .err = "league: cannot write outputfiles/newPlantillas.txt: Not a directory\n",
     .status = 1,
     .outputfiles = harness::Folder::regularFile},
    // The purchase outlives the failed write: the second visit still lists it.
    {.name = "MembershipUnwritableKeepsTheVisitsChanges",
     .input = configure(0, "3\n2\n5\n2\n0\n1\n5\n6\n"),
     .out = albaInRoster(addAsked + added + conf + menu + albaIndexes + enterRosterMenu +
                         "Player ID:1 Name:Ada Stone\nPlayer ID:2 Name:Ben Hale\n" + conf + menu),
     .err = cannotWrite("Jugadores_Plantillas.txt") + cannotWrite("Jugadores_Plantillas.txt") +
            cannotWrite("newPlantillas.txt"),
     .status = 1,
     .outputfiles = harness::Folder::missing},
    // Read when the roster is made, and named then, before the write fails at Exit.
    {.name = "MembershipUnreadableNamedBeforeTheFailedWrite",
     .data = {{"Jugadores_Plantillas.txt", missing}},
     .input = alba("1\nQuick\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + "\nQuickMax teams:3\n" + menu),
     .err = cannotRead("Jugadores_Plantillas.txt") + cannotWrite("newPlantillas.txt"),
     .status = 1,
     .outputfiles = harness::Folder::missing},
    {.name = "FootballersUnwritableWithoutOutputFolder",
     .input = cass("1\n6\n"),
     .out = cronistaVisit("TEAMS:\nID:1 Team name:Lakeside\n\tPlayers:\n\tName:Ada Stone Value:70\n"
                          "\tName:Ben Hale Value:85\nID:2 Team name:Ironvale\n\tPlayers:\n"
                          "\tName:Cal Ruiz Value:60\n\tName:Dev Moss Value:40\n" +
                          cronistaMenu),
     .err = cannotWrite("newFutbolistas.txt"),
     .status = 1,
     .outputfiles = harness::Folder::missing},
    {.name = "NothingToWriteForTheAdministrador",
     .input = signIn("dov", "pw4"),
     .out = signInPrompts,
     .outputfiles = harness::Folder::missing},
    {.name = "NothingToWriteAfterARefusal",
     .input = signIn("alba", "nope"),
     .out = signInPrompts + refused,
     .outputfiles = harness::Folder::missing},
};

// The end of input leaves each menu as its leave choice does, so the files are written.
const Case endOfInputCases[] = {
    {.name = "AtTheParticipantMenu",
     .input = alba(""),
     .out = participantVisit("Alba Quill", ""),
     .outputs = rostersAsLoaded},
    {.name = "AfterAChoiceWithoutLineEnd",
     .input = alba("3"),
     .out = participantVisit("Alba Quill", albaList + menu),
     .outputs = rostersAsLoaded},
    {.name = "AfterTextThatIsNotANumber",
     .input = alba("abc"),
     .out = participantVisit("Alba Quill", menu),
     .outputs = rostersAsLoaded},
    {.name = "AtTheRosterNamePrompt",
     .input = alba("1\n"),
     .out = participantVisit("Alba Quill", nameAsked + menu),
     .outputs = rostersAsLoaded},
    {.name = "AtTheDeletePrompt",
     .input = alba("4\n"),
     .out = participantVisit("Alba Quill", deleteAsked + noSuchRoster + menu),
     .outputs = rostersAsLoaded},
    {.name = "AtTheRosterIndexPrompt",
     .input = alba("2\n"),
     .out = participantVisit("Alba Quill", albaIndexes + notYours + menu),
     .outputs = rostersAsLoaded},
    {.name = "AtTheRosterConfigurationMenu",
     .input = configure(0, ""),
     .out = albaInRoster(menu),
     .outputs = bothAsLoaded},
    {.name = "AtTheAddPrompt",
     .input = configure(0, "3\n"),
     .out = albaInRoster(addAsked + notFound + conf + menu),
     .outputs = bothAsLoaded},
    {.name = "AtTheRemovePrompt",
     .input = configure(0, "4\n"),
     .out = albaInRoster(removeAsked + notHeld + conf + menu),
     .outputs = bothAsLoaded},
    {.name = "AtTheCronistaMenu",
     .input = cass(""),
     .out = cronistaVisit(""),
     .outputs = {{"newFutbolistas.txt", footballers}}},
};

// Must stay above the table below: objects in one file are initialized in order of definition, and
// the rows copy this string into their input and expected text.
const std::string huge(100000, 'x');

// Lines far longer than any buffer: cut or refused, never overrun.
const Case oversizedInputCases[] = {
    {.name = "HugeUsernameLine",
     .input = signIn(huge, "pw1") + "6\n",
     .out = signInPrompts + refused},
    {.name = "HugePasswordLine",
     .input = signIn("alba", "pw1" + huge) + "6\n",
     .out = signInPrompts + refused},
    {.name = "HugeJunkLineAtTheMenu",
     .input = alba(huge + "\n3\n6\n"),
     .out = participantVisit("Alba Quill", menu + albaList + menu),
     .outputs = rostersAsLoaded},
    {.name = "HugeRosterNameKeepsTwentyNineCharacters",
     .input = alba("1\n" + huge + "\n6\n"),
     .out = participantVisit("Alba Quill",
                             nameAsked + "\n" + huge.substr(0, 29) + "Max teams:3\n" + menu),
     .outputs = {{"newPlantillas.txt", rosters + "01-004-" + huge.substr(0, 29) + "-500-0\n"}}},
    {.name = "HugeNumberAtThePlayerPrompt",
     .input = configure(0, "3\n99999999999999999999999\n5\n6\n"),
     .out = albaInRoster(addAsked + notFound + conf + menu),
     .outputs = bothAsLoaded},
};

// One class for each kind of failure, all without a body of their own, so that a failing test's
// name tells the kind and a filter can pick it.
class MissingDataTest : public testing::TestWithParam<Case> {};
// Status 1 is expected only where a write was tried and failed; rows that had nothing to write
// expect 0 although the folder is missing.
class UnwritableOutputTest : public testing::TestWithParam<Case> {};
// The input of these rows stops at the place their name gives, with no final leave choice.
class EndOfInputTest : public testing::TestWithParam<Case> {};
// These rows check two things: what becomes of the long line itself, and that its remainder is not
// taken as the answers to later prompts.
class OversizedInputTest : public testing::TestWithParam<Case> {};

// Rows with hasData false expect the folder to hold no data files afterwards either; the tables
// that leagueWith still builds for them are not compared.
TEST_P(MissingDataTest, Transcript) {
    expectCase(GetParam());
}
// The order of the error lines is part of the check. In the row with two visits to a roster, each
// return to the participant menu tries the membership file and Exit tries the rosters, which makes
// three lines. The system's reason differs as well: a missing folder gives "No such file or
// directory", a regular file in its place "Not a directory".
TEST_P(UnwritableOutputTest, Transcript) {
    expectCase(GetParam());
}
// A prompt that meets the end of input gets no valid answer, so its usual refusal is expected,
// such as notHeld when removing, and then the menu once more. The roster name prompt is the
// exception and goes straight back to the menu. At the configuration menu the end leaves both
// menus in turn, so the participant menu shows once between them. A last "3" without a line end
// still counts as a choice.
TEST_P(EndOfInputTest, Transcript) {
    expectCase(GetParam());
}
// The huge password begins with the right "pw1" and must still be refused, so a match on the
// beginning is not enough. The junk line costs one extra menu, not many, and the 3 after it works,
// which shows that it was read to its end. The long roster name is cut to 29 characters and the
// roster takes id 004, after 003. The huge player number exceeds 64 bits and must match no player.
TEST_P(OversizedInputTest, Transcript) {
    expectCase(GetParam());
}

// A row added to the array becomes a test without any change here; its name need be unique only
// within its own table.
INSTANTIATE_TEST_SUITE_P(Cases, MissingDataTest, testing::ValuesIn(missingDataCases), CaseName());
// The prefix Cases can serve all four suites, because the class name after it keeps the full test
// names apart.
INSTANTIATE_TEST_SUITE_P(Cases, UnwritableOutputTest, testing::ValuesIn(unwritableCases),
                         CaseName());
// Row names here give just the place, so they read together with the suite:
// EndOfInputTest.Transcript/AtTheAddPrompt.
INSTANTIATE_TEST_SUITE_P(Cases, EndOfInputTest, testing::ValuesIn(endOfInputCases), CaseName());
INSTANTIATE_TEST_SUITE_P(Cases, OversizedInputTest, testing::ValuesIn(oversizedInputCases),
                         CaseName());

}  // namespace
