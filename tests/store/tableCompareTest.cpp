// The comparison of two files of a table: the same table when a load of each would leave the
// same records, checked against that very reference (both files loaded, their records compared).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "store/futbolistasFormat.hpp"
#include "store/jugadoresPlantillasFormat.hpp"
#include "store/plantillasFormat.hpp"
#include "store/table/lineReader.hpp"
#include "store/tableFile.hpp"
#include "storeFiles.hpp"

namespace {

using std::string_literals::operator""s;

enum class Table { plantillas, links, futbolistas };

// `name` also becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct CompareCase {
    const char* name;
    std::string first;
    std::string second;
    Table table;
    bool same;
};

// Found by GoogleTest through the argument's namespace; failures then show the case's name instead
// of its raw bytes.
void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string footballers = "01-001-Ada Stone-50-70\n02-001-Bo Reyes-120-85\n";

// Uses `footballers`, which has to be defined above it: objects of one file are initialized in the
// order of their definitions. An extra empty line makes a difference although its record is all
// zeros, since the counts differ. A last line without its feed makes no record, so 02-002 and
// 03-003 there go unnoticed.
const CompareCase compareCases[] = {
    {"TheSameBytes", footballers, footballers, Table::futbolistas, true},
    {"WrittenOtherwiseReadAlike", footballers,
     "1-1-Ada Stone-+50-070\n2-0001-Bo Reyes-120-85-ignored\n", Table::futbolistas, true},
    {"ANumberOtherwise", footballers, "01-001-Ada Stone-50-70\n02-001-Bo Reyes-121-85\n",
     Table::futbolistas, false},
    {"ATextOtherwise", footballers, "01-001-Ada Stone-50-70\n02-001-Bo Reyez-120-85\n",
     Table::futbolistas, false},
    {"ALineMore", footballers, footballers + "03-002-Cy-1-1\n", Table::futbolistas, false},
    {"ALineLess", footballers + "03-002-Cy-1-1\n", footballers, Table::futbolistas, false},
    {"ALineMoreThatReadsAsZeros", "01-001\n", "01-001\n\n", Table::links, false},
    // What a load never reads cannot tell two files apart.
    {"TextsAlikeUpToTheirWidth", "01-001-Benedicte Hallowaysmythe-1-1\n",
     "01-001-Benedicte HallowaysmythX-1-1\n", Table::futbolistas, true},
    {"LinesAlikeUpToANul", "01-001-Ada\0 Stone-50-70\n"s, "01-001-Ada\0-9-9\n"s, Table::futbolistas,
     true},
    {"LastLinesWithoutALineFeed", "01-001\n02-002", "01-001\n03-003", Table::links, true},
    {"BothEmpty", "", "", Table::plantillas, true},
    {"EmptyAndOneLine", "", "01-001-Comets-300-10\n", Table::plantillas, false},
    {"RostersFundsOtherwise", "01-001-Comets-300-10\n", "01-001-Comets-250-10\n", Table::plantillas,
     false},
    {"RostersAlike", "01-001-Comets-300-10\n", "1-1-Comets-300-010\n", Table::plantillas, true},
};

// The reference: both files loaded by the table's loader, then their records compared.
template <class Format>
bool loadedAlike(const std::string& first, const std::string& second) {
    using Record = typename Format::Record;
    Record* a = nullptr;
    Record* b = nullptr;
    EXPECT_EQ(table::load<Format>(first.c_str(), &a), 0);
    // Both loads set the same counter, so the first count is saved before the second load
    // overwrites it.
    int count = Format::count();
    EXPECT_EQ(table::load<Format>(second.c_str(), &b), 0);
    // The counts come first, so memcmp gets a length valid for both arrays, and no records at all
    // means alike without looking at the pointers. memcmp sees whole records, including what
    // follows a text's terminator.
    bool alike =
        count == Format::count() && (count == 0 || std::memcmp(a, b, sizeof(Record) * count) == 0);
    // The loads hand their arrays to the caller, who frees them.
    std::free(a);
    std::free(b);
    return alike;
}

