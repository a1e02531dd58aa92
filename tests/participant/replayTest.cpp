// A participant's journal replayed onto tables directly: onto the tables the session began with
// it gives the session's own tables; onto tables that others changed meanwhile it keeps their
// changes, gives a taken id up for a new one, and leaves out what can no longer be made.
#include "participant/replay.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "participant/journal.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/records.hpp"

// The records compared and printed by their fields, as the tables hold them.
inline bool operator==(const Plantilla& a, const Plantilla& b) {
    return a.userId == b.userId && a.id == b.id && std::string(a.name) == b.name &&
           a.funds == b.funds && a.rating == b.rating;
}

inline bool operator==(const JugadoresPlantilla& a, const JugadoresPlantilla& b) {
    return a.playerId == b.playerId && a.plantillaId == b.plantillaId;
}

inline void PrintTo(const Plantilla& p, std::ostream* os) {
    *os << p.userId << "-" << p.id << "-" << p.name << "-" << p.funds << "-" << p.rating;
}

inline void PrintTo(const JugadoresPlantilla& l, std::ostream* os) {
    *os << l.playerId << "-" << l.plantillaId;
}

namespace participant {

inline bool operator==(const Renumbered& a, const Renumbered& b) {
    return a.name == b.name && a.was == b.was && a.now == b.now;
}

inline void PrintTo(const Renumbered& r, std::ostream* os) {
    *os << r.name << " " << r.was << "->" << r.now;
}

}  // namespace participant

namespace {

using participant::Change;
using participant::Renumbered;

struct Tables {
    std::vector<Plantilla> rosters;
    std::vector<JugadoresPlantilla> links;
};

struct ReplayCase {
    const char* name;
    // What the tables hold at the carry.
    Tables current;
    // The session of Alba (user 1), change by change.
    std::vector<Change> changes;
    Tables expected;
    std::vector<Renumbered> renumbered = {};
    std::vector<std::string> leftOut = {};
};

void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.name;
}

// The tables the session began with: Alba's Comets (1) and Owls (3), Bram's Harbour (2).
const Tables began = {
    {{1, 1, "Comets", 300, 10}, {2, 2, "Harbour", 200, 25}, {1, 3, "Owls", 100, 5}},
    {{1, 1}, {3, 2}}};

// Alba makes Fresh (id 4), buys footballer 2 for 120 into it and footballer 4 for 0 into
// Comets, sells footballer 1 from Comets, and removes Owls.
const std::vector<Change> session = {
    Change::rosterMade(4, "Fresh", 500, 3),
    Change::footballerBought(4, 2, 120),
    Change::footballerBought(1, 4, 0),
    Change::footballerRemoved(1, 1),
    Change::rosterRemoved(3),
};

// What the session's own outputs hold.
const Tables sessionOwn = {
    {{1, 1, "Comets", 300, 10}, {2, 2, "Harbour", 200, 25}, {1, 4, "Fresh", 380, 0}},
    {{3, 2}, {2, 4}, {4, 1}}};

