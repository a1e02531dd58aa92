// Each table's line format: a file loaded and written back gives the table's written form.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "store/configLoad.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/usersLoad.hpp"
#include "storeFiles.hpp"

namespace {

// Runs table files through their loaders and writers and compares the bytes that come out with the
// exact text expected. Each parameterized case gives a table, an input and an expected output; the
// input goes into a scratch folder, loadAndWrite picks the loader and writer by the Table value,
// and the output is read back. The round-trip helpers also settle who frees the memory, since the
// writers differ in what they release. Two further tests leave the case lists: one sends a large
// generated table down the same path, the other builds records in memory and holds the writers
// against snprintf.
enum class Table { users, configs, plantillas, links, futbolistas, equipos };

// Loads `in` and writes the table to `out`; what the writer does not release is released here.
template <class Record>
void roundTrip(int (*load)(const char*, Record**), int (*write)(const char*, Record*),
               bool writerKeepsArray, const char* in, const char* out) {
    Record* records = nullptr;
    EXPECT_EQ(load(in, &records), 0);
    EXPECT_EQ(write(out, records), 0);
    // Of the tables sent through here only plantillas passes true. For the others the writer has
    // already released the array, so a free here would be a second one.
    if (writerKeepsArray) {
        std::free(records);
    }
}

// The configuration's writer releases the array but leaves the name buffers to their owner.
void roundTripConfigs(const char* in, const char* out) {
    Config* configs = nullptr;
    EXPECT_EQ(loadConfigs(in, &configs), 0);
    // The loader's return value is only a status, so the number of entries is worked out from the
    // file's own text.
    std::string text = readFile(in);
    // At least three entries are taken to exist even for a shorter file: an empty file gives
    // max(0, 3) = 3, and five lines give 5, although only three of those are written out.
    auto entries = std::max<long>(std::count(text.begin(), text.end(), '\n'), 3);
    std::vector<char*> names;
    // The name pointers are copied before the write because writeConfigs releases the array that
    // holds them; reading configs[i] afterwards would touch freed memory.
    for (long i = 0; i < entries; ++i) {
        names.push_back(configs[i].name);
    }
    EXPECT_EQ(writeConfigs(out, configs), 0);
    for (char* name : names) {
        std::free(name);
    }
}

void loadAndWrite(Table table, const char* in, const char* out) {
    // There is no default, so a new Table value needs its own case here; without one the call
    // would load and write nothing.
    switch (table) {
        case Table::users:
            return roundTrip(loadUsers, writeUsers, false, in, out);
        case Table::configs:
            return roundTripConfigs(in, out);
        case Table::plantillas:
            return roundTrip(loadPlantillas, writePlantillas, true, in, out);
        case Table::links:
            return roundTrip(loadJugadoresPlantillas, writeJugadoresPlantillas, false, in, out);
        case Table::futbolistas:
            return roundTrip(loadFutbolistas, writeFutbolistas, false, in, out);
        case Table::equipos:
            return roundTrip(loadEquipos, writeEquipos, false, in, out);
    }
}

struct FormatCase {
    Table table;
    // The exact bytes of the input file. Being a std::string, it can carry a NUL in the middle of
    // a line.
    std::string file;
    std::string written;
};

class TableFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(TableFormatTest, WritesWhatItLoadedInTheTablesForm) {
    const FormatCase& c = GetParam();
    ScratchDir dir;
    std::string in = dir.write("in.txt", c.file);
    std::string out = dir.file("out.txt");
    // The paths are passed as raw pointers into in and out, so both strings must live until this
    // call returns.
    loadAndWrite(c.table, in.c_str(), out.c_str());
    EXPECT_EQ(readFile(out), c.written);
}

using std::string_literals::operator""s;

// Widths are minimums: 1-7 is padded to 01-007, while 123-4567 stays whole. A run of '-' before
// the fourth field counts as one separator, so --5 reads as 5, but the last field keeps its sign
// and --3 reads as -3. Non-numeric text gives 0, fields past the fifth are dropped, and a last
// line without a newline is not loaded.
INSTANTIATE_TEST_SUITE_P(
    Footballers, TableFormatTest,
    testing::Values(
        FormatCase{Table::futbolistas, "01-007-Striker-120-85\n", "01-007-Striker-120-85\n"},
        FormatCase{Table::futbolistas, "1-7-Striker-120-85\n", "01-007-Striker-120-85\n"},
        FormatCase{Table::futbolistas, "123-45-Striker-+120-085\n", "123-045-Striker-120-85\n"},
        FormatCase{Table::futbolistas, "01-007-Striker--5--3\n", "01-007-Striker-5--3\n"},
        FormatCase{Table::futbolistas, "01-007-Striker-120-85-99\n", "01-007-Striker-120-85\n"},
        FormatCase{Table::futbolistas, "01-007-Striker-abc-85\n", "01-007-Striker-0-85\n"},
        FormatCase{Table::futbolistas, "123-4567-Two Words-1-2\n", "123-4567-Two Words-1-2\n"},
        FormatCase{Table::futbolistas, "01-007-Striker-120-85\r\n", "01-007-Striker-120-85\n"},
        FormatCase{Table::futbolistas, "01-007-A-1-2\n02-007-B-1-2", "01-007-A-1-2\n"},
        FormatCase{Table::futbolistas, "", ""},
        // Malformed lines still make their record, so record i stays line i+1.
        FormatCase{Table::futbolistas, "\n05\n06-1\n07-1-N-\n",
                   "00-000--0-0\n05-000--0-0\n06-001--0-0\n07-001-N-0-0\n"},
        // Texts are cut to their field; numbers saturate at 32 bits.
        FormatCase{Table::futbolistas, "01-007-ABCDEFGHIJKLMNOPQRSTUVWXYZ-1-2\n",
                   "01-007-ABCDEFGHIJKLMNOPQRSTUVW-1-2\n"},
        // A cut never splits a UTF-8 character: 22 letters and an n with tilde take 24 bytes,
        // 21 and the n 23; a text that is not UTF-8 is cut byte for byte.
        FormatCase{Table::futbolistas, "01-007-Alejandro Castellano M\xc3\xb1oz-1-2\n",
                   "01-007-Alejandro Castellano M-1-2\n"},
        FormatCase{Table::futbolistas, "01-007-Alejandro Castella Mu\xc3\xb1oz-1-2\n",
                   "01-007-Alejandro Castella Mu\xc3\xb1-1-2\n"},
        FormatCase{Table::futbolistas, "01-007-Jos\xe9 Castellanos Marti\xc3\xb1oz-1-2\n",
                   "01-007-Jos\xe9 Castellanos Marti\xc3-1-2\n"},
        FormatCase{Table::futbolistas, "99999999999-0-X-1--99999999999\n",
                   "2147483647-000-X-1--2147483648\n"},
        // A line's text stops at a NUL byte.
        FormatCase{Table::futbolistas, "01-007-Str\0iker-1-2\n02-1-B-3-4\n"s,
                   "01-007-Str-0-0\n02-001-B-3-4\n"}));

// The same rules for signs and padding hold as for footballers, but the name field is longer: the
// 34-character name comes back as its first 31.
INSTANTIATE_TEST_SUITE_P(
    Rosters, TableFormatTest,
    testing::Values(FormatCase{Table::plantillas, "01-007-Dream-500-0\n", "01-007-Dream-500-0\n"},
                    FormatCase{Table::plantillas, "1-7-Dream-500-0\n", "01-007-Dream-500-0\n"},
                    FormatCase{Table::plantillas, "123-45-Dream-500-10\n",
                               "123-045-Dream-500-10\n"},
                    FormatCase{Table::plantillas, "01-007-Dream--5-0\n", "01-007-Dream-5-0\n"},
                    FormatCase{Table::plantillas, "01-007-Dream-500--3\n", "01-007-Dream-500--3\n"},
                    FormatCase{Table::plantillas, "1-1234-Dream-1-1\n", "01-1234-Dream-1-1\n"},
                    FormatCase{Table::plantillas, "1-1-0123456789012345678901234567890123-1-1\n",
                               "01-001-0123456789012345678901234567890-1-1\n"}));

// The second number keeps a minus sign, and the sign counts towards the width of three, so 05--3
// becomes 05--03. A missing number becomes 0, a third field is dropped, and repeated links are
// both kept.
INSTANTIATE_TEST_SUITE_P(
    Links, TableFormatTest,
    testing::Values(FormatCase{Table::links, "07-012\n", "07-012\n"},
                    FormatCase{Table::links, "7-12\n", "07-012\n"},
                    FormatCase{Table::links, "123-45\n", "123-045\n"},
                    FormatCase{Table::links, "05-003-9\n", "05-003\n"},
                    FormatCase{Table::links, "05--3\n", "05--03\n"},
                    FormatCase{Table::links, "07-012\n07-012\n", "07-012\n07-012\n"},
                    FormatCase{Table::links, "\n8\n9-\n", "00-000\n08-000\n09-000\n"}));

// The name is everything after the first separator, so its own dashes survive, as in North-East,
// and so does a carriage return, which the number-ended footballer lines lose. A dash before the
// number is skipped, which turns -7 into 07. Names are cut to 23 bytes.
INSTANTIATE_TEST_SUITE_P(
    Teams, TableFormatTest,
    testing::Values(FormatCase{Table::equipos, "1-North Bay\n", "01-North Bay\n"},
                    FormatCase{Table::equipos, "04-North-East United\n", "04-North-East United\n"},
                    FormatCase{Table::equipos, "05--Rovers\n", "05--Rovers\n"},
                    FormatCase{Table::equipos, "-7-Rovers\n", "07-Rovers\n"},
                    FormatCase{Table::equipos, "08-Rovers\r\n", "08-Rovers\r\n"},
                    FormatCase{Table::equipos, "\n9\n", "00-\n09-\n"},
                    FormatCase{Table::equipos, "1-ABCDEFGHIJKLMNOPQRSTUVWXYZ\n",
                               "01-ABCDEFGHIJKLMNOPQRSTUVW\n"}));

// The last field takes the rest of the line, dashes and carriage return included. The four texts
// are cut to 20, 12, 5 and 11 bytes in turn, so administrador loses its final r and longuser
// becomes longu. Absent fields are written empty with their separators kept: 6-Cy gives 06-Cy---.
INSTANTIATE_TEST_SUITE_P(
    Users, TableFormatTest,
    testing::Values(
        FormatCase{Table::users, "1-Ann Vale-participante-ann-pw-with-\n",
                   "01-Ann Vale-participante-ann-pw-with-\n"},
        FormatCase{Table::users, "3-Root-administrador-root-pw\n",
                   "03-Root-administrado-root-pw\n"},
        FormatCase{Table::users, "4-A name longer than twenty-cronista-longuser-0123456789ABC\n",
                   "04-A name longer than t-cronista-longu-0123456789A\n"},
        FormatCase{Table::users, "5-Bo-cronista-bo-secret\r\n", "05-Bo-cronista-bo-secret\r\n"},
        FormatCase{Table::users, "6-Cy\n", "06-Cy---\n"}));

// At most three entries are written, so the fourth and fifth lines of the first case vanish. The
// value keeps its sign (debt--5 is -5), a missing or non-numeric value becomes 0, an unterminated
// last line is dropped, and names are cut to 29 bytes.
INSTANTIATE_TEST_SUITE_P(
    Configuration, TableFormatTest,
    testing::Values(FormatCase{Table::configs,
                               "maxRosters-3\nfunds-500\nthird-7\nextra-9\nmore-1\n",
                               "maxRosters-3\nfunds-500\nthird-7\n"},
                    FormatCase{Table::configs, "debt--5\nb-1\nc-2\n", "debt--5\nb-1\nc-2\n"},
                    // Never more entries than the file held.
                    FormatCase{Table::configs, "only-4\n", "only-4\n"},
                    FormatCase{Table::configs, "", ""},
                    FormatCase{Table::configs, "a-1\nb-2\nc-3", "a-1\nb-2\n"},
                    FormatCase{Table::configs, "\nnovalue\nname-x\n", "-0\nnovalue-0\nname-0\n"},
                    FormatCase{Table::configs, "abcdefghijklmnopqrstuvwxyz0123456789-1\nb-2\nc-3\n",
                               "abcdefghijklmnopqrstuvwxyz012-1\nb-2\nc-3\n"}));

}  // namespace

