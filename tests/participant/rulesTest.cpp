// The participant's rules called directly, without a prompt: what each one returns and what it
// leaves in the tables, on small tables written for each case.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "participant/rules.hpp"
#include "store/table/records.hpp"

namespace {

using participant::Purchase;
using participant::RosterRemoval;

// The three tables that the rules read, held in the store's arrays and counts for one case, and
// emptied after it.
class Tables {
  public:
    // Each record goes in through the store's own add function, so the arrays and the global
    // counts grow together, as the rules expect. The rules get bare pointers and no lengths, so
    // the counts set here are what tells them where each table ends.
    Tables(const std::vector<Plantilla>& rosters, const std::vector<JugadoresPlantilla>& links,
           const std::vector<Futbolista>& footballers = {}) {
        // The counts are globals that outlive a case: were they not zero here, the first record
        // would be added behind rows that these new arrays do not hold.
        clearCounts();
        for (const Plantilla& roster : rosters) {
            addPlantilla(roster, rosters_.address());
        }
        for (const JugadoresPlantilla& link : links) {
            addJugadoresPlantilla(link, links_.address());
        }
        for (const Futbolista& footballer : footballers) {
            addFutbolista(footballer, footballers_.address());
        }
    }
    // A copy's destructor would zero the counts that the first object still relies on. For the
    // same reason only one Tables may be alive at a time.
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
    ~Tables() { clearCounts(); }

    // The plain pointers are for rules that read or edit rows in place, the addresses for rules
    // that add or remove rows and so may replace the array. Fetch the plain pointer again after
    // such a call instead of keeping an old one.
    Plantilla* rosters() { return rosters_.get(); }
    Plantilla** rostersAddress() { return rosters_.address(); }
    JugadoresPlantilla* links() { return links_.get(); }
    JugadoresPlantilla** linksAddress() { return links_.address(); }
    const Futbolista* footballers() { return footballers_.get(); }

  private:
    static void clearCounts() {
        plantillacount = 0;
        jugadoresPlantillacount = 0;
        futbolistacount = 0;
    }

    table::Array<Plantilla> rosters_;
    table::Array<JugadoresPlantilla> links_;
    table::Array<Futbolista> footballers_;
};

std::vector<Plantilla> rostersWithIds(const std::vector<int>& ids) {
    std::vector<Plantilla> rosters;
    rosters.reserve(ids.size());
    for (int id : ids) {
        rosters.push_back({1, id, "R", 100, 0});
    }
    return rosters;
}

std::vector<JugadoresPlantilla> linksToRosters(const std::vector<int>& rosterIds) {
    std::vector<JugadoresPlantilla> links;
    links.reserve(rosterIds.size());
    for (int id : rosterIds) {
        // The footballer comes first in a link and the roster second. The footballer is 7
        // throughout, since the cases vary only the roster id.
        links.push_back({7, id});
    }
    return links;
}

struct IdCase {
    const char* name;
    std::vector<int> rosterIds;
    std::vector<int> linkedRosterIds;
    int expected;
};

class NewRosterIdTest : public testing::TestWithParam<IdCase> {};

// A new id is never one that a roster bears or a link names, so that a new roster never
// inherits a deleted one's footballers; past INT_MAX the smallest free id is taken.
TEST_P(NewRosterIdTest, IsNoIdInUse) {
    const IdCase& c = GetParam();
    Tables tables(rostersWithIds(c.rosterIds), linksToRosters(c.linkedRosterIds));
    EXPECT_EQ(participant::newRosterId(tables.rosters(), tables.links()), c.expected);
}

// Rosters 3, 9 and 4 give 9 + 1 = 10, and a link to 12 outweighs roster 3 and gives 13. With only
// negative ids in use the answer is still 1. Where INT_MAX is in use there is no next id, so the
// search starts from the bottom: 1 and 2 are rosters, 4 is on a link, and 3 is the first gap.
const IdCase idCases[] = {
    {"NoTables", {}, {}, 1},
    {"OneMoreThanTheLargestRoster", {3, 9, 4}, {}, 10},
    {"OneMoreThanTheLargestLink", {3}, {12, 2}, 13},
    {"NegativeIdsAreBelowEveryNewOne", {-5}, {-9}, 1},
    {"TheLargestIdInUseGivesTheSmallestFree", {1, INT_MAX, 2}, {4}, 3},
    {"TheLargestIdOnALinkGivesTheSmallestFree", {2}, {INT_MAX, 1}, 3},
};

// The case names become test names, so they must be unique within the suite and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Cases, NewRosterIdTest, testing::ValuesIn(idCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NewRosterTest, AppendsTheRosterItReturns) {
    // The link names 8 while the largest roster is 5, so the id 9 expected below shows that the
    // links were counted too.
    Tables tables({{2, 5, "Theirs", 10, 3}}, linksToRosters({8}));
    Plantilla made =
        participant::newRoster(tables.rostersAddress(), tables.links(), 1, "Comets", 500);
    // This must stop the test on failure, because the next line reads the second row.
    ASSERT_EQ(plantillacount, 2);
    const Plantilla& stored = tables.rosters()[1];
    EXPECT_EQ(made.id, 9);
    EXPECT_EQ(stored.id, 9);
    EXPECT_EQ(stored.userId, 1);
    EXPECT_STREQ(stored.name, "Comets");
    EXPECT_EQ(stored.funds, 500);
    EXPECT_EQ(stored.rating, 0);
}

