// The scored league's three tables: each one's line format, and the table contract as each
// module offers it (results, counts, who releases what, a write that cannot be made).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "store/alineacionesLoad.hpp"
#include "store/jornadasLoad.hpp"
#include "store/puntosLoad.hpp"
#include "storeFiles.hpp"

namespace {

// Each table's operations, and a record told apart by one number.
struct Puntos {
    using Record = Punto;
    static int& count() { return puntocount; }
    static constexpr auto load = loadPuntos;
    static constexpr auto write = writePuntos;
    static constexpr auto add = addPunto;
    static constexpr auto rm = rmPunto;
    static Punto make(int n) { return Punto{3, n, -7}; }
    static int key(const Punto& p) { return p.footballerId; }
};

struct Jornadas {
    using Record = Jornada;
    static int& count() { return jornadacount; }
    static constexpr auto load = loadJornadas;
    static constexpr auto write = writeJornadas;
    static constexpr auto add = addJornada;
    static constexpr auto rm = rmJornada;
    static Jornada make(int n) { return Jornada{2, n, 41}; }
    static int key(const Jornada& j) { return j.rosterId; }
};

struct Alineaciones {
    using Record = Alineacion;
    static int& count() { return alineacioncount; }
    static constexpr auto load = loadAlineaciones;
    static constexpr auto write = writeAlineaciones;
    static constexpr auto add = addAlineacion;
    static constexpr auto rm = rmAlineacion;
    static Alineacion make(int n) { return Alineacion{1, 9, n}; }
    static int key(const Alineacion& a) { return a.footballerId; }
};

enum class Table { points, results, lineUps };

// Loads `in` and writes the table to `out`; every writer of these tables releases its array.
template <class T>
void roundTrip(const std::string& in, const std::string& out) {
    typename T::Record* records = nullptr;
    EXPECT_EQ(T::load(in.c_str(), &records), 0);
    EXPECT_EQ(T::write(out.c_str(), records), 0);
}

void loadAndWrite(Table table, const std::string& in, const std::string& out) {
    switch (table) {
        case Table::points:
            return roundTrip<Puntos>(in, out);
        case Table::results:
            return roundTrip<Jornadas>(in, out);
        case Table::lineUps:
            return roundTrip<Alineaciones>(in, out);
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

template <class T>
class ScoredTableContractTest : public testing::Test {
  protected:
    using Record = typename T::Record;

    void SetUp() override { T::count() = 0; }
    void TearDown() override {
        std::free(records);
        T::count() = 0;
    }

    void build(const std::vector<int>& keys) {
        for (int key : keys) {
            T::add(T::make(key), &records);
        }
    }

    std::vector<int> keys() const {
        std::vector<int> found;
        found.reserve(static_cast<std::size_t>(T::count()));
        for (int i = 0; i < T::count(); ++i) {
            found.push_back(T::key(records[i]));
        }
        return found;
    }

    // Writes the table to `path`; a writer that succeeded released the array.
    int write(const std::string& path) {
        int result = T::write(path.c_str(), records);
        if (result == 0) {
            records = nullptr;
        }
        return result;
    }

    Record* records = nullptr;
};

using ScoredTables = testing::Types<Puntos, Jornadas, Alineaciones>;
TYPED_TEST_SUITE(ScoredTableContractTest, ScoredTables);

TYPED_TEST(ScoredTableContractTest, AFailedLoadLeavesPointerAndCountAlone) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("directory").c_str(), 0755), 0);
    auto* sentinel = reinterpret_cast<typename TypeParam::Record*>(&dir);
    for (const auto& [name, error] : {std::pair{"missing.txt", ENOENT}, {"directory", EISDIR}}) {
        typename TypeParam::Record* array = sentinel;
        TypeParam::count() = 7;
        errno = 0;
        EXPECT_EQ(TypeParam::load(dir.file(name).c_str(), &array), 1) << name;
        EXPECT_EQ(errno, error) << name;
        EXPECT_EQ(array, sentinel) << name;
        EXPECT_EQ(TypeParam::count(), 7) << name;
    }
    TypeParam::count() = 0;
}

// Written, counted by its line feeds, read back; an empty table is an empty file.
TYPED_TEST(ScoredTableContractTest, LoadsWhatItWroteAndCountsItsLines) {
    ScratchDir dir;
    this->build({1, 2, 3});
    ASSERT_EQ(this->write(dir.file("t.txt")), 0);
    EXPECT_EQ(TypeParam::count(), 3) << "a write leaves the count alone";
    ASSERT_EQ(TypeParam::load(dir.file("t.txt").c_str(), &this->records), 0);
    EXPECT_EQ(this->keys(), (std::vector<int>{1, 2, 3}));
    std::free(this->records);
    this->records = nullptr;

    dir.write("empty.txt", "");
    ASSERT_EQ(TypeParam::load(dir.file("empty.txt").c_str(), &this->records), 0);
    EXPECT_EQ(TypeParam::count(), 0);
    EXPECT_EQ(this->records, nullptr);
    ASSERT_EQ(this->write(dir.file("out.txt")), 0);
    EXPECT_EQ(readFile(dir.file("out.txt")), "");
}

TYPED_TEST(ScoredTableContractTest, AddAppendsAndRemoveKeepsTheOrderOfTheRest) {
    this->build({1, 2, 3, 4});
    TypeParam::rm(1, &this->records);
    TypeParam::rm(-1, &this->records);
    TypeParam::rm(3, &this->records);
    EXPECT_EQ(this->keys(), (std::vector<int>{1, 3, 4}));
    TypeParam::rm(2, &this->records);
    TypeParam::rm(0, &this->records);
    TypeParam::rm(0, &this->records);
    EXPECT_EQ(TypeParam::count(), 0);
    EXPECT_EQ(this->records, nullptr);
}

TYPED_TEST(ScoredTableContractTest, AWriteThatCannotStartKeepsTheArray) {
    ScratchDir dir;
    this->build({1, 2});
    dir.write("plain", "not a directory\n");
    for (const std::string& path : {dir.file("absent/t.txt"), dir.file("plain/t.txt")}) {
        errno = 0;
        EXPECT_EQ(this->write(path), 1) << path;
        EXPECT_NE(errno, 0) << path;
    }
    EXPECT_EQ(this->keys(), (std::vector<int>{1, 2})) << "the array is still the caller's";
}

}  // namespace
