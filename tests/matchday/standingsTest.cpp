// The standings after a matchday: the ranking, each roster's results and its rating as it stood
// then; and the text, CSV and HTML that show them.
#include "matchday/standings.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using matchday::Standings;

Plantilla roster(int userId, int id, const char* name, int funds, int rating) {
    Plantilla p{userId, id, "", funds, rating};
    std::strncpy(p.name, name, sizeof p.name - 1);
    return p;
}

User user(int id, const char* name) {
    User u{id, "", "participante", "u", "p"};
    std::strncpy(u.name, name, sizeof u.name - 1);
    return u;
}

// Three rosters over three closed matchdays; Late joined after the first.
struct League {
    std::vector<User> users = {user(1, "Ada"), user(2, "Bo")};
    std::vector<Plantilla> rosters = {roster(1, 7, "Dream", 480, 20),
                                      roster(2, 8, "Quick", 500, 20), roster(1, 9, "Late", 300, 5)};
    std::vector<Jornada> results = {{1, 7, 10}, {1, 8, 12}, {2, 7, 6}, {2, 8, 4},
                                    {2, 9, 5},  {3, 7, 4},  {3, 8, 4}, {3, 9, 0}};

    Standings after(int matchday) const {
        return matchday::standingsAfter(matchday, users, rosters, results);
    }
};

// A row in short: "id rating total | cells", a cell without a result as "-".
std::string summary(const Standings& standings, const matchday::Standing& row) {
    std::string text = std::to_string(row.rosterId) + " " + std::to_string(row.rating) + " " +
                       std::to_string(row.total) + " |";
    for (const std::optional<int>& p : standings.pointsOf(row)) {
        text += " " + (p.has_value() ? std::to_string(*p) : std::string("-"));
    }
    return text;
}

std::vector<std::string> summaries(const Standings& standings) {
    std::vector<std::string> rows;
    for (const matchday::Standing& row : standings.rows) {
        rows.push_back(summary(standings, row));
    }
    return rows;
}

struct AfterCase {
    int matchday;
    std::vector<int> columns;
    std::vector<std::string> rows;
};

class StandingsAfterTest : public testing::TestWithParam<AfterCase> {};

TEST_P(StandingsAfterTest, RanksByTheRatingAsItStoodThen) {
    const AfterCase& c = GetParam();
    Standings standings = League().after(c.matchday);
    EXPECT_EQ(standings.matchday, c.matchday);
    EXPECT_EQ(standings.matchdays, c.columns);
    EXPECT_EQ(summaries(standings), c.rows);
}

// Dream and Quick tie after matchdays 2 and 3: Dream comes first in the table, so first here.
INSTANTIATE_TEST_SUITE_P(
    EachMatchday, StandingsAfterTest,
    testing::Values(
        AfterCase{3, {1, 2, 3}, {"7 20 20 | 10 6 4", "8 20 20 | 12 4 4", "9 5 5 | - 5 0"}},
        AfterCase{2, {1, 2}, {"7 16 16 | 10 6", "8 16 16 | 12 4", "9 5 5 | - 5"}},
        AfterCase{1, {1}, {"8 12 12 | 12", "7 10 10 | 10", "9 0 0 | -"}},
        AfterCase{0, {}, {"7 0 0 |", "8 0 0 |", "9 0 0 |"}},
        AfterCase{38, {1, 2, 3}, {"7 20 20 | 10 6 4", "8 20 20 | 12 4 4", "9 5 5 | - 5 0"}}));

TEST(StandingsTest, NameEachRosterAndItsOwnerAndKeepTodaysFunds) {
    Standings standings = League().after(3);
    ASSERT_EQ(standings.rows.size(), 3U);
    const matchday::Standing& late = standings.rows[2];
    EXPECT_STREQ(late.roster, "Late");
    EXPECT_STREQ(late.owner, "Ada");
    EXPECT_EQ(late.position, 2);
    EXPECT_EQ(late.funds, 300);
    EXPECT_STREQ(standings.rows[1].owner, "Bo");
}

