// The roster configuration menu end to end: picking a roster, listing, buying and removing
// footballers, and what each visit hands to the next.
#include <gtest/gtest.h>

#include "consoleCase.hpp"

namespace {

using namespace cases;

// Shown again after every answered choice but 5, and after a line without a number. The first
// showing on entering a roster is part of enterRosterMenu, so the keys 0, 6, -1 and zz expect four
// copies, and the 5 after them expects the participant menu. The 6 is no exit here.
const std::string conf = rosterMenu;
// Printed when 5 leaves a roster, and straight after notYours when choice 2 is given an index the
// user may not open. The closing 6 of the keys is read by this menu and adds no text.
const std::string menu = participantMenu;
// The expected files once a roster was opened and left with 5, which writes the membership beside
// the roster table. Cases whose index is refused list newPlantillas.txt alone, since they never
// reach that 5.
harness::Files written(const std::string& rostersText, const std::string& linksText) {
    // A link is the footballer's id, then the roster's: buying Ben, footballer 2, for roster 1
    // appends 02-001 after the links loaded. Ids are zero-filled on writing and a third field is
    // dropped, so 1-1 becomes 01-001 and 05-003-9 becomes 05-003.
    return {{"newPlantillas.txt", rostersText}, {"Jugadores_Plantillas.txt", linksText}};
}
// For visits that leave both tables as loaded, such as listings and refused purchases. The files
// are still expected, because 5 writes them whether or not something changed.
const harness::Files unchanged = written(rosters, links);
// Comets after buying Ben Hale from the shared data: 300 - 120 = 180, with the rating and the
// other two rosters untouched. PurchasesPersistAcrossVisits ends here too, as on its second visit
// Cal at 300 is refused against 180.
const std::string cometsAt180 = "01-001-Comets-180-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n";
// Serves both as input and as expected output, to put the funds on either side of a price. A
// purchase needs funds strictly above the price: 300 against 300 is refused and 301 leaves 1,
// while a footballer priced 0 is refused at funds 0 and bought at 1.
std::string cometsWithFunds(int funds) {
    // The amount goes in without padding, as zeros are added to ids alone: cometsWithFunds(1)
    // begins with 01-001-Comets-1-10. A negative amount would not work as input, because a doubled
    // dash before the funds loses the sign on loading.
    return "01-001-Comets-" + std::to_string(funds) +
           "-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n";
}

// configure takes a roster's position in the table, not its id: Comets is 0, Harbour 1 and Owls 2,
// so Alba is offered 0 and 2. Where an id occurs twice the later entry counts: with Ben Hale at
// 120 and Ben Late at 200 under id 2, Comets pays 200 and keeps 100, and removing a twice-held
// footballer takes out the later link. Removal gives no money back: in the last entry Comets drops
// Ada and stays at 300, then Owls buys her for 50 and goes from 100 to 50.
const Case configCases[] = {
    {.name = "TypicalVisitBuysAFootballer",
     .input = configure(0, "3\n2\n5\n6\n"),
     .out = albaInRoster(addAsked + added + conf + menu),
     .outputs = written(cometsAt180, "01-001\n03-002\n02-001\n")},
    {.name = "BackAtOnceRewritesMembershipZeroFilled",
     .data = {{"Jugadores_Plantillas.txt", "1-1\n3-2\n123-45\n05-003-9\n"}},
     .input = configure(0, "5\n6\n"),
     .out = albaInRoster(menu),
     .outputs = written(rosters, "01-001\n03-002\n123-045\n05-003\n")},
    {.name = "IgnoredChoicesShowTheMenuAgain",
     .input = configure(0, "0\n6\n-1\nzz\n5\n6\n"),
     .out = albaInRoster(conf + conf + conf + conf + menu),
     .outputs = unchanged},
    {.name = "NotANumberNeverRepeatsAChoice",
     .input = configure(0, "1\nzz\n5\n6\n"),
     .out = albaInRoster("Player ID:1 Name:Ada Stone\n" + conf + conf + menu),
     .outputs = unchanged},
    {.name = "OutputsOfAnEarlierRunAreReplacedWhole",
     .input = configure(0, "5\n6\n"),
     .out = albaInRoster(menu),
     .outputs = {{"newPlantillas.txt", rosters},
                 {"Jugadores_Plantillas.txt", links},
                 {"notes.txt", "kept\n"}},
     .outputsBefore = {{"newPlantillas.txt", rosters + rosters + "99-099-Old-1-1\n"},
                       {"Jugadores_Plantillas.txt", "07-007\n07-007\n07-007\n07-007\n"},
                       {"notes.txt", "kept\n"}}},
    {.name = "ListPlayersOnRoster",
     .input = configure(0, "1\n5\n6\n"),
     .out = albaInRoster("Player ID:1 Name:Ada Stone\n" + conf + menu),
     .outputs = unchanged},
    {.name = "ListPlayersOfAnEmptyRosterPrintsNothing",
     .input = configure(2, "1\n5\n6\n"),
     .out = albaInRoster(conf + menu),
     .outputs = unchanged},
    {.name = "ListPlayersFollowsTheLinksAndEveryIdMatch",
     .data = {{"Jugadores_Plantillas.txt", "04-001\n01-001\n04-001\n09-001\n02-003\n"},
              {"Futbolistas.txt", footballers + "04-002-Eve Twin-10-10\n"}},
     .input = configure(0, "1\n5\n6\n"),
     .out = albaInRoster(
         "Player ID:4 Name:Dev Moss\nPlayer ID:4 Name:Eve Twin\nPlayer ID:1 Name:Ada Stone\n"
         "Player ID:4 Name:Dev Moss\nPlayer ID:4 Name:Eve Twin\n" +
         conf + menu),
     .outputs = written(rosters, "04-001\n01-001\n04-001\n09-001\n02-003\n")},
    // Cal is held by Bram's roster and is still available to this one.
    {.name = "ListAvailablePlayers",
     .input = configure(0, "2\n5\n6\n"),
     .out = albaInRoster("Available players:Player ID:2\nName:Ben Hale\nPrice:120\n\n"
                         "Player ID:3\nName:Cal Ruiz\nPrice:300\n\n"
                         "Player ID:4\nName:Dev Moss\nPrice:0\n\n" +
                         conf + menu),
     .outputs = unchanged},
    {.name = "ListAvailableWhenTheRosterHoldsAllEndsWithoutLineEnd",
     .data = {{"Jugadores_Plantillas.txt", "01-001\n02-001\n03-001\n04-001\n"}},
     .input = configure(0, "2\n5\n6\n"),
     .out = albaInRoster("Available players:" + conf + menu),
     .outputs = written(rosters, "01-001\n02-001\n03-001\n04-001\n")},
    {.name = "BuyPricedAtTheFundsRefused",
     .input = configure(0, "3\n3\n5\n6\n"),
     .out = albaInRoster(addAsked + tooDear(300, 300) + conf + menu),
     .outputs = unchanged},
    // Cal is held by Bram's roster as well.
    {.name = "BuyPricedOneBelowTheFundsLeavesOne",
     .data = {{"Plantillas.txt", cometsWithFunds(301)}},
     .input = configure(0, "3\n3\n5\n6\n"),
     .out = albaInRoster(addAsked + added + conf + menu),
     .outputs = written(cometsWithFunds(1), "01-001\n03-002\n03-001\n")},
    {.name = "FundsZeroBuyNothingNotEvenPriceZero",
     .data = {{"Plantillas.txt", cometsWithFunds(0)}},
     .input = configure(0, "3\n4\n5\n6\n"),
     .out = albaInRoster(addAsked + tooDear(0, 0) + conf + menu),
     .outputs = written(cometsWithFunds(0), links)},
    {.name = "PriceZeroBoughtWithFundsOne",
     .data = {{"Plantillas.txt", cometsWithFunds(1)}},
     .input = configure(0, "3\n4\n5\n6\n"),
     .out = albaInRoster(addAsked + added + conf + menu),
     .outputs = written(cometsWithFunds(1), "01-001\n03-002\n04-001\n")},
    {.name = "BuyFootballerHeldByTheUsersOtherRoster",
     .data = {{"Jugadores_Plantillas.txt", "01-001\n03-002\n02-003\n"}},
     .input = configure(0, "3\n2\n1\n5\n6\n"),
     .out = albaInRoster(addAsked + added + conf + "Player ID:1 Name:Ada Stone\n" +
                         "Player ID:2 Name:Ben Hale\n" + conf + menu),
     .outputs = written(cometsAt180, "01-001\n03-002\n02-003\n02-001\n")},
    {.name = "BuyFootballerAlreadyHeldRefused",
     .input = configure(0, "3\n1\n5\n6\n"),
     .out = albaInRoster(addAsked + notFound + conf + menu),
     .outputs = unchanged},
    {.name = "BuyUnknownFootballerRefused",
     .input = configure(0, "3\n9\n5\n6\n"),
     .out = albaInRoster(addAsked + notFound + conf + menu),
     .outputs = unchanged},
    // The rest of the line would list the roster if it were read as a choice.
    {.name = "BuyNotANumberRefusedAndLineDropped",
     .input = configure(0, "3\nx1\n5\n6\n"),
     .out = albaInRoster(addAsked + notFound + conf + menu),
     .outputs = unchanged},
    {.name = "BuySharedFootballerIdChargesTheLast",
     .data = {{"Futbolistas.txt", footballers + "02-002-Ben Late-200-10\n"}},
     .input = configure(0, "3\n2\n5\n6\n"),
     .out = albaInRoster(addAsked + added + conf + menu),
     .outputs = written(cometsWithFunds(100), "01-001\n03-002\n02-001\n")},
    // Comets alone could not pay 120; the later roster with its id pays.
    {.name = "BuySharedRosterIdLowersTheLastRoster",
     .data = {{"Plantillas.txt", "01-001-Comets-100-10\n02-001-Shadow-300-0\n"}},
     .input = configure(0, "3\n2\n5\n6\n"),
     .out = participantVisit("Alba Quill", "Index:0\tRoster name:Comets\nInput roster index\n" +
                                               enterRosterMenu + addAsked + added + conf + menu),
     .outputs = written("01-001-Comets-100-10\n02-001-Shadow-180-0\n", "01-001\n03-002\n02-001\n")},
    {.name = "RemovePlayerKeepsTheFunds",
     .input = configure(0, "4\n1\n1\n5\n6\n"),
     .out = albaInRoster(removeAsked + conf + conf + menu),
     .outputs = written(rosters, "03-002\n")},
    {.name = "RemovePlayerNotInThisRosterRefused",
     .input = configure(0, "4\n3\n5\n6\n"),
     .out = albaInRoster(removeAsked + notHeld + conf + menu),
     .outputs = unchanged},
    {.name = "RemoveNotANumberRefusedAndLineDropped",
     .input = configure(0, "4\nx1\n5\n6\n"),
     .out = albaInRoster(removeAsked + notHeld + conf + menu),
     .outputs = unchanged},
    {.name = "RemoveTwiceHeldRemovesTheLaterCopy",
     .data = {{"Jugadores_Plantillas.txt", "01-001\n03-002\n01-001\n"}},
     .input = configure(0, "4\n1\n1\n5\n6\n"),
     .out = albaInRoster(removeAsked + conf + "Player ID:1 Name:Ada Stone\n" + conf + menu),
     .outputs = written(rosters, "01-001\n03-002\n")},
    {.name = "IndexOfAnotherParticipantsRosterRefused",
     .input = alba("2\n1\n6\n"),
     .out = participantVisit("Alba Quill", albaIndexes + notYours + menu),
     .outputs = {{"newPlantillas.txt", rosters}}},
    {.name = "IndexOutsideTheTableRefused",
     .input = alba("2\n3\n2\n-1\n2\n99999999999\n6\n"),
     .out = participantVisit("Alba Quill", albaIndexes + notYours + menu + albaIndexes + notYours +
                                               menu + albaIndexes + notYours + menu),
     .outputs = {{"newPlantillas.txt", rosters}}},
    // The rest of the line would pick roster 0 if it were read.
    {.name = "IndexNotANumberRefusedAndLineDropped",
     .input = alba("2\nx0\n6\n"),
     .out = participantVisit("Alba Quill", albaIndexes + notYours + menu),
     .outputs = {{"newPlantillas.txt", rosters}}},
    {.name = "ParticipantWithoutRostersSeesOnlyThePrompt",
     .input = nell("2\n0\n6\n"),
     .out = signInPrompts + welcome("Nell Voss") + participantMenu + "Input roster index\n" +
            notYours + menu,
     .outputs = {{"newPlantillas.txt", rosters}}},
    {.name = "IndexesAreTablePositions",
     .input = bram("2\n1\n5\n6\n"),
     .out = signInPrompts + welcome("Bram Okoro") + participantMenu +
            "Index:1\tRoster name:Harbour\nInput roster index\n" + enterRosterMenu + menu,
     .outputs = unchanged},
    {.name = "IndexesFollowADeletion",
     .input = alba("4\n1\n2\n1\n1\n5\n6\n"),
     .out = participantVisit("Alba Quill", deleteAsked + menu +
                                               "Index:1\tRoster name:Owls\nInput roster index\n" +
                                               enterRosterMenu + conf + menu),
     .outputs = written("02-002-Harbour-200-25\n01-003-Owls-100-5\n", links)},
    {.name = "NewRosterCanBeConfiguredAtOnce",
     .input = alba("1\nQuick\n2\n3\n3\n1\n5\n6\n"),
     .out = participantVisit("Alba Quill",
                             nameAsked + "\nQuickMax teams:3\n" + menu +
                                 "Index:0\tRoster name:Comets\nIndex:2\tRoster name:Owls\n"
                                 "Index:3\tRoster name:Quick\nInput roster index\n" +
                                 enterRosterMenu + addAsked + added + conf + menu),
     .outputs = written(rosters + "01-004-Quick-450-0\n", "01-001\n03-002\n01-004\n")},
    {.name = "PurchasesPersistAcrossVisits",
     .input = configure(0, "3\n2\n5\n2\n0\n1\n3\n2\n3\n3\n5\n6\n"),
     .out = albaInRoster(addAsked + added + conf + menu + albaIndexes + enterRosterMenu +
                         "Player ID:1 Name:Ada Stone\nPlayer ID:2 Name:Ben Hale\n" + conf +
                         addAsked + notFound + conf + addAsked + tooDear(300, 180) + conf + menu),
     .outputs = written(cometsAt180, "01-001\n03-002\n02-001\n")},
    {.name = "EveryBackWritesTheChangesOfEveryVisit",
     .input = configure(0, "4\n1\n5\n2\n2\n3\n1\n5\n6\n"),
     .out = albaInRoster(removeAsked + conf + menu + albaIndexes + enterRosterMenu + addAsked +
                         added + conf + menu),
     .outputs = written("01-001-Comets-300-10\n02-002-Harbour-200-25\n01-003-Owls-50-5\n",
                        "03-002\n01-003\n")},
};

// Kept apart from ParticipantMenuTest, though the parameter type is the same Case, so that a
// filter on the suite name runs the roster cases alone.
class RosterConfigTest : public testing::TestWithParam<Case> {};

// The expected text runs from sign-in to exit, so a case here also fails when the participant menu
// around the roster changes, not just the roster's own texts.
TEST_P(RosterConfigTest, Transcript) {
    expectCase(GetParam());
}

// The prefix Cases is used by the participant menu tests as well; the suite name keeps the full
// test names apart. No entry builds on the files left by an earlier one: what must exist
// beforehand is stated in its own .data and .outputsBefore or comes from the shared league.
INSTANTIATE_TEST_SUITE_P(Cases, RosterConfigTest, testing::ValuesIn(configCases), CaseName());

}  // namespace
