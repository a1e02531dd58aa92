// The rules of a matchday from its deadline to its close: the open matchday, the lock's
// line-ups, the close's points, ratings, values and results, and the tables it leaves.
#include "matchday/close.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/table/records.hpp"

// The records compare and print by their fields; found by argument lookup, so global.
static bool operator==(const Alineacion& a, const Alineacion& b) {
    return a.matchday == b.matchday && a.rosterId == b.rosterId && a.footballerId == b.footballerId;
}

static bool operator==(const Jornada& a, const Jornada& b) {
    return a.matchday == b.matchday && a.rosterId == b.rosterId && a.points == b.points;
}

// Googletest calls this when a comparison fails, so Alineacion{3, 1, 10} shows as 3-1-10 and not
// as raw bytes.
static void PrintTo(const Alineacion& a, std::ostream* os) {
    *os << a.matchday << "-" << a.rosterId << "-" << a.footballerId;
}

static void PrintTo(const Jornada& j, std::ostream* os) {
    *os << j.matchday << "-" << j.rosterId << "-" << j.points;
}

namespace {

using matchday::closeMatchday;
using matchday::lineUpsAt;

// Only the id and the rating matter to these tests; the owner, the name and the 500 are the same
// for each roster.
Plantilla roster(int id, int rating = 0) {
    return Plantilla{1, id, "R", 500, rating};
}

Futbolista footballer(int id, int value = 0) {
    return Futbolista{id, 1, "F", 10, value};
}

// Ratings come out in table order and not keyed by id, so two rosters that bear one id can still
// be checked apart.
std::vector<int> ratingsOf(const std::vector<Plantilla>& rosters) {
    std::vector<int> ratings;
    ratings.reserve(rosters.size());
    for (const Plantilla& r : rosters) {
        ratings.push_back(r.rating);
    }
    return ratings;
}

std::vector<int> valuesOf(const std::vector<Futbolista>& footballers) {
    std::vector<int> values;
    values.reserve(footballers.size());
    for (const Futbolista& f : footballers) {
        values.push_back(f.value);
    }
    return values;
}

TEST(OpenMatchdayTest, IsOneAfterTheLargestClosedMatchday) {
    struct Case {
        std::vector<int> closed;
        int open;
    };
    // The largest matchday decides, wherever it stands: {3, 1, 2} gives 4 although 2 comes last.
    // No results give 1, and so does {-5, 0}, whose largest is 0. INT_MAX has no successor in an
    // int, so the answer stays at INT_MAX.
    for (const Case& c : {Case{{}, 1}, Case{{1, 1, 2, 2}, 3}, Case{{3, 1, 2}, 4}, Case{{-5, 0}, 1},
                          Case{{INT_MAX, 2}, INT_MAX}}) {
        std::vector<Jornada> results;
        for (int m : c.closed) {
            results.push_back(Jornada{m, 7, 1});
        }
        EXPECT_EQ(matchday::openMatchday(results), c.open) << testing::PrintToString(c.closed);
    }
}

// One membership and the line-up expected of it. The pairs run in opposite order in the two lists:
// a link is footballer then roster, a recorded line is roster then footballer.
struct LineUpCase {
    const char* what;
    std::vector<int> rosters;                // ids, in table order
    std::vector<std::pair<int, int>> links;  // footballer, roster
    std::vector<std::pair<int, int>> lines;  // roster, footballer, as recorded
};

void PrintTo(const LineUpCase& c, std::ostream* os) {
    *os << c.what;
}

// Each case is a separate test, so one failing does not hide the others.
class LineUpsAtTest : public testing::TestWithParam<LineUpCase> {};

TEST_P(LineUpsAtTest, RecordsEachRostersDistinctFootballersInTableOrder) {
    const LineUpCase& c = GetParam();
    std::vector<Plantilla> rosters;
    for (int id : c.rosters) {
        rosters.push_back(roster(id));
    }
    std::vector<JugadoresPlantilla> links;
    for (auto [player, rosterId] : c.links) {
        links.push_back(JugadoresPlantilla{player, rosterId});
    }
    std::vector<Alineacion> expected;
    for (auto [rosterId, player] : c.lines) {
        // The expected lines carry matchday 4, the number passed to lineUpsAt below; the cases
        // themselves leave it out.
        expected.push_back(Alineacion{4, rosterId, player});
    }
    // Comparing vectors checks the order as well as the content, so the right lines in another
    // order fail.
    EXPECT_EQ(lineUpsAt(4, rosters, links), expected);
}

// The roster table sets the outer order and the links the inner one. In the first case the rosters
// are {2, 1}, so 2-11 comes before 1-10 although footballer 10's link is listed first. The tests
// are named by index because the descriptions hold blanks and punctuation, which Googletest does
// not accept in a test name.
INSTANTIATE_TEST_SUITE_P(
    Membership, LineUpsAtTest,
    testing::Values(LineUpCase{"rosters in table order, each one's footballers in membership order",
                               {2, 1},
                               {{10, 1}, {11, 2}, {12, 1}},
                               {{2, 11}, {1, 10}, {1, 12}}},
                    LineUpCase{"a footballer linked twice to a roster is recorded once",
                               {1},
                               {{10, 1}, {11, 1}, {10, 1}},
                               {{1, 10}, {1, 11}}},
                    LineUpCase{"a footballer in two rosters is in both",
                               {1, 2},
                               {{10, 1}, {10, 2}, {10, 2}},
                               {{1, 10}, {2, 10}}},
                    LineUpCase{
                        "a link to no roster records nothing", {1}, {{10, 9}, {11, 1}}, {{1, 11}}},
                    LineUpCase{"two rosters that bear one id hold one line-up, recorded once",
                               {1, 2, 1},
                               {{10, 1}, {11, 2}},
                               {{1, 10}, {2, 11}}},
                    LineUpCase{"ids far apart index as well as close ones",
                               {2000000000, -7},
                               {{-3, -7}, {1999999999, 2000000000}, {-3, 2000000000}},
                               {{2000000000, 1999999999}, {2000000000, -3}, {-7, -3}}},
                    LineUpCase{"no membership", {1, 2}, {}, {}},
                    LineUpCase{"no rosters", {}, {{10, 1}}, {}}),
    [](const testing::TestParamInfo<LineUpCase>& info) { return std::to_string(info.index); });

// A small league: rosters (id, rating), footballers (id, value), the membership, the points
// and the recorded line-ups, all of matchday 3 unless a row says otherwise.
struct CloseCase {
    const char* what;
    std::vector<std::pair<int, int>> rosters;
    std::vector<std::pair<int, int>> footballers;
    std::vector<std::pair<int, int>> links;  // footballer, roster
    std::vector<Punto> points;
    std::vector<Alineacion> lineUps;
    // What the close gives: each roster's rating and points, each footballer's value.
    std::vector<int> ratings;
    // One entry per roster in table order, kept apart from the rating because either can saturate
    // alone: a rating of INT_MAX - 3 with 40 points stops at INT_MAX, while the points stay 40.
    std::vector<int> rosterPoints;
    std::vector<int> values;
    // True when no line-up of matchday 3 is recorded and the membership is scored in its place. A
    // line-up of matchday 2 alone leaves it true.
    bool fromMembership;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.what;
}

class CloseMatchdayTest : public testing::TestWithParam<CloseCase> {};

TEST_P(CloseMatchdayTest, ScoresTheLineUpIntoRatingsValuesAndResults) {
    const CloseCase& c = GetParam();
    std::vector<Plantilla> rosters;
    for (auto [id, rating] : c.rosters) {
        rosters.push_back(roster(id, rating));
    }
    std::vector<Futbolista> footballers;
    for (auto [id, value] : c.footballers) {
        footballers.push_back(footballer(id, value));
    }
    std::vector<JugadoresPlantilla> links;
    for (auto [player, rosterId] : c.links) {
        links.push_back(JugadoresPlantilla{player, rosterId});
    }
    // The close changes the rosters' ratings and the footballers' values in place and returns only
    // the results and where the line-ups came from. That is why the two vectors are built as local
    // copies and read again afterwards.
    matchday::Close close = closeMatchday(3, rosters, footballers, links, c.points, c.lineUps);

    std::vector<Jornada> expectedResults;
    // Every roster gets a result, also one that scored 0 or shares its id with another. The case
    // must give as many rosterPoints as rosters, since the index is not checked.
    for (std::size_t i = 0; i < rosters.size(); ++i) {
        expectedResults.push_back(Jornada{3, rosters[i].id, c.rosterPoints[i]});
    }
    EXPECT_EQ(ratingsOf(rosters), c.ratings);
    EXPECT_EQ(close.results, expectedResults);
    EXPECT_EQ(valuesOf(footballers), c.values);
    EXPECT_EQ(close.fromMembership, c.fromMembership);
}

// Expected numbers follow from the rows. With rosters 1, 2 and 1 rated 10, 20 and 30, and
// footballer 10 held by id 1 scoring -20, both rosters of id 1 lose 20 and end at -10 and 10,
// roster 2 stays at 20, and the footballer's value goes from 0 to -20. In the last case two
// footballers score INT_MAX each, so the sum itself passes 32 bits before it is cut to INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Close, CloseMatchdayTest,
    testing::Values(
        // Footballer 11 was bought after the lock: the line-up recorded then scores, not today's.
        CloseCase{"a locked matchday scores its recorded line-up",
                  {{1, 100}},
                  {{10, 0}, {11, 0}},
                  {{10, 1}, {11, 1}},
                  {{3, 10, 5}, {3, 11, 7}},
                  {{3, 1, 10}},
                  {105},
                  {5},
                  {5, 7},
                  false},
        CloseCase{"a matchday never locked scores today's membership",
                  {{1, 100}},
                  {{10, 0}, {11, 0}},
                  {{10, 1}, {11, 1}},
                  {{3, 10, 5}, {3, 11, 7}},
                  {{2, 1, 10}},
                  {112},
                  {12},
                  {5, 7},
                  true},
        CloseCase{"points and line-ups of other matchdays count for nothing",
                  {{1, 0}, {2, 0}},
                  {{10, 0}, {11, 0}},
                  {{10, 1}, {11, 2}},
                  {{2, 10, 9}, {3, 11, -4}, {4, 10, 9}},
                  {{3, 1, 10}, {3, 2, 11}, {4, 1, 11}},
                  {0, -4},
                  {0, -4},
                  {0, -4},
                  false},
        CloseCase{"of two points lines for one footballer the last counts, once",
                  {{1, 0}},
                  {{10, 50}},
                  {{10, 1}},
                  {{3, 10, 5}, {3, 10, 9}},
                  {},
                  {9},
                  {9},
                  {59},
                  true},
        CloseCase{"a footballer named twice in a line-up counts once",
                  {{1, 0}},
                  {{10, 0}},
                  {},
                  {{3, 10, 8}},
                  {{3, 1, 10}, {3, 1, 10}},
                  {8},
                  {8},
                  {8},
                  false},
        CloseCase{"of two footballers that bear one id the last one's value rises",
                  {{1, 0}},
                  {{10, 1}, {11, 1}, {10, 1}},
                  {{10, 1}},
                  {{3, 10, 6}},
                  {},
                  {6},
                  {6},
                  {1, 1, 7},
                  true},
        CloseCase{"a footballer no roster holds still earns his value; one the table lacks "
                  "still scores for his roster",
                  {{1, 0}},
                  {{10, 0}},
                  {{99, 1}},
                  {{3, 10, 4}, {3, 99, 2}},
                  {},
                  {2},
                  {2},
                  {4},
                  true},
        CloseCase{"two rosters that bear one id score the same line-up; an empty roster "
                  "scores 0",
                  {{1, 10}, {2, 20}, {1, 30}},
                  {{10, 0}},
                  {{10, 1}},
                  {{3, 10, -20}},
                  {},
                  {-10, 20, 10},
                  {-20, 0, -20},
                  {-20},
                  true},
        CloseCase{"ratings, values and points saturate at the ends of 32 bits",
                  {{1, INT_MAX - 3}, {2, INT_MIN + 1}},
                  {{10, INT_MAX}, {11, INT_MIN}},
                  {{10, 1}, {11, 2}},
                  {{3, 10, 40}, {3, 11, -20}},
                  {},
                  {INT_MAX, INT_MIN},
                  {40, -20},
                  {INT_MAX, INT_MIN},
                  true},
        CloseCase{"a roster's points beyond 32 bits saturate",
                  {{1, 0}},
                  {},
                  {},
                  {{3, 1, INT_MAX}, {3, 2, INT_MAX}},
                  {{3, 1, 1}, {3, 1, 2}},
                  {INT_MAX},
                  {INT_MAX},
                  {},
                  false}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::to_string(info.index); });