// Returns the comparison's error, 0 when both files were read, and passes the verdict back in
// `same`.
template <class Format>
int compared(const std::string& first, const std::string& second, bool& same) {
    table::TableFile a(table::openTableFile(first.c_str()));
    table::TableFile b(table::openTableFile(second.c_str()));
    return table::compareTables<Format>(a.get(), b.get(), same);
}

class CompareTablesTest : public testing::TestWithParam<CompareCase> {};

// Checks the expected answer twice, against the comparison and against the reference, so a wrongly
// written case is told apart from a wrong comparison.
TEST_P(CompareTablesTest, TellsTablesApartAsTheirLoadsWould) {
    const CompareCase& c = GetParam();
    ScratchDir dir;
    std::string first = dir.write("first.txt", c.first);
    std::string second = dir.write("second.txt", c.second);
    // Starts as the opposite of the expected answer, so a comparison that does not set it fails.
    bool same = !c.same;
    bool reference = false;
    int error = 0;
    switch (c.table) {
        case Table::plantillas:
            error = compared<tableFormat::Plantillas>(first, second, same);
            reference = loadedAlike<tableFormat::Plantillas>(first, second);
            break;
        case Table::links:
            error = compared<tableFormat::JugadoresPlantillas>(first, second, same);
            reference = loadedAlike<tableFormat::JugadoresPlantillas>(first, second);
            break;
        case Table::futbolistas:
            error = compared<tableFormat::Futbolistas>(first, second, same);
            reference = loadedAlike<tableFormat::Futbolistas>(first, second);
            break;
    }
    EXPECT_EQ(error, 0);
    EXPECT_EQ(same, c.same);
    EXPECT_EQ(reference, c.same) << "the reference disagrees with the case";
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareTablesTest, testing::ValuesIn(compareCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Tables far larger than the reader's blocks, told apart at one line deep inside them; a read of
// either file that fails midway is an error, as a load's would be, even once a difference is
// found before it.
TEST(CompareTablesTest, LargeTablesAndReadsThatFail) {
    std::string lines;
    // Line i begins with i as its id, so the line changed below is the one with index 15000, about
    // three quarters into the text.
    for (int i = 0; i < 20000; ++i) {
        lines += std::to_string(i) + "-" + std::to_string(i % 7) + "-Name " + std::to_string(i) +
                 "-" + std::to_string(i % 300) + "-" + std::to_string(i % 100) + "\n";
    }
    std::string changed = lines;
    // The feed and the hyphen around 15000 pin the match to an id at the start of a line, not to
    // the name "Name 15000". The + 1 steps over the feed, and five digits replace five, so every
    // later byte keeps its offset.
    changed.replace(changed.find("\n15000-") + 1, 5, "15001");
    ScratchDir dir;
    std::string path = dir.write("lines.txt", lines);
    std::string other = dir.write("changed.txt", changed);
    bool same = false;
    // The same path is opened twice, which gives two streams with positions of their own.
    EXPECT_EQ(compared<tableFormat::Futbolistas>(path, path, same), 0);
    EXPECT_TRUE(same);
    EXPECT_EQ(compared<tableFormat::Futbolistas>(path, other, same), 0);
    EXPECT_FALSE(same);
    for (bool failingFirst : {true, false}) {
        // The failure comes 100 bytes before the end, thousands of lines after the difference at
        // 15001. A comparison that stopped at the difference would return 0 and miss it.
        FailingStream failing(changed, changed.size() - 100);
        table::TableFile whole(table::openTableFile(path.c_str()));
        // The failing stream takes each side in turn, since an error must be reported from either
        // file.
        FILE* first = failingFirst ? failing.file : whole.get();
        FILE* second = failingFirst ? whole.get() : failing.file;
        EXPECT_EQ(table::compareTables<tableFormat::Futbolistas>(first, second, same), EIO)
            << (failingFirst ? "the first" : "the second") << " file fails";
    }
}

}  // namespace