// Ids repeat in every table: a roster's result is the last line for its matchday and id, an
// owner the last user of the id; what names nothing, and matchdays below 1, show nowhere.
TEST(StandingsTest, ReadRepeatedIdsAsTheStoresLookupsDo) {
    League league;
    league.users = {user(1, "Ada"), user(1, "Ann")};
    league.rosters = {roster(1, 7, "Dream", 0, 30), roster(5, 8, "Lone", 0, 9),
                      roster(1, 7, "Twin", 0, 30)};
    league.results = {{1, 7, 3},  {1, 7, 10}, {3, 7, 8},  {3, 7, 20},
                      {0, 7, 99}, {-1, 8, 5}, {1, 4, 50}, {3, 8, 9}};
    Standings standings = league.after(1);
    EXPECT_EQ(standings.matchdays, (std::vector<int>{1}));
    EXPECT_EQ(summaries(standings),
              (std::vector<std::string>{"7 10 10 | 10", "7 10 10 | 10", "8 0 0 | -"}));
    EXPECT_STREQ(standings.rows[0].roster, "Dream");
    EXPECT_STREQ(standings.rows[1].roster, "Twin");
    EXPECT_STREQ(standings.rows[0].owner, "Ann");
    EXPECT_STREQ(standings.rows[2].owner, "") << "no user bears the id";
    EXPECT_EQ(league.after(3).matchdays, (std::vector<int>{1, 3})) << "a gap is no column";
}

// The ranking's strict comparisons: of equal ratings the lower position ranks first, however
// many rosters tie.
TEST(StandingsTest, RankTiesByTheirPositionInTheTable) {
    League league;
    league.rosters.clear();
    std::vector<int> expected;
    for (int rating : {2, 1, 0}) {
        for (int i = 0; i < 120; ++i) {
            if ((i * 7) % 3 == rating) {
                expected.push_back(i);
            }
        }
    }
    for (int i = 0; i < 120; ++i) {
        league.rosters.push_back(roster(1, 1000 + i, "R", 0, (i * 7) % 3));
    }
    std::vector<int> positions;
    for (const matchday::Standing& row : league.after(3).rows) {
        positions.push_back(row.position);
    }
    EXPECT_EQ(positions, expected);
}

TEST(StandingsTest, SaturateAtTheEndsOfThirtyTwoBits) {
    League league;
    league.rosters = {roster(1, 7, "Dream", 0, INT_MIN + 5)};
    league.results = {{1, 7, INT_MAX}, {2, 7, INT_MAX}, {3, 7, 10}};
    Standings standings = league.after(2);
    EXPECT_EQ(standings.rows[0].total, INT_MAX);
    EXPECT_EQ(standings.rows[0].rating, INT_MIN);
}