// A reference close written as the rules read, with nested walks over every table, against
// the indexed one on random leagues whose ids repeat: a few ids close together, then ids far
// apart, so that both kinds of index are used.
struct Reference {
    // All three lists are in table order, one entry per roster or per footballer, to compare
    // directly with what the close leaves.
    std::vector<int> ratings;
    std::vector<int> points;
    std::vector<int> values;
};

// The sum must be made in long long before it gets here; an int sum would already have overflowed.
// INT_MAX + 40 comes back as INT_MAX.
int clamp32(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The reference's league: matchday 3's points by footballer, the last line winning.
struct ReferenceLeague {
    std::vector<JugadoresPlantilla> links;
    std::vector<Punto> points;
    std::vector<Alineacion> lineUps;

    // Walks to the end without stopping at the first match, so a later line overwrites an earlier
    // one: 5 then 9 for one footballer gives 9. When there is no line, found keeps the caller's
    // value.
    bool pointsOf(int footballerId, int& found) const {
        bool has = false;
        for (const Punto& p : points) {
            if (p.matchday == 3 && p.footballerId == footballerId) {
                found = p.points;
                has = true;
            }
        }
        return has;
    }

    std::set<int> heldBy(int rosterId) const {
        // One line of matchday 3 for any roster locks the matchday for all of them. A roster
        // without a line of its own then holds nobody, even if the membership links footballers to
        // it.
        bool locked = std::any_of(lineUps.begin(), lineUps.end(),
                                  [](const Alineacion& a) { return a.matchday == 3; });
        // A set, so that a footballer named or linked twice is scored once.
        std::set<int> held;
        for (const Alineacion& a : lineUps) {
            if (locked && a.matchday == 3 && a.rosterId == rosterId) {
                held.insert(a.footballerId);
            }
        }
        for (const JugadoresPlantilla& l : links) {
            if (!locked && l.plantillaId == rosterId) {
                held.insert(l.playerId);
            }
        }
        return held;
    }
};

// Takes the tables as they stand before the close and changes nothing, so it has to run before
// closeMatchday.
Reference referenceClose(const ReferenceLeague& league, const std::vector<Plantilla>& rosters,
                         const std::vector<Futbolista>& footballers) {
    Reference ref;
    for (const Plantilla& r : rosters) {
        long long sum = 0;
        for (int f : league.heldBy(r.id)) {
            int p = 0;
            sum += league.pointsOf(f, p) ? p : 0;
        }
        // The rating adds the full sum and not the points already cut to 32 bits. From a rating of
        // -10 and a sum of INT_MAX + 5 it gives INT_MAX - 5.
        ref.ratings.push_back(clamp32(r.rating + sum));
        ref.points.push_back(clamp32(sum));
    }
    for (std::size_t i = 0; i < footballers.size(); ++i) {
        // Among footballers that share an id only the last in the table gains value. With ids 10,
        // 11, 10, values of 1 and 6 points for id 10, index 0 finds a later 10 and stays at 1,
        // while index 2 finds none and becomes 7.
        bool last = std::none_of(footballers.begin() + static_cast<long>(i) + 1, footballers.end(),
                                 [&](const Futbolista& f) { return f.id == footballers[i].id; });
        int p = 0;
        bool has = league.pointsOf(footballers[i].id, p);
        ref.values.push_back(last && has ? clamp32(footballers[i].value + static_cast<long long>(p))
                                         : footballers[i].value);
    }
    return ref;
}

TEST(CloseMatchdayReferenceTest, AgreesWithTheNestedWalksOnRandomLeagues) {
    // A fixed seed makes the same sequence of draws on each run, so a failing round can be
    // repeated.
    std::uint64_t state = 42;
    auto next = [&state](int bound) {
        // Unsigned arithmetic wraps modulo 2^64, which this generator relies on.
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the top 31 are used. The
        // result lies between 0 and bound - 1, and bound must be above 0.
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(bound));
    };
    for (int round = 0; round < 60; ++round) {
        // Ids close together repeat; ids spread over the whole range do not index directly.
        int spread = round % 2 == 0 ? 1 : 40000000;
        // A quarter of the range falls below zero: id(8) gives -2 to 5, or -80000000 to 200000000
        // when spread. The widest, id(20), reaches 14 * 40000000 = 560000000, which still fits an
        // int.
        auto id = [&](int few) { return (next(few) - few / 4) * spread; };
        std::vector<Plantilla> rosters;
        // The count is drawn once, when the loop starts, and can be 0, so empty tables are tried
        // too.
        for (int i = next(12); i > 0; --i) {
            rosters.push_back(roster(id(8), next(100)));
        }
        std::vector<Futbolista> footballers;
        for (int i = next(30); i > 0; --i) {
            footballers.push_back(footballer(id(20), next(100)));
        }
        ReferenceLeague league;
        for (int i = next(40); i > 0; --i) {
            league.links.push_back(JugadoresPlantilla{id(20), id(8)});
        }
        for (int i = next(40); i > 0; --i) {
            // Matchdays run from 2 to 4, so lines of the matchdays before and after the closed one
            // are mixed in; points run from -20 to 40.
            league.points.push_back(Punto{2 + next(3), id(20), next(61) - 20});
        }
        // Every third round has no line-ups at all, so that scoring from the membership is sure to
        // be tried.
        for (int i = round % 3 == 0 ? 0 : next(30); i > 0; --i) {
            league.lineUps.push_back(Alineacion{2 + next(3), id(8), id(20)});
        }
        // Must come before the close, which overwrites the ratings and values that the reference
        // starts from.
        Reference ref = referenceClose(league, rosters, footballers);
        matchday::Close close =
            closeMatchday(3, rosters, footballers, league.links, league.points, league.lineUps);
        std::vector<int> rosterPoints;
        rosterPoints.reserve(close.results.size());
        for (const Jornada& result : close.results) {
            rosterPoints.push_back(result.points);
        }
        // An assertion and not an expectation: the test stops at the first round that differs and
        // names it.
        ASSERT_EQ(ratingsOf(rosters), ref.ratings) << "round " << round;
        ASSERT_EQ(rosterPoints, ref.points) << "round " << round;
        ASSERT_EQ(valuesOf(footballers), ref.values) << "round " << round;
    }
}