namespace {

// A table far larger than the blocks it is read and written in: every line crosses or meets
// a block's end somewhere, and each must come back as printf and the field widths make it.
TEST(LargeTableTest, ComesBackLineForLineAcrossBlocks) {
    std::string file;
    std::string expected;
    // A fixed seed makes the generated table the same on each run of a given build, so a failure
    // can be repeated.
    unsigned seed = 12345;
    auto next = [&seed](unsigned bound) {
        // The unsigned arithmetic wraps by definition. The low eight bits are shifted out because
        // in a generator of this kind they repeat after short cycles.
        seed = seed * 1103515245U + 12345U;
        return (seed >> 8) % bound;
    };
    char line[160];
    for (int i = 0; i < 120000; ++i) {
        // No empty name and no negative price: runs of '-' would merge their fields.
        std::string name(1 + next(40), static_cast<char>('a' + next(26)));
        int price = static_cast<int>(next(2000000));
        // The range is -100 to 99. Negatives are fine here because this is the last field, which
        // keeps its sign.
        int value = static_cast<int>(next(200)) - 100;
        unsigned team = next(100000);
        std::snprintf(line, sizeof line, "%d-%u-%s-%d-%d\n", i, team, name.c_str(), price, value);
        file += line;
        // The expected line uses the same drawn values, with the name cut by %.23s. Names run from
        // 1 to 40 characters, so both whole and cut ones occur.
        std::snprintf(line, sizeof line, "%02d-%03u-%.23s-%d-%d\n", i, team, name.c_str(), price,
                      value);
        expected += line;
    }
    ScratchDir dir;
    std::string in = dir.write("in.txt", file);
    std::string out = dir.file("out.txt");
    loadAndWrite(Table::futbolistas, in.c_str(), out.c_str());
    std::string written = readFile(out);
    // Comparing by position reports one offset instead of printing two huge strings. The mismatch
    // search stops at the shorter text's end, so a truncated output would look equal up to there;
    // the size check catches that.
    auto differ = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_EQ(differ.first - written.begin(), written.size()) << "first difference";
}

// The writers' number formatting against printf itself, at the edges of the 32-bit range.
TEST(TableNumbersTest, AreWrittenAsPrintfWould) {
    std::vector<int> values = {0,       5,       -5,          123456,     -123456,
                               INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
    // Every change in the count of digits, on both sides and with both signs.
    for (long long power = 10; power <= 1000000000; power *= 10) {
        // For power 1000 this adds 100, 999 and 1000 with their negatives. Some values repeat
        // between rounds, which does no harm.
        for (long long value : {power / 10, power - 1, power}) {
            values.push_back(static_cast<int>(value));
            values.push_back(-static_cast<int>(value));
        }
    }
    ScratchDir dir;
    // The counts live outside this test, and the add functions are given no count, so both are
    // reset to agree with the null arrays the adds start from.
    futbolistacount = 0;
    jugadoresPlantillacount = 0;
    Futbolista* futbolistas = nullptr;
    JugadoresPlantilla* links = nullptr;
    std::string expectedFutbolistas;
    std::string expectedLinks;
    char line[128];
    for (std::size_t i = 0; i < values.size(); ++i) {
        int a = values[i];
        // Pairing the list with its own reverse puts each value in both number columns, usually
        // beside a different one. The first round pairs 0 with -1000000000.
        int b = values[values.size() - 1 - i];
        // Adding records directly, without a file, lets a negative fourth field reach the writer;
        // a loaded line would have lost that sign.
        addFutbolista(Futbolista{a, b, "N", a, b}, &futbolistas);
        addJugadoresPlantilla(JugadoresPlantilla{a, b}, &links);
        // The sign takes up part of the width: -5 prints as -5 under %02d and as -05 under %03d.
        std::snprintf(line, sizeof line, "%02d-%03d-%s-%d-%d\n", a, b, "N", a, b);
        expectedFutbolistas += line;
        std::snprintf(line, sizeof line, "%02d-%03d\n", a, b);
        expectedLinks += line;
    }
    // This writer and the next release their arrays, so nothing is freed here and neither pointer
    // may be used afterwards. A failed write ends the test before its file is compared.
    ASSERT_EQ(writeFutbolistas(dir.file("f.txt").c_str(), futbolistas), 0);
    ASSERT_EQ(writeJugadoresPlantillas(dir.file("l.txt").c_str(), links), 0);
    EXPECT_EQ(readFile(dir.file("f.txt")), expectedFutbolistas);
    EXPECT_EQ(readFile(dir.file("l.txt")), expectedLinks);
}

}  // namespace
