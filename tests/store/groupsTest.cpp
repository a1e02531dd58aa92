// The listing index against plain scans: for every key asked for, the positions of the records
// with that key in table order, on random tables whose keys lie close together or far apart.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "console/groups.hpp"

namespace {

struct Record {
    // Groups never looks for a field by this name; it gets the key through the lambda handed to
    // its constructor.
    int key;
};

// Keys drawn from [low, low + span), some of them asked for twice.
struct GroupsCase {
    const char* name;
    // Held in 64 bits because low + span may pass the int range: INT_MAX - 30 + 31 is INT_MAX + 1.
    long long low;
    long long span;
    int records;
    int keys;
    unsigned seed;
};

const GroupsCase groupsCases[] = {
    {"CloseKeys", 1, 50, 2000, 40, 1},
    {"FarApartKeys", -1000000000, 2000000000, 2000, 40, 2},
    {"NegativeKeys", -60, 50, 500, 30, 3},
    {"AtTheTopOfTheRange", INT_MAX - 30, 31, 500, 20, 4},
    {"AtTheBottomOfTheRange", INT_MIN, 31, 500, 20, 5},
    {"NoRecords", 1, 50, 0, 10, 6},
    {"NoKeys", 1, 50, 100, 0, 7},
};

class GroupsTest : public testing::TestWithParam<GroupsCase> {};

// Each call advances the shared generator, so the order of the draws (records, keys, probes) is
// part of what a seed reproduces. An n of 0 gives an empty vector.
std::vector<int> draw(std::mt19937& random, const GroupsCase& c, int n) {
    // The distribution includes its upper bound, hence the - 1: a low of INT_MAX - 30 with a span
    // of 31 ends exactly at INT_MAX, and the cast below loses nothing.
    std::uniform_int_distribution<long long> pick(c.low, c.low + c.span - 1);
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        values.push_back(static_cast<int>(pick(random)));
    }
    return values;
}

TEST_P(GroupsTest, EachKeyGivesItsRecordsInTableOrder) {
    const GroupsCase& c = GetParam();
    std::mt19937 random(c.seed);
    std::vector<Record> records;
    for (int key : draw(random, c, c.records)) {
        records.push_back({key});
    }
    std::vector<int> keys = draw(random, c, c.keys);
    // The repeated key must not list its records twice. The guard is needed because front() on an
    // empty vector is undefined.
    if (!keys.empty()) {
        keys.push_back(keys.front());
    }
    console::Groups groups(keys, records.data(), c.records, [](const Record& r) { return r.key; });
    console::KeySet set(keys);
    std::set<int> asked(keys.begin(), keys.end());
    // Probes come from the same range as the keys, so a probe may be a key that records carry but
    // nobody asked for; its list must then be empty.
    for (int key : draw(random, c, 200)) {
        std::vector<int> expected;
        if (asked.contains(key)) {
            for (int i = 0; i < c.records; ++i) {
                if (records[static_cast<std::size_t>(i)].key == key) {
                    expected.push_back(i);
                }
            }
        }
        auto of = groups.of(key);
        EXPECT_EQ(std::vector<int>(of.begin(), of.end()), expected) << key;
        std::vector<int> visited;
        groups.forEach(key, records.data(), [&](const Record& r) {
            // The subtraction gives a position only because the visitor receives a reference into
            // the table itself, not to a copy.
            visited.push_back(static_cast<int>(&r - records.data()));
        });
        EXPECT_EQ(visited, expected) << key;
        EXPECT_EQ(set.has(key), asked.contains(key)) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, GroupsTest, testing::ValuesIn(groupsCases),
                         [](const auto& info) { return info.param.name; });

TEST(KeySetTest, KeysAtBothEndsOfTheRangeAreFound) {
    // These ends lie 4294967295 apart, a distance that does not fit an int.
    console::KeySet set({INT_MIN, INT_MAX, 0});
    EXPECT_TRUE(set.has(INT_MIN));
    EXPECT_TRUE(set.has(INT_MAX));
    EXPECT_TRUE(set.has(0));
    EXPECT_FALSE(set.has(1));
    EXPECT_FALSE(set.has(INT_MIN + 1));
    EXPECT_FALSE(console::KeySet({}).has(0));
}

}  // namespace