TEST(ClosedTablesTest, KeepOtherMatchdaysLinesAndAppendTheResults) {
    std::vector<Punto> points = {{3, 9, 1}, {2, 1, 5}, {3, 1, 6}, {4, 2, 7}, {3, 2, 8}};
    // The kept lines move to the front in their old order and their count is returned. Of five
    // lines the three of matchday 3 go, leaving those with 5 and 7 points.
    ASSERT_EQ(matchday::withoutMatchday(std::span<Punto>(points), 3), 2U);
    EXPECT_EQ(points[0].points, 5);
    EXPECT_EQ(points[1].points, 7);

    std::vector<Alineacion> lineUps = {{3, 1, 10}, {4, 1, 10}};
    EXPECT_TRUE(matchday::isLocked(4, lineUps));
    EXPECT_FALSE(matchday::isLocked(5, lineUps));
    ASSERT_EQ(matchday::withoutMatchday(std::span<Alineacion>(lineUps), 3), 1U);
    EXPECT_EQ(lineUps[0], (Alineacion{4, 1, 10}));
    // Only the first element is still part of the table after the call above, so the span is cut
    // to it. Removing its matchday leaves a count of 0.
    EXPECT_EQ(matchday::withoutMatchday(std::span<Alineacion>(lineUps).first(1), 4), 0U);

    matchday::Close close{{{3, 7, 9}, {3, 8, 0}}, false};
    table::Array<Jornada> results;
    *results.address() = table::allocateRecords<Jornada>(2);
    // Results of two earlier matchdays, which must stay ahead of the ones that the close adds.
    results.get()[0] = {1, 7, 4};
    results.get()[1] = {2, 7, 1};
    *results.address() = matchday::withResults(results.release(), 2, close);
    EXPECT_EQ(std::vector<Jornada>(results.get(), results.get() + 4),
              (std::vector<Jornada>{{1, 7, 4}, {2, 7, 1}, {3, 7, 9}, {3, 8, 0}}));
    // A null array with a count of 0 stands for a table without results; what comes back then
    // holds the close's lines alone.
    table::Array<Jornada> fromNone;
    *fromNone.address() = matchday::withResults(nullptr, 0, close);
    EXPECT_EQ(std::vector<Jornada>(fromNone.get(), fromNone.get() + 2), close.results)
        << "from no results at all";
}

}  // namespace