// The verdict in storable is on the name that rosterName returns, not on the line: a line with a
// NUL in it can still give a storable name.
struct NameCase {
    const char* name;
    std::string line;
    std::string expected;
    bool storable;
};

class RosterNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(RosterNameTest, KeepsWhatTheTableCanHold) {
    const NameCase& c = GetParam();
    std::string name = participant::rosterName(c.line);
    EXPECT_EQ(name, c.expected);
    EXPECT_EQ(participant::isStorableName(name), c.storable);
}

// One character of two bytes in UTF-8, so that a cut by bytes can fall in its middle.
const std::string enye = "\xc3\xb1";

// A name keeps at most 29 bytes. After 28 x's the two-byte character would end at byte 30, so it
// is dropped whole and 28 remain; after 27 it ends at 29 and stays, while "yz" goes. Bytes that
// are not UTF-8 are cut at 29 regardless. The explicit length 8 keeps the NUL inside the string,
// where a bare literal would end at it. Dashes and control characters pass through rosterName and
// are refused only by isStorableName.
const NameCase nameCases[] = {
    {"LineFeedDropped", "Comets\n", "Comets", true},
    {"NoLineFeed", "Comets", "Comets", true},
    {"EmptyLine", "\n", "", false},
    {"CutAtNul", std::string("Com\0ets\n", 8), "Com", true},
    {"NulFirst", std::string("\0Comets\n", 8), "", false},
    {"Dash", "Com-ets\n", "Com-ets", false},
    {"ControlCharacter", "Com\x1b[2Jets\n", "Com\x1b[2Jets", false},
    {"Delete", "Comets\x7f\n", "Comets\x7f", false},
    {"CarriageReturn", "Comets\r\n", "Comets\r", false},
    {"LongerCutTo29", std::string(40, 'x') + "\n", std::string(29, 'x'), true},
    {"CutBeforeASplitCharacter", std::string(28, 'x') + enye + "\n", std::string(28, 'x'), true},
    {"WholeCharacterAtTheEdge", std::string(27, 'x') + enye + "yz\n", std::string(27, 'x') + enye,
     true},
    {"NotUtf8CutByteForByte", std::string(28, 'x') + "\xff\xff\n", std::string(28, 'x') + "\xff",
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, RosterNameTest, testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MayCreateRosterTest, CountsOnlyTheUsersOwn) {
    // User 1 owns two of the three, so a limit of 2 refuses and 3 allows: the number owned must be
    // below the limit. A limit of 0 therefore refuses even user 3, who owns none.
    Tables tables({{1, 1, "A", 0, 0}, {2, 2, "B", 0, 0}, {1, 3, "C", 0, 0}}, {});
    EXPECT_FALSE(participant::mayCreateRoster(tables.rosters(), 1, 2));
    EXPECT_TRUE(participant::mayCreateRoster(tables.rosters(), 1, 3));
    EXPECT_TRUE(participant::mayCreateRoster(tables.rosters(), 2, 2));
    EXPECT_FALSE(participant::mayCreateRoster(tables.rosters(), 3, 0));
}

struct PurchaseCase {
    const char* name;
    int rosterId;
    int footballerId;
    Purchase::Outcome outcome;
    int price;
    int funds;       // what the purchase says of the funds
    int fundsAfter;  // the roster's (the last of id 1) in the table afterwards
    int linksAfter;
};

class BuyFootballerTest : public testing::TestWithParam<PurchaseCase> {};

// Roster 1 appears twice: the last of them is the one bought into. Footballer 20 appears twice:
// the last price counts. Roster 1 holds footballer 10 already.
TEST_P(BuyFootballerTest, ReturnsWhatItDid) {
    const PurchaseCase& c = GetParam();
    // The one link at the start makes linksAfter 1 when nothing was bought and 2 when something
    // was. Roster 2 holds INT_MAX so that a negative price takes its funds past the end of the
    // range.
    Tables tables({{1, 1, "Old", 900, 0}, {1, 1, "Comets", 300, 0}, {1, 2, "Rich", INT_MAX, 0}},
                  {{10, 1}},
                  {{10, 1, "Held", 5, 0},
                   {20, 1, "Dear", 1000, 0},
                   {20, 1, "Fair", 120, 0},
                   {30, 1, "Exact", 300, 0},
                   {40, 1, "Negative", -10, 0}});
    Purchase purchase = participant::buyFootballer(
        tables.rosters(), tables.linksAddress(), tables.footballers(), c.rosterId, c.footballerId);
    EXPECT_EQ(purchase.outcome, c.outcome);
    EXPECT_EQ(purchase.price, c.price);
    EXPECT_EQ(purchase.funds, c.funds);
    EXPECT_EQ(tables.rosters()[1].funds, c.fundsAfter);
    // The earlier roster of id 1 could pay 300 easily, so a purchase that picked it would show
    // here or in the outcome.
    EXPECT_EQ(tables.rosters()[0].funds, 900);
    // The index below comes from the expected count, so a wrong count has to end the test first.
    ASSERT_EQ(jugadoresPlantillacount, c.linksAfter);
    if (c.outcome == Purchase::Outcome::bought) {
        JugadoresPlantilla added = tables.links()[c.linksAfter - 1];
        EXPECT_EQ(added.playerId, c.footballerId);
        EXPECT_EQ(added.plantillaId, c.rosterId);
    }
}

// Footballer 20 costs 120, leaving 300 - 120 = 180. A price of 300 against funds of 300 is
// refused, as the price must be below the funds. A refusal still reports the price and funds it
// found, and 0 for a footballer or roster that does not exist. For roster 2, INT_MAX + 10 wraps to
// INT_MIN + 9, while fundsAfter stays 300 because it watches roster 1.
const PurchaseCase purchaseCases[] = {
    {"BelowTheFunds", 1, 20, Purchase::Outcome::bought, 120, 180, 180, 2},
    {"PriceEqualToTheFundsIsTooDear", 1, 30, Purchase::Outcome::tooDear, 300, 300, 300, 1},
    {"AlreadyHeld", 1, 10, Purchase::Outcome::notFound, 5, 300, 300, 1},
    {"NoSuchFootballer", 1, 99, Purchase::Outcome::notFound, 0, 300, 300, 1},
    {"NoSuchRoster", 7, 20, Purchase::Outcome::notFound, 120, 0, 300, 1},
    {"NegativePriceAddsFunds", 1, 40, Purchase::Outcome::bought, -10, 310, 310, 2},
    {"FundsWrapAsTheMachinesDo", 2, 40, Purchase::Outcome::bought, -10, INT_MIN + 9, 300, 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, BuyFootballerTest, testing::ValuesIn(purchaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A roster with the id is removed only when it is the user's; of rosters sharing an id, the last.
TEST(RemoveRosterTest, RemovesTheLastWithTheIdWhenItIsTheUsers) {
    Tables tables({{1, 4, "First", 1, 0}, {2, 5, "Theirs", 1, 0}, {1, 4, "Second", 1, 0}}, {});
    RosterRemoval none = participant::removeRoster(tables.rostersAddress(), 9, 1);
    EXPECT_EQ(none.outcome, RosterRemoval::Outcome::noSuchRoster);
    RosterRemoval theirs = participant::removeRoster(tables.rostersAddress(), 5, 1);
    EXPECT_EQ(theirs.outcome, RosterRemoval::Outcome::notYours);
    // A refusal for another user's roster still hands back the roster found, and the table keeps
    // its three rows.
    EXPECT_STREQ(theirs.roster.name, "Theirs");
    ASSERT_EQ(plantillacount, 3);
    RosterRemoval mine = participant::removeRoster(tables.rostersAddress(), 4, 1);
    EXPECT_EQ(mine.outcome, RosterRemoval::Outcome::removed);
    EXPECT_STREQ(mine.roster.name, "Second");
    ASSERT_EQ(plantillacount, 2);
    // The rows left keep their order, and the earlier roster of id 4 is still there.
    EXPECT_STREQ(tables.rosters()[0].name, "First");
    EXPECT_STREQ(tables.rosters()[1].name, "Theirs");
}

// Of a footballer's links to the roster, the last goes; other rosters' links stay.
TEST(RemoveFromRosterTest, RemovesTheRostersLastLinkToTheFootballer) {
    // The rules take the roster id before the footballer id, the reverse of the order in these
    // records. Removing footballer 7 from roster 1 takes the row at index 3, and the link of 9
    // moves up from index 4 into its place.
    Tables tables({}, {{7, 1}, {7, 2}, {8, 1}, {7, 1}, {9, 1}});
    EXPECT_FALSE(participant::removeFromRoster(tables.linksAddress(), 1, 99));
    EXPECT_FALSE(participant::removeFromRoster(tables.linksAddress(), 3, 7));
    EXPECT_TRUE(participant::removeFromRoster(tables.linksAddress(), 1, 7));
    ASSERT_EQ(jugadoresPlantillacount, 4);
    EXPECT_EQ(tables.links()[1].plantillaId, 2);
    EXPECT_EQ(tables.links()[2].playerId, 8);
    EXPECT_EQ(tables.links()[3].playerId, 9);
    EXPECT_EQ(participant::linkedIds(1, tables.links()), (std::vector<int>{7, 8, 9}));
    // The first of the two links is still there, so the roster holds footballer 7 even after the
    // removal.
    EXPECT_TRUE(participant::rosterHolds(tables.links(), 1, 7));
    EXPECT_FALSE(participant::rosterHolds(tables.links(), 2, 8));
}

// The places are row indexes in the roster table, not ids, and -1 stands for a place that nobody
// takes.
struct PodiumCase {
    const char* name;
    std::vector<int> ratings;
    int first;
    int second;
    int third;
};

class TopThreeTest : public testing::TestWithParam<PodiumCase> {};

// The best three by rating, the earlier of equal ratings first; a rating of INT_MIN never places.
TEST_P(TopThreeTest, PlacesByRating) {
    const PodiumCase& c = GetParam();
    std::vector<Plantilla> rosters;
    rosters.reserve(c.ratings.size());
    for (int rating : c.ratings) {
        // All rosters share id 1, so only the row index can tell them apart.
        rosters.push_back({1, 1, "R", 0, rating});
    }
    Tables tables(rosters, {});
    participant::Podium podium = participant::topThree(tables.rosters());
    EXPECT_EQ(podium.first, c.first);
    EXPECT_EQ(podium.second, c.second);
    EXPECT_EQ(podium.third, c.third);
}

// Ratings 5, 9, 1, 7 place row 1 (9), row 3 (7) and row 0 (5). With two rows at INT_MIN only the
// row rated 3 places, and the other places stay -1 although the table has three rosters.
const PodiumCase podiumCases[] = {
    {"NoRosters", {}, -1, -1, -1},
    {"Ordered", {5, 9, 1, 7}, 1, 3, 0},
    {"TiesKeepTableOrder", {4, 4, 4, 4}, 0, 1, 2},
    {"FewerThanThree", {2, 8}, 1, 0, -1},
    {"LowestRatingNeverPlaces", {INT_MIN, 3, INT_MIN}, 1, -1, -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, TopThreeTest, testing::ValuesIn(podiumCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
