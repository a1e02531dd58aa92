// The scored league's three tables: each one's line format (their contract beside the six
// tables' in tableContractTest).
#include <gtest/gtest.h>

#include <string>

#include "store/alineacionesLoad.hpp"
#include "store/jornadasLoad.hpp"
#include "store/puntosLoad.hpp"
#include "storeFiles.hpp"

namespace {

enum class Table { points, results, lineUps };

// Loads `in` and writes the table to `out`; every writer of these tables releases its array.
template <class Record>
void roundTrip(int (*load)(const char*, Record**), int (*write)(const char*, Record*),
               const std::string& in, const std::string& out) {
    Record* records = nullptr;
    EXPECT_EQ(load(in.c_str(), &records), 0);
    EXPECT_EQ(write(out.c_str(), records), 0);
}

void loadAndWrite(Table table, const std::string& in, const std::string& out) {
    switch (table) {
        case Table::points:
            return roundTrip(loadPuntos, writePuntos, in, out);
        case Table::results:
            return roundTrip(loadJornadas, writeJornadas, in, out);
        case Table::lineUps:
            return roundTrip(loadAlineaciones, writeAlineaciones, in, out);
    }
}

struct FormatCase {
    Table table;
    std::string file;
    std::string written;
};

class ScoredTableFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(ScoredTableFormatTest, WritesWhatItLoadedInTheTablesForm) {
    const FormatCase& c = GetParam();
    ScratchDir dir;
    std::string in = dir.write("in.txt", c.file);
    std::string out = dir.file("out.txt");
    loadAndWrite(c.table, in, out);
    EXPECT_EQ(readFile(out), c.written);
}

using std::string_literals::operator""s;

// The points and the results share their shape: matchday, an id, points last.
INSTANTIATE_TEST_SUITE_P(
    Points, ScoredTableFormatTest,
    testing::Values(
        FormatCase{Table::points, "01-007-12\n", "01-007-12\n"},
        FormatCase{Table::points, "1-7-12\n", "01-007-12\n"},
        FormatCase{Table::points, "+3-0045-040\n", "03-045-40\n"},
        // Points are the last field: a negative score keeps its sign, a negative id does not.
        FormatCase{Table::points, "03-045--5\n", "03-045--5\n"},
        FormatCase{Table::points, "03--45-5\n", "03-045-5\n"},
        FormatCase{Table::points, "123-4567-1\n", "123-4567-1\n"},
        FormatCase{Table::points, "01-007-12-99\n01-007-x\n", "01-007-12\n01-007-0\n"},
        FormatCase{Table::points, "01-007-12\r\n", "01-007-12\n"},
        FormatCase{Table::points, "01-007-12\n02-008-3", "01-007-12\n"},
        FormatCase{Table::points, "", ""},
        // Malformed lines still make their record, so record i stays line i+1.
        FormatCase{Table::points, "\n5\n6-1\n", "00-000-0\n05-000-0\n06-001-0\n"},
        FormatCase{Table::points, "99999999999-1--99999999999\n", "2147483647-001--2147483648\n"},
        FormatCase{Table::points, "01-0\0007-12\n02-008-3\n"s, "01-000-0\n02-008-3\n"}));

INSTANTIATE_TEST_SUITE_P(
    Results, ScoredTableFormatTest,
    testing::Values(FormatCase{Table::results, "01-007-131\n", "01-007-131\n"},
                    FormatCase{Table::results, "38-12-0\n", "38-012-0\n"},
                    FormatCase{Table::results, "2-7--40\n", "02-007--40\n"},
                    FormatCase{Table::results, "2-7-2147483648\n", "02-007-2147483647\n"},
                    FormatCase{Table::results, "2-7\n-8-1\n", "02-007-0\n08-001-0\n"}));

INSTANTIATE_TEST_SUITE_P(
    LineUps, ScoredTableFormatTest,
    testing::Values(FormatCase{Table::lineUps, "01-007-12\n", "01-007-12\n"},
                    FormatCase{Table::lineUps, "1-7-0012\n", "01-007-12\n"},
                    FormatCase{Table::lineUps, "1-7-5\n", "01-007-5\n"},
                    FormatCase{Table::lineUps, "1234-56789-123456\n", "1234-56789-123456\n"},
                    FormatCase{Table::lineUps, "01-007-12\n01-007-12\n", "01-007-12\n01-007-12\n"},
                    FormatCase{Table::lineUps, "01-007-12 extra\r\n", "01-007-12\n"},
                    FormatCase{Table::lineUps, "\n4-\n", "00-000-0\n04-000-0\n"}));

}  // namespace