// The renderers, on the league after matchday 3, and on names that need care: a comma, quotes,
// a line end, UTF-8, markup.
std::string rendered(bool (*write)(std::FILE*, const Standings&), const Standings& standings) {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    EXPECT_NE(out, nullptr);
    EXPECT_TRUE(write(out, standings));
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

TEST(StandingsTextTest, AlignsEachColumn) {
    EXPECT_EQ(rendered(matchday::writeText, League().after(3)),
              "Standings after matchday 3\n"
              "\n"
              "Rank   Id  Roster  Owner  MD1  MD2  MD3  Total  Rating  Funds\n"
              "   1  007  Dream   Ada     10    6    4     20      20    480\n"
              "   2  008  Quick   Bo      12    4    4     20      20    500\n"
              "   3  009  Late    Ada      -    5    0      5       5    300\n");
}

TEST(StandingsTextTest, CountsCharactersNotBytesAndShowsEveryRosterWithNoMatchday) {
    League league;
    league.users = {user(1, "M\xc3\xbcller"), user(2, "Bo")};
    league.rosters = {roster(1, -4, "\xc3\x91u", 5, 1), roster(2, 1234, "Quick", -10, 0)};
    league.results = {};
    EXPECT_EQ(rendered(matchday::writeText, league.after(0)),
              "Standings after matchday 0\n"
              "\n"
              "Rank    Id  Roster  Owner   Total  Rating  Funds\n"
              "   1   -04  \xc3\x91u      M\xc3\xbcller      0       1      5\n"
              "   2  1234  Quick   Bo          0       0    -10\n");
}

TEST(StandingsCsvTest, IsRfc4180WithAHeaderRow) {
    EXPECT_EQ(rendered(matchday::writeCsv, League().after(3)),
              "Rank,Id,Roster,Owner,MD1,MD2,MD3,Total,Rating,Funds\r\n"
              "1,007,Dream,Ada,10,6,4,20,20,480\r\n"
              "2,008,Quick,Bo,12,4,4,20,20,500\r\n"
              "3,009,Late,Ada,,5,0,5,5,300\r\n");
}

TEST(StandingsCsvTest, QuotesAFieldThatHoldsACommaAQuoteOrALineEnd) {
    struct Case {
        const char* name;
        const char* field;
    };
    for (const Case& c : {Case{"plain words", "plain words"}, Case{"a,b", "\"a,b\""},
                          Case{"say \"hi\"", "\"say \"\"hi\"\"\""}, Case{"a\rb", "\"a\rb\""},
                          Case{"a\nb", "\"a\nb\""}, Case{"it's <b>", "it's <b>"}}) {
        League league;
        league.rosters = {roster(1, 7, c.name, 1, 2)};
        league.results = {};
        EXPECT_EQ(rendered(matchday::writeCsv, league.after(0)),
                  std::string("Rank,Id,Roster,Owner,Total,Rating,Funds\r\n1,007,") + c.field +
                      ",Ada,0,2,1\r\n")
            << c.name;
    }
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(StandingsHtmlTest, IsOnePageWithTheTableAndALinePerRoster) {
    std::string page = rendered(matchday::writeHtml, League().after(3));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0U);
    EXPECT_NE(page.find("<meta name=\"viewport\""), std::string::npos);
    EXPECT_NE(page.find("<title>Standings after matchday 3</title>"), std::string::npos);
    EXPECT_EQ(occurrences(page, "<tr data-roster="), 3U);
    EXPECT_EQ(occurrences(page, "<polyline "), 3U);
    EXPECT_EQ(occurrences(page, "<li data-roster="), 3U);
    EXPECT_NE(page.find(">Matchday</text>"), std::string::npos);
    EXPECT_NE(page.find(">Points</text>"), std::string::npos);
    // Self-contained: nothing to fetch, nothing to run.
    for (const char* outside : {"<script", "src=", "href=", "@import", "url("}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
}

// Each line starts at 0 before the first matchday and climbs by the roster's points: Dream's
// 0, 10, 16, 20 over the same scale as the others.
TEST(StandingsHtmlTest, DrawsTheCumulativePoints) {
    std::string page = rendered(matchday::writeHtml, League().after(3));
    auto pointsOf = [&](int rosterId) {
        std::string tag =
            "<polyline class=\"roster-line\" data-roster=\"" + std::to_string(rosterId) + "\"";
        std::size_t at = page.find(tag);
        EXPECT_NE(at, std::string::npos);
        std::size_t from = page.find("points=\"", at) + 8;
        return page.substr(from, page.find('"', from) - from);
    };
    std::string dream = pointsOf(7);
    std::string late = pointsOf(9);
    // Late scored nothing in matchday 1: its first two points lie where Dream's first does.
    std::string origin = dream.substr(0, dream.find(' '));
    EXPECT_EQ(late.substr(0, late.find(' ')), origin);
    EXPECT_EQ(occurrences(dream, " "), 3U) << "four points: 0 and three matchdays";
    EXPECT_EQ(pointsOf(8).substr(pointsOf(8).rfind(' ')), dream.substr(dream.rfind(' ')))
        << "Quick and Dream both end at 20";
}

TEST(StandingsHtmlTest, EscapesEveryTextFromTheTables) {
    League league;
    league.users = {user(1, "<b>Bo</b> & 'co'")};
    league.rosters = {roster(1, 7, "<script>x</script>\"", 1, 2)};
    league.results = {{1, 7, 2}};
    std::string page = rendered(matchday::writeHtml, league.after(1));
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;&quot;"), std::string::npos);
    EXPECT_NE(page.find("&lt;b&gt;Bo&lt;/b&gt; &amp; &#39;co&#39;"), std::string::npos);
}

// 9,000 rosters over two matchdays: every third has no result in matchday 1, and the names take
// their widest forms (a comma, a quote).
League largeLeague() {
    League league;
    league.users = {user(1, "Ann,Lee"), user(2, "Bo")};
    league.rosters.clear();
    league.results.clear();
    for (int id = 1; id <= 9000; ++id) {
        std::string name = "R" + std::to_string(id) + (id % 7 == 0 ? "\"q" : "");
        league.rosters.push_back(roster(1 + id % 2, id, name.c_str(), id % 500, id % 97));
        if (id % 3 != 0) {
            league.results.push_back({1, id, id % 11 - 3});
        }
        league.results.push_back({2, id, id % 13});
    }
    return league;
}

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

// What the renderers give of a standings, one row at a time: the CSV whole, and the words of each
// row of the text.
struct RowByRow {
    std::string csv = "Rank,Id,Roster,Owner,MD1,MD2,Total,Rating,Funds\r\n";
    std::vector<std::string> words;
};

RowByRow rowByRow(const Standings& standings) {
    RowByRow expected;
    for (std::size_t rank = 1; rank <= standings.rows.size(); ++rank) {
        const matchday::Standing& row = standings.rows[rank - 1];
        char id[16];
        std::snprintf(id, sizeof id, "%03d", row.rosterId);
        std::string line = std::to_string(rank) + "," + id + "," + csvField(row.roster) + "," +
                           csvField(row.owner);
        std::string said = std::to_string(rank) + " " + id + " " + row.roster + " " + row.owner;
        for (const std::optional<int>& p : standings.pointsOf(row)) {
            line += "," + (p.has_value() ? std::to_string(*p) : std::string());
            said += " " + (p.has_value() ? std::to_string(*p) : std::string("-"));
        }
        std::string rest[] = {std::to_string(row.total), std::to_string(row.rating),
                              std::to_string(row.funds)};
        expected.csv += line + "," + rest[0] + "," + rest[1] + "," + rest[2] + "\r\n";
        expected.words.push_back(said + " " + rest[0] + " " + rest[1] + " " + rest[2]);
    }
    return expected;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// A line's words, one blank between each two.
std::string wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::string words;
    for (std::string word; in >> word;) {
        words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

// A large league is laid out by several threads, a part of the rows each: every row stands as
// one row at a time would give it, in rank order; in the text each of one width (no name here
// holds a blank).
TEST(StandingsRenderTest, ALargeLeagueIsLaidOutRowByRowInRankOrder) {
    Standings standings = largeLeague().after(2);
    RowByRow expected = rowByRow(standings);
    EXPECT_EQ(rendered(matchday::writeCsv, standings), expected.csv);

    std::vector<std::string> lines = linesOf(rendered(matchday::writeText, standings));
    ASSERT_EQ(lines.size(), standings.rows.size() + 3);
    for (std::size_t rank = 1; rank <= standings.rows.size(); ++rank) {
        const std::string& line = lines[rank + 2];
        EXPECT_EQ(line.size(), lines[2].size()) << line;
        EXPECT_EQ(wordsOf(line), expected.words[rank - 1]) << line;
    }
}

TEST(StandingsRenderTest, SaysWhenTheStreamFails) {
    Standings standings = League().after(3);
    for (auto* write : {matchday::writeText, matchday::writeCsv, matchday::writeHtml}) {
        FILE* full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        std::setvbuf(full, nullptr, _IONBF, 0);
        errno = 0;
        EXPECT_FALSE(write(full, standings));
        EXPECT_EQ(errno, ENOSPC);
        std::fclose(full);
    }
}

}  // namespace