const ReplayCase cases[] = {
    {"NothingInBetweenGivesTheSessionsOwnTables", began, session, sessionOwn},
    // Bram carried a purchase (his funds lower, a link) and a matchday close rated every roster:
    // both stay, and Alba's changes land on them.
    {"AnothersChangesAndTheRatingsStay",
     {{{1, 1, "Comets", 300, 40}, {2, 2, "Harbour", 150, 70}, {1, 3, "Owls", 100, 15}},
      {{1, 1}, {3, 2}, {5, 2}}},
     session,
     {{{1, 1, "Comets", 300, 40}, {2, 2, "Harbour", 150, 70}, {1, 4, "Fresh", 380, 0}},
      {{3, 2}, {5, 2}, {2, 4}, {4, 1}}}},
    // Teo's session carried his new roster 4 first: Fresh becomes 5, its purchase follows it.
    {"ANewRosterWhoseIdWasTakenIsRenumberedWithItsLinks",
     {{{1, 1, "Comets", 300, 10},
       {2, 2, "Harbour", 200, 25},
       {1, 3, "Owls", 100, 5},
       {6, 4, "Teos", 500, 0}},
      {{1, 1}, {3, 2}, {9, 4}}},
     session,
     {{{1, 1, "Comets", 300, 10},
       {2, 2, "Harbour", 200, 25},
       {6, 4, "Teos", 500, 0},
       {1, 5, "Fresh", 380, 0}},
      {{3, 2}, {9, 4}, {2, 5}, {4, 1}}},
     {{"Fresh", 4, 5}}},
    // A link that names id 4 takes it as much as a roster does.
    {"AnIdThatOnlyALinkNamesIsTakenToo",
     {began.rosters, {{1, 1}, {3, 2}, {7, 4}}},
     {Change::rosterMade(4, "Fresh", 500, 3)},
     {{{1, 1, "Comets", 300, 10},
       {2, 2, "Harbour", 200, 25},
       {1, 3, "Owls", 100, 5},
       {1, 5, "Fresh", 500, 0}},
      {{1, 1}, {3, 2}, {7, 4}}},
     {{"Fresh", 4, 5}}},
    // The session gave id 4 twice, to a roster it removed and then to another: each is told
    // apart, and only the one still there is said.
    {"AnIdTheSessionGaveTwice",
     {{{1, 1, "Comets", 300, 10}, {6, 4, "Teos", 500, 0}}, {}},
     {Change::rosterMade(4, "First", 500, 3), Change::footballerBought(4, 2, 10),
      Change::rosterRemoved(4), Change::rosterMade(4, "Second", 500, 3),
      Change::footballerBought(4, 3, 20)},
     {{{1, 1, "Comets", 300, 10}, {6, 4, "Teos", 500, 0}, {1, 6, "Second", 480, 0}},
      {{2, 5}, {3, 6}}},
     {{"Second", 4, 6}}},
    // The operator took Comets out meanwhile, and lowered Owls' funds (a restore): what cannot
    // be made is left out and said; a footballer already gone is as the session left it.
    {"WhatCanNoLongerBeMadeIsLeftOut",
     {{{2, 2, "Harbour", 200, 25}, {1, 3, "Owls", 30, 5}}, {{3, 2}, {6, 3}}},
     {Change::footballerBought(1, 4, 0), Change::footballerBought(3, 2, 120),
      Change::footballerBought(3, 6, 1), Change::footballerRemoved(1, 1), Change::rosterRemoved(1)},
     {{{2, 2, "Harbour", 200, 25}, {1, 3, "Owls", 30, 5}}, {{3, 2}, {6, 3}}},
     {},
     {"footballer 4 was not bought for roster 1: the roster is gone",
      "footballer 2 was not bought for roster 3: it costs 120 and the roster's funds are 30 now",
      "footballer 6 was not bought for roster 3: the roster holds it already"}},
    // A roster that could not be made takes its later changes with it: they never reach
    // another's roster of the same id.
    {"ARosterLeftOutTakesItsChangesWithIt",
     {{{1, 1, "Comets", 300, 10}, {6, 2, "Teos", 500, 0}}, {}},
     {Change::rosterMade(2, "Fresh", 500, 1), Change::footballerBought(2, 5, 10),
      Change::rosterRemoved(2)},
     {{{1, 1, "Comets", 300, 10}, {6, 2, "Teos", 500, 0}}, {}},
     {},
     {"roster Fresh was not made: its owner owns the most rosters allowed (1)"}},
    {"AnotherUsersRosterOfTheIdIsNotRemoved",
     {{{1, 3, "Owls", 100, 5}, {2, 3, "Theirs", 1, 0}}, {}},
     {Change::rosterRemoved(3)},
     {{{1, 3, "Owls", 100, 5}, {2, 3, "Theirs", 1, 0}}, {}},
     {},
     {"roster 3 was not removed: the roster of that ID is not yours now"}},
    // Roster 4 was the user's when the session bought into it; a restore freed the id and
    // another user's new roster took it: neither its funds nor its links are the session's.
    {"AnotherUsersRosterOfTheIdIsNotBoughtIntoNorTakenFrom",
     {{{2, 4, "Theirs", 300, 0}}, {{7, 4}}},
     {Change::footballerBought(4, 5, 10), Change::footballerRemoved(4, 7)},
     {{{2, 4, "Theirs", 300, 0}}, {{7, 4}}},
     {},
     {"footballer 5 was not bought for roster 4: the roster of that ID is not yours now",
      "footballer 7 was not removed from roster 4: the roster of that ID is not yours now"}},
};

class ReplayTest : public testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayTest, MakesTheSessionsChangesOnTheCurrentTables) {
    const ReplayCase& c = GetParam();
    plantillacount = 0;
    jugadoresPlantillacount = 0;
    table::Array<Plantilla> rosters;
    table::Array<JugadoresPlantilla> links;
    for (const Plantilla& roster : c.current.rosters) {
        addPlantilla(roster, rosters.address());
    }
    for (const JugadoresPlantilla& link : c.current.links) {
        addJugadoresPlantilla(link, links.address());
    }
    participant::Journal journal{1, c.changes};
    participant::ReplayOutcome outcome =
        participant::replay(journal, rosters.address(), links.address());

    std::vector<Plantilla> rostersAfter(rosters.get(), rosters.get() + plantillacount);
    std::vector<JugadoresPlantilla> linksAfter(links.get(), links.get() + jugadoresPlantillacount);
    EXPECT_EQ(rostersAfter, c.expected.rosters);
    EXPECT_EQ(linksAfter, c.expected.links);
    EXPECT_EQ(outcome.rostersChanged, rostersAfter != c.current.rosters);
    EXPECT_EQ(outcome.linksChanged, linksAfter != c.current.links);
    EXPECT_EQ(outcome.renumbered, c.renumbered);
    EXPECT_EQ(outcome.leftOut, c.leftOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplayTest, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A journal names the tables that its carry may write, and no other.
TEST(TablesOfTest, NamesWhatTheChangesTouch) {
    auto tablesOf = [](std::vector<Change> changes) {
        return participant::tablesOf(participant::Journal{1, std::move(changes)});
    };
    const std::string rosters = leagueFiles::rosters;
    const std::string links = leagueFiles::links;
    EXPECT_EQ(tablesOf({}), std::vector<std::string>{});
    EXPECT_EQ(tablesOf({Change::rosterMade(4, "Fresh", 500, 3)}), std::vector{rosters});
    EXPECT_EQ(tablesOf({Change::rosterRemoved(1)}), std::vector{rosters});
    EXPECT_EQ(tablesOf({Change::footballerRemoved(1, 1)}), std::vector{links});
    EXPECT_EQ(tablesOf({Change::footballerBought(1, 4, 0)}), (std::vector{rosters, links}));
}

}  // namespace
