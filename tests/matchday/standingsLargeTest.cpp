// The text and the CSV of standings large enough that their rows are laid out by several threads
// at once, each against a reference written plainly from the same standings: every row in its
// place, every number laid as "%d" lays it, whatever its digits and sign.
#include "matchday/standings.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using matchday::Standings;

// Names that a cell may hold: plain, in UTF-8, and with what CSV quotes.
const char* const names[] = {"Dream",
                             "Quick Five",
                             "\xc3\x91"
                             "and\xc3\xba",
                             "a,b",
                             "say \"hi\"",
                             "M\xc3\xbcller Stra\xc3\x9f"
                             "e",
                             "Late Comers",
                             "X"};

// A league of `rosters` rosters over `days` closed matchdays, some results missing, points of
// every size and sign, ratings with ties, ids that are negative or wide.
Standings randomStandings(unsigned seed, int rosters, int days) {
    std::mt19937 random(seed);
    // Both bounds are inclusive, and each call draws from the one generator, so adding, removing
    // or reordering a draw changes all the data that follows for a seed.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    std::vector<User> users;
    for (int u = 1; u <= 40; ++u) {
        User user{u, "", "participante", "u", "p"};
        // Copying at most one byte less than the array keeps the zero that the initializer left at
        // its end, so a longer name would be cut but still terminated.
        std::strncpy(user.name, names[pick(0, 7)], sizeof user.name - 1);
        users.push_back(user);
    }
    std::vector<Plantilla> table;
    std::vector<Jornada> results;
    for (int r = 0; r < rosters; ++r) {
        // One id in 21 falls in -99 to -1, and one in 51 of the others in 1000 to 99999; the rest
        // are r + 1. Ids can therefore repeat, and such rosters share result lines.
        int id = pick(0, 20) == 0 ? -pick(1, 99) : (pick(0, 50) == 0 ? pick(1000, 99999) : r + 1);
        // Owners run to 45 but users only to 40, so some rosters name no user.
        Plantilla roster{pick(1, 45), id, "", pick(-500, 500), pick(-50, 300)};
        std::strncpy(roster.name, names[pick(0, 7)], sizeof roster.name - 1);
        table.push_back(roster);
        for (int d = 1; d <= days; ++d) {
            if (pick(0, 9) == 0) {
                continue;
            }
            int size = pick(0, 9);
            // Of ten sizes, one gives up to five digits with either sign, two give a single digit,
            // and seven give -99 to 999, so widths vary within a column.
            int points = size == 0 ? pick(-99999, 99999) : size < 3 ? pick(-9, 9) : pick(-99, 999);
            results.push_back({d, id, points});
        }
    }
    return matchday::standingsAfter(days, users, table, results);
}

std::string rendered(bool (*write)(std::FILE*, const Standings&), const Standings& standings) {
    char* text = nullptr;
    std::size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    EXPECT_TRUE(write(out, standings));
    // The stream must be closed before the buffer and size are read, as only a flush or close
    // brings them up to date; the buffer is then the caller's to free.
    std::fclose(out);
    std::string result(text, size);
    std::free(text);
    return result;
}

// Every cell of the standings as a text, header first, and whether its column is a name's.
struct Table {
    std::vector<std::vector<std::string>> cells;
    std::vector<bool> isName;
};

std::string id(int number) {
    char text[16];
    // The sign counts towards the width of three: 7 gives "007", -4 gives "-04", and 12345 stays
    // whole.
    std::snprintf(text, sizeof text, "%03d", number);
    return text;
}

Table tableOf(const Standings& standings, const char* none) {
    Table t;
    std::vector<std::string> header = {"Rank", "Id", "Roster", "Owner"};
    for (int day : standings.matchdays) {
        header.push_back("MD" + std::to_string(day));
    }
    header.insert(header.end(), {"Total", "Rating", "Funds"});
    t.cells.push_back(header);
    // The flags are sized once the header is complete, because the number of matchday columns
    // varies; the two names stand before them, at fixed places.
    t.isName.assign(header.size(), false);
    t.isName[2] = t.isName[3] = true;
    for (std::size_t r = 0; r < standings.rows.size(); ++r) {
        const matchday::Standing& row = standings.rows[r];
        std::vector<std::string> line = {std::to_string(r + 1), id(row.rosterId), row.roster,
                                         row.owner};
        for (const std::optional<int>& points : standings.pointsOf(row)) {
            line.push_back(points ? std::to_string(*points) : none);
        }
        line.insert(line.end(), {std::to_string(row.total), std::to_string(row.rating),
                                 std::to_string(row.funds)});
        t.cells.push_back(line);
    }
    return t;
}

std::size_t characters(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "Ñandú" is seven bytes
        // but counts as five.
        count += (c & 0xC0U) != 0x80U ? 1 : 0;
    }
    return count;
}

std::string referenceText(const Standings& standings) {
    Table t = tableOf(standings, "-");
    // Widths need a full pass before any line is written, since the last row may hold the widest
    // cell; the header counts too.
    std::vector<std::size_t> widths(t.isName.size(), 0);
    for (const auto& line : t.cells) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            widths[c] = std::max(widths[c], characters(line[c]));
        }
    }
    std::string text = "Standings after matchday " + std::to_string(standings.matchday) + "\n\n";
    for (const auto& line : t.cells) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            // The subtraction cannot wrap below zero, as the width is the maximum over these same
            // cells.
            std::string pad(widths[c] - characters(line[c]), ' ');
            text += (c == 0 ? "" : "  ") + (t.isName[c] ? line[c] + pad : pad + line[c]);
        }
        text += "\n";
    }
    return text;
}

std::string quoted(const std::string& field) {
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string text = "\"";
    for (char c : field) {
        // A quote inside the field is doubled: say "hi" becomes "say ""hi""".
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return text + "\"";
}

std::string referenceCsv(const Standings& standings) {
    std::string text;
    // The loop binds to a member of the returned table, which keeps the whole temporary alive
    // until the loop ends.
    for (const auto& line : tableOf(standings, "").cells) {
        for (std::size_t c = 0; c < line.size(); ++c) {
            text += (c == 0 ? "" : ",") + quoted(line[c]);
        }
        text += "\r\n";
    }
    return text;
}

TEST(LargeStandingsTest, TextAndCsvAreThoseOfAPlainWriter) {
    for (unsigned seed : {1U, 2U, 3U}) {
        Standings standings = randomStandings(seed, 9000, 6);
        // A repeated id must still keep a row for each roster; a wrong count stops the test before
        // the long comparisons.
        ASSERT_EQ(standings.rows.size(), 9000U);
        // Both sides read the same standings, so this checks layout alone, not the ranking.
        EXPECT_EQ(rendered(matchday::writeText, standings), referenceText(standings))
            << "seed " << seed;
        EXPECT_EQ(rendered(matchday::writeCsv, standings), referenceCsv(standings))
            << "seed " << seed;
    }
}

}  // namespace
