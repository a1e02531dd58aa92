// The participant menu end to end: its choices, creating, listing and deleting rosters, and the
// ranking.
#include <gtest/gtest.h>

#include "consoleCase.hpp"

namespace {

using namespace cases;

// The menu as it is shown again after a choice, so an expected text holds one copy for every
// choice answered before the 6 that ends the visit. The copy shown before the first choice belongs
// to participantVisit: the keys 0, 7, -1, 99999999999 and 6 expect four copies here. A line with
// no number gives a copy too, since its rest is dropped: abc, 3, x3 and 6 expect a menu, the list,
// a menu and a menu. The string must stay above menuCases, because these objects are initialised
// from top to bottom.
const std::string menu = participantMenu;
// A name of the greatest length kept, 10 + 1 + 10 + 1 + 7 = 29 characters, so whatever a case
// appends falls past the cut. The appended text is dropped before the name is checked and before
// the menu reads again: a dash or an escape sequence from the 30th character on causes no refusal,
// and an appended 3 lists nothing, while the dash within North-East refuses that name. At another
// length those cases would no longer test the cut.
const std::string twentyNine = "Twentynine Characters Exactly";
// These are 11 + 1 + 10 + 1 + 5 = 28 ASCII bytes, which leaves one of the 29 free, too few for the
// two of enye, so the name is stored at 28 bytes without it. substr(1) takes off the leading T to
// reach the other side of the limit: 27 + 2 = 29 bytes fit exactly, and the x typed after them is
// dropped.
const std::string twentyEight = "Twentyeight Characters Exact";
// The limit on names counts bytes, and a cut between these two would leave c3 alone, which is not
// valid UTF-8. Both lie above 7f, and the check for control characters lets them through. They
// stay in a literal of their own because a hexadecimal escape takes in every hex digit after it,
// so a following letter from a to f would alter the second byte.
const std::string enye = "\xc3\xb1";  // two bytes of UTF-8

// The expected output of a visit that never comes back from a roster's own menu: the roster table
// is then the one file listed. NewIdSkipsTheIdsTheMembershipStillNames does open a roster and
// leave it with 5, so it spells out Jugadores_Plantillas.txt as well instead of using this helper.
// The table is expected even when the visit changed nothing, and an empty text stands for an empty
// file, as in a league without rosters, not for an empty list of files.
harness::Files rostersOut(const std::string& text) {
    // The text is the table as written back, which can differ from the one loaded from
    // Plantillas.txt. Owner ids are filled with zeros to at least two digits and roster ids to at
    // least three, so 1-1 becomes 01-001, 123-45 becomes 123-045 and 01-1234 stays. A second dash
    // before the funds does not survive loading, so Dream--5-0 comes back as Dream-5-0, whereas
    // one before the rating is its sign and Low-500--3 comes back unchanged.
    return {{"newPlantillas.txt", text}};
}

// A league file that .data does not name keeps its shared text: Alba owns rosters 1 and 3, Bram
// roster 2, Nell none, with a limit of 3 rosters and 500 starting funds. These two are the first
// and second values of Configuracion.txt whatever their labels, so startFunds-1 followed by
// maxRosters-70 allows one roster with funds of 70. A new id is one above the largest in the
// roster table or the membership file: when roster 2 of 1 to 5 is deleted, the next is 6. Changing
// the shared rosters shifts ids, indexes and totals in many entries.
const Case menuCases[] = {
    {.name = "ExitAtOnceRewritesRostersZeroFilled",
     .data = {{"Plantillas.txt",
               "1-1-Comets-300-10\n2-2-Harbour-200-25\n1-3-Owls-100-5\n123-45-Dream-500-10\n"
               "01-007-Dream--5-0\n01-008-Low-500--3\n"}},
     .input = alba("6\n"),
     .out = participantVisit("Alba Quill", ""),
     .outputs =
         rostersOut(rosters + "123-045-Dream-500-10\n01-007-Dream-5-0\n01-008-Low-500--3\n")},
    {.name = "IgnoredChoicesShowTheMenuAgain",
     .input = alba("0\n7\n-1\n99999999999\n6\n"),
     .out = participantVisit("Alba Quill", menu + menu + menu + menu),
     .outputs = rostersOut(rosters)},
    {.name = "NotANumberShowsTheMenuAgainAndNeverRepeatsAChoice",
     .input = alba("abc\n3\nx3\n6\n"),
     .out = participantVisit("Alba Quill", menu + albaList + menu + menu),
     .outputs = rostersOut(rosters)},
    {.name = "BlanksAndEmptyLinesBeforeAChoiceAreSkipped",
     .input = alba("\n\n   03\n6\n"),
     .out = participantVisit("Alba Quill", albaList + menu),
     .outputs = rostersOut(rosters)},
    {.name = "ListRostersShowsOnlyTheUsersOwn",
     .input = alba("3\n6\n"),
     .out = participantVisit("Alba Quill", albaList + menu),
     .outputs = rostersOut(rosters)},
    {.name = "ListRostersPadsIdsToThreeDigitsOnly",
     .data = {{"Plantillas.txt", "01-1234-Wide-5-1\n01-7-Seven--5-2\n"}},
     .input = alba("3\n6\n"),
     .out = participantVisit("Alba Quill",
                             "Roster ID:1234\nRoster name:Wide\nRemaining funds:5\nRating:1\n\n"
                             "Roster ID:007\nRoster name:Seven\nRemaining funds:5\nRating:2\n\n"
                             "Total points of your teams:3\n" +
                                 menu),
     .outputs = rostersOut("01-1234-Wide-5-1\n01-007-Seven-5-2\n")},
    {.name = "ListRostersWithNoneShowsTotalZero",
     .input = nell("3\n6\n"),
     .out = participantVisit("Nell Voss", "Total points of your teams:0\n" + menu),
     .outputs = rostersOut(rosters)},
    {.name = "ListRostersSumsRatingsBeyond32Bits",
     .data = {{"Plantillas.txt",
               "01-001-Big-1-2147483647\n01-002-Bigger-1-2147483647\n01-003-More-1-2\n"}},
     .input = alba("3\n6\n"),
     .out = participantVisit(
         "Alba Quill",
         "Roster ID:001\nRoster name:Big\nRemaining funds:1\nRating:2147483647\n\n"
         "Roster ID:002\nRoster name:Bigger\nRemaining funds:1\nRating:2147483647\n\n"
         "Roster ID:003\nRoster name:More\nRemaining funds:1\nRating:2\n\n"
         "Total points of your teams:4294967296\n" +
             menu),
     .outputs = rostersOut("01-001-Big-1-2147483647\n01-002-Bigger-1-2147483647\n"
                           "01-003-More-1-2\n")},
    {.name = "CreateRosterWithTheConfiguredFunds",
     .input = alba("1\nQuick\n3\n6\n"),
     .out = participantVisit(
         "Alba Quill", nameAsked + "\nQuickMax teams:3\n" + menu +
                           "Roster ID:001\nRoster name:Comets\nRemaining funds:300\nRating:10\n\n"
                           "Roster ID:003\nRoster name:Owls\nRemaining funds:100\nRating:5\n\n"
                           "Roster ID:004\nRoster name:Quick\nRemaining funds:500\nRating:0\n\n"
                           "Total points of your teams:15\n" +
                           menu),
     .outputs = rostersOut(rosters + "01-004-Quick-500-0\n")},
    {.name = "CreateRosterNamedOnTheMenuLine",
     .input = alba("1 Quick\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + "\nQuickMax teams:3\n" + menu),
     .outputs = rostersOut(rosters + "01-004-Quick-500-0\n")},
    // Only the one character after the choice is consumed; the second blank opens the name.
    {.name = "CreateRosterNameKeepsItsLeadingBlank",
     .input = alba("1  Quick\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + "\n QuickMax teams:3\n" + menu),
     .outputs = rostersOut(rosters + "01-004- Quick-500-0\n")},
    {.name = "CreateRosterAtTheLimitRefusedAfterTheEcho",
     .input = alba("1\nQuick\n1\nSlow\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + "\nQuickMax teams:3\n" + menu + nameAsked +
                                               "\nSlowMax teams:3\n" + tooMany + menu),
     .outputs = rostersOut(rosters + "01-004-Quick-500-0\n")},
    {.name = "OtherParticipantsRostersDoNotCount",
     .data = {{"Configuracion.txt", "maxRosters-1\nstartFunds-500\nsquadSize-11\n"}},
     .input = nell("1\nSolo\n6\n"),
     .out = participantVisit("Nell Voss", nameAsked + "\nSoloMax teams:1\n" + menu),
     .outputs = rostersOut(rosters + "05-004-Solo-500-0\n")},
    {.name = "LoadedRostersCountTowardsTheLimit",
     .data = {{"Configuracion.txt", "maxRosters-1\nstartFunds-500\nsquadSize-11\n"}},
     .input = bram("1\nMore\n6\n"),
     .out = participantVisit("Bram Okoro", nameAsked + "\nMoreMax teams:1\n" + tooMany + menu),
     .outputs = rostersOut(rosters)},
    {.name = "LimitZeroRefusesEveryRoster",
     .data = {{"Configuracion.txt", "maxRosters-0\nstartFunds-500\nsquadSize-11\n"}},
     .input = nell("1\nSolo\n6\n"),
     .out = participantVisit("Nell Voss", nameAsked + "\nSoloMax teams:0\n" + tooMany + menu),
     .outputs = rostersOut(rosters)},
    {.name = "ConfigurationOfOneEntryGivesNewRostersNoFunds",
     .data = {{"Configuracion.txt", "maxRosters-2\n"}},
     .input = nell("1\nSolo\n6\n"),
     .out = participantVisit("Nell Voss", nameAsked + "\nSoloMax teams:2\n" + menu),
     .outputs = rostersOut(rosters + "05-004-Solo-0-0\n")},
    {.name = "EmptyConfigurationRefusesEveryRoster",
     .data = {{"Configuracion.txt", ""}},
     .input = nell("1\nSolo\n6\n"),
     .out = participantVisit("Nell Voss", nameAsked + "\nSoloMax teams:0\n" + tooMany + menu),
     .outputs = rostersOut(rosters)},
    {.name = "ConfigurationIsReadByPositionNotName",
     .data = {{"Configuracion.txt", "startFunds-1\nmaxRosters-70\nthird-11\nextra-9\nmore-8\n"}},
     .input = nell("1\nSolo\n6\n"),
     .out = participantVisit("Nell Voss", nameAsked + "\nSoloMax teams:1\n" + menu),
     .outputs = rostersOut(rosters + "05-004-Solo-70-0\n")},
    {.name = "NewIdIsOneMoreThanTheLargest",
     .data = {{"Plantillas.txt",
               "01-001-Comets-300-10\n02-009-Harbour-200-25\n01-003-Owls-100-5\n"}},
     .input = alba("1\nQuick\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + "\nQuickMax teams:3\n" + menu),
     .outputs = rostersOut("01-001-Comets-300-10\n02-009-Harbour-200-25\n01-003-Owls-100-5\n"
                           "01-010-Quick-500-0\n")},
    {.name = "NewIdAfterADeletionIsStillUnique",
     .data = {{"Plantillas.txt",
               "01-001-Ace-500-0\n01-002-Bee-500-0\n01-003-Cay-500-0\n02-004-Dee-500-0\n"
               "02-005-Eel-500-0\n"}},
     .input = alba("4\n2\n1\nFen\n6\n"),
     .out = participantVisit("Alba Quill",
                             deleteAsked + menu + nameAsked + "\nFenMax teams:3\n" + menu),
     .outputs = rostersOut("01-001-Ace-500-0\n01-003-Cay-500-0\n02-004-Dee-500-0\n"
                           "02-005-Eel-500-0\n01-006-Fen-500-0\n")},
    // Owls (id 3, the largest) holds Ben; deleted, it keeps its link, so the new roster takes id
    // 4 and holds no one.
    {.name = "NewIdSkipsTheIdsTheMembershipStillNames",
     .data = {{"Jugadores_Plantillas.txt", "01-001\n03-002\n02-003\n"}},
     .input = alba("4\n3\n1\nFresh\n2\n2\n1\n5\n6\n"),
     .out = participantVisit("Alba Quill", deleteAsked + menu + nameAsked + "\nFreshMax teams:3\n" +
                                               menu +
                                               "Index:0\tRoster name:Comets\n"
                                               "Index:2\tRoster name:Fresh\nInput roster index\n" +
                                               enterRosterMenu + rosterMenu + menu),
     .outputs = {{"newPlantillas.txt",
                  "01-001-Comets-300-10\n02-002-Harbour-200-25\n01-004-Fresh-500-0\n"},
                 {"Jugadores_Plantillas.txt", "01-001\n03-002\n02-003\n"}}},
    {.name = "NewIdInAnEmptyTableIsOne",
     .data = {{"Plantillas.txt", ""}, {"Jugadores_Plantillas.txt", ""}},
     .input = alba("1\nQuick\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + "\nQuickMax teams:3\n" + menu),
     .outputs = rostersOut("01-001-Quick-500-0\n")},
    // What follows the 29th character would be read as choice 3 if it were kept.
    {.name = "NameKeepsTwentyNineCharactersAndDropsTheRest",
     .input = alba("1\n" + twentyNine + "3\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + "\n" + twentyNine + "Max teams:3\n" + menu),
     .outputs = rostersOut(rosters + "01-004-" + twentyNine + "-500-0\n")},
    {.name = "DashBeyondTheTwentyNinthCharacterIsDropped",
     .input = alba("1\n" + twentyNine + "-x\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + "\n" + twentyNine + "Max teams:3\n" + menu),
     .outputs = rostersOut(rosters + "01-004-" + twentyNine + "-500-0\n")},
    {.name = "EmptyNameRefused",
     .input = alba("1\n\n6\n"),
     .out = participantVisit("Alba Quill", nameAsked + invalidName + menu),
     .outputs = rostersOut(rosters)},
    {.name = "NameHoldingADashRefused",
     .input = alba("1\n-\n1\nNorth-East\n6\n"),
     .out = participantVisit(
         "Alba Quill", nameAsked + invalidName + menu + nameAsked + "Invalid roster name\n" + menu),
     .outputs = rostersOut(rosters)},
    // An arrow key, a tab, a backspace, a carriage return, DEL, a bell: each would reach the
    // terminal of everyone who lists the name. Beyond the 29th character it is dropped unseen.
    {.name = "NameHoldingAControlCharacterRefused",
     .input = alba("1\nLeft\x1b[D\n1\nTab\tbed\n1\nBack\b\n1\nCr\r\n1\nDel\x7f\n1\nBell\a\n1\n" +
                   twentyNine + "\x1b[D\n3\n6\n"),
     .out = participantVisit(
         "Alba Quill", nameAsked + invalidName + menu + nameAsked + invalidName + menu + nameAsked +
                           invalidName + menu + nameAsked + invalidName + menu + nameAsked +
                           invalidName + menu + nameAsked + invalidName + menu + nameAsked + "\n" +
                           twentyNine + "Max teams:3\n" + menu +
                           "Roster ID:001\nRoster name:Comets\nRemaining funds:300\nRating:10\n\n"
                           "Roster ID:003\nRoster name:Owls\nRemaining funds:100\nRating:5\n\n"
                           "Roster ID:004\nRoster name:" +
                           twentyNine +
                           "\nRemaining funds:500\nRating:0\n\n"
                           "Total points of your teams:15\n" +
                           menu),
     .outputs = rostersOut(rosters + "01-004-" + twentyNine + "-500-0\n")},
    // 28 letters and an n with tilde take 30 bytes: the cut at 29 goes before the n; with 27
    // letters the n fits.
    {.name = "NameIsCutBeforeTheCharacterItsWidthWouldSplit",
     .input = nell("1\n" + twentyEight + enye + "\n1\n" + twentyEight.substr(1) + enye + "x\n6\n"),
     .out = participantVisit("Nell Voss", nameAsked + "\n" + twentyEight + "Max teams:3\n" + menu +
                                              nameAsked + "\n" + twentyEight.substr(1) + enye +
                                              "Max teams:3\n" + menu),
     .outputs = rostersOut(rosters + "05-004-" + twentyEight + "-500-0\n05-005-" +
                           twentyEight.substr(1) + enye + "-500-0\n")},
    {.name = "DeleteOwnRoster",
     .input = alba("4\n3\n3\n6\n"),
     .out = participantVisit(
         "Alba Quill", deleteAsked + menu +
                           "Roster ID:001\nRoster name:Comets\nRemaining funds:300\nRating:10\n\n"
                           "Total points of your teams:10\n" +
                           menu),
     .outputs = rostersOut("01-001-Comets-300-10\n02-002-Harbour-200-25\n")},
    {.name = "DeleteOthersRosterRefused",
     .input = alba("4\n2\n6\n"),
     .out = participantVisit("Alba Quill", deleteAsked + notOwner + menu),
     .outputs = rostersOut(rosters)},
    {.name = "DeleteUnknownIdRefused",
     .input = alba("4\n9\n6\n"),
     .out = participantVisit("Alba Quill", deleteAsked + noSuchRoster + menu),
     .outputs = rostersOut(rosters)},
    // The rest of the line would list the rosters if it were read as a choice.
    {.name = "DeleteNotANumberRefusedAndLineDropped",
     .input = alba("4\nx3\n6\n"),
     .out = participantVisit("Alba Quill", deleteAsked + noSuchRoster + menu),
     .outputs = rostersOut(rosters)},
    // The menu meets the rest of the id's line and, finding no number, shows itself again.
    {.name = "DeleteReadsTheIdAndOneCharacter",
     .input = alba("4\n3 x\n6\n"),
     .out = participantVisit("Alba Quill", deleteAsked + menu + menu),
     .outputs = rostersOut("01-001-Comets-300-10\n02-002-Harbour-200-25\n")},
    {.name = "DeleteSharedIdLastIsOthersRemovesNothing",
     .data = {{"Plantillas.txt", "01-002-Mine-100-0\n02-002-Theirs-100-0\n"}},
     .input = alba("4\n2\n6\n"),
     .out = participantVisit("Alba Quill", deleteAsked + notOwner + menu),
     .outputs = rostersOut("01-002-Mine-100-0\n02-002-Theirs-100-0\n")},
    {.name = "DeleteSharedIdBothOwnRemovesTheLater",
     .data = {{"Plantillas.txt", "01-002-Early-100-0\n01-002-Late-100-0\n"}},
     .input = alba("4\n2\n6\n"),
     .out = participantVisit("Alba Quill", deleteAsked + menu),
     .outputs = rostersOut("01-002-Early-100-0\n")},
    {.name = "RankingOfEveryParticipant",
     .input = alba("5\n6\n"),
     .out = participantVisit(
         "Alba Quill",
         "Top 3 rosters:\nFirst:Harbour with 25 points\nSecond:Comets with 10 points\n"
         "Third:Owls with 5 points\n" +
             menu),
     .outputs = rostersOut(rosters)},
    {.name = "RankingTiesKeepTableOrder",
     .data = {{"Plantillas.txt",
               "01-001-Ant-0-5\n02-002-Bat-0-9\n01-003-Cat-0-9\n02-004-Dog-0-7\n"}},
     .input = alba("5\n6\n"),
     .out = participantVisit("Alba Quill",
                             "Top 3 rosters:\nFirst:Bat with 9 points\nSecond:Cat with 9 points\n"
                             "Third:Dog with 7 points\n" +
                                 menu),
     .outputs = rostersOut("01-001-Ant-0-5\n02-002-Bat-0-9\n01-003-Cat-0-9\n02-004-Dog-0-7\n")},
    {.name = "RankingOfRisingRatings",
     .data = {{"Plantillas.txt",
               "01-001-Ant-0-1\n02-002-Bat-0-2\n01-003-Cat-0-3\n02-004-Dog-0-4\n"}},
     .input = alba("5\n6\n"),
     .out = participantVisit("Alba Quill",
                             "Top 3 rosters:\nFirst:Dog with 4 points\nSecond:Cat with 3 points\n"
                             "Third:Bat with 2 points\n" +
                                 menu),
     .outputs = rostersOut("01-001-Ant-0-1\n02-002-Bat-0-2\n01-003-Cat-0-3\n02-004-Dog-0-4\n")},
    {.name = "RankingOfTwoRostersLeavesThirdOut",
     .data = {{"Plantillas.txt", "01-001-Ant-0--4\n02-002-Bat-0-2\n"}},
     .input = alba("5\n6\n"),
     .out = participantVisit(
         "Alba Quill",
         "Top 3 rosters:\nFirst:Bat with 2 points\nSecond:Ant with -4 points\n" + menu),
     .outputs = rostersOut("01-001-Ant-0--4\n02-002-Bat-0-2\n")},
    {.name = "RankingOfNoRostersIsTheHeadingAlone",
     .data = {{"Plantillas.txt", ""}},
     .input = alba("5\n6\n"),
     .out = participantVisit("Alba Quill", "Top 3 rosters:\n" + menu),
     .outputs = rostersOut("")},
    {.name = "RankingNeverPlacesTheSmallestRating",
     .data = {{"Plantillas.txt", "01-001-Floor-0--2147483648\n02-002-Up-0-4\n"}},
     .input = alba("5\n6\n"),
     .out = participantVisit("Alba Quill", "Top 3 rosters:\nFirst:Up with 4 points\n" + menu),
     .outputs = rostersOut("01-001-Floor-0--2147483648\n02-002-Up-0-4\n")},
};

// It has no members, since a Case holds the whole setting of a run; the class ties the parameter
// type to a suite name. GoogleTest builds a new object of it for each case, so nothing could pass
// from one run to the next through the fixture. Its name must differ from RosterConfigTest if both
// are linked into one program, as one suite name cannot stand for two fixture classes.
class ParticipantMenuTest : public testing::TestWithParam<Case> {};

// One body serves all the entries because the typed keys, the printed text and the files are data.
// The ranking cases show how much that text settles: with Bat and Cat both at 9 it puts Bat first,
// as a later roster must exceed an earlier rating to pass it, and a roster at -2147483648 gets no
// line although two places are free. New behaviour of this menu needs an entry in menuCases, not
// another TEST_P.
TEST_P(ParticipantMenuTest, Transcript) {
    // GetParam() returns the Case of the current run and is valid only while a parameterised test
    // is running. The roster configuration tests call expectCase too, so a change to it bears on
    // both suites.
    expectCase(GetParam());
}

// Without this line the TEST_P above would have no cases to run. ValuesIn takes the array's length
// from its type, so an added entry is picked up with no count to adjust. Full names have the form
// Cases/ParticipantMenuTest.Transcript/ and then the part that CaseName() supplies; GoogleTest
// needs that part to be unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParticipantMenuTest, testing::ValuesIn(menuCases), CaseName());

}  // namespace
