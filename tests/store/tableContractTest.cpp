// The table contract as every table module offers it: results, counts, who releases what, and
// that a failed write never harms the file it was to replace.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "store/alineacionesLoad.hpp"
#include "store/configLoad.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jornadasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/puntosLoad.hpp"
#include "store/tableFile.hpp"
#include "store/usersLoad.hpp"
#include "storeFiles.hpp"

namespace {

// Each table's operations, and a record told apart by one number.
struct Users {
    using Record = User;
    // A reference to the module's global counter, so the shared tests can both set and read it
    // under one name.
    static int& count() { return usercount; }
    static constexpr auto load = loadUsers;
    static constexpr auto write = writeUsers;
    static constexpr auto add = addUser;
    static constexpr auto rm = rmUser;
    // Tells the fixture's write whether a successful write has freed the array, and so whether the
    // pointer must be given up.
    static constexpr bool releasesOnWrite = true;
    // The number goes into the field that `key` reads back, and the other fields are constant; a
    // test can then follow records by number alone.
    static User make(int n) { return User{n, "Name", "cronista", "user", "pw"}; }
    static int key(const User& u) { return u.id; }
};

struct Plantillas {
    using Record = Plantilla;
    static int& count() { return plantillacount; }
    static constexpr auto load = loadPlantillas;
    static constexpr auto write = writePlantillas;
    static constexpr auto add = addPlantilla;
    static constexpr auto rm = rmPlantilla;
    // The exception among these tables: after a successful write the array still belongs to the
    // caller, who has to free it.
    static constexpr bool releasesOnWrite = false;
    // The number is the second field here, the record's own id; the first stays 1 throughout.
    static Plantilla make(int n) { return Plantilla{1, n, "Dream", 500, 0}; }
    static int key(const Plantilla& p) { return p.id; }
};

struct Links {
    using Record = JugadoresPlantilla;
    static int& count() { return jugadoresPlantillacount; }
    static constexpr auto load = loadJugadoresPlantillas;
    static constexpr auto write = writeJugadoresPlantillas;
    static constexpr auto add = addJugadoresPlantilla;
    static constexpr auto rm = rmJugadoresPlantilla;
    static constexpr bool releasesOnWrite = true;
    // A link has no id of its own, so the player's number serves as its key.
    static JugadoresPlantilla make(int n) { return JugadoresPlantilla{n, 3}; }
    static int key(const JugadoresPlantilla& l) { return l.playerId; }
};

struct Futbolistas {
    using Record = Futbolista;
    static int& count() { return futbolistacount; }
    static constexpr auto load = loadFutbolistas;
    static constexpr auto write = writeFutbolistas;
    static constexpr auto add = addFutbolista;
    static constexpr auto rm = rmFutbolista;
    static constexpr bool releasesOnWrite = true;
    static Futbolista make(int n) { return Futbolista{n, 7, "Striker", 120, 85}; }
    static int key(const Futbolista& f) { return f.id; }
};

struct Equipos {
    using Record = Equipo;
    static int& count() { return equipocount; }
    static constexpr auto load = loadEquipos;
    static constexpr auto write = writeEquipos;
    static constexpr auto add = addEquipo;
    static constexpr auto rm = rmEquipo;
    static constexpr bool releasesOnWrite = true;
    static Equipo make(int n) { return Equipo{n, "North Bay"}; }
    static int key(const Equipo& e) { return e.id; }
};

// A scored league's tables, whose writers all release their array.
struct Puntos {
    using Record = Punto;
    static int& count() { return puntocount; }
    static constexpr auto load = loadPuntos;
    static constexpr auto write = writePuntos;
    static constexpr auto add = addPunto;
    static constexpr auto rm = rmPunto;
    static constexpr bool releasesOnWrite = true;
    // The points are negative, so tests that write and load this table also carry a sign through
    // the file.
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
    static constexpr bool releasesOnWrite = true;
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
    static constexpr bool releasesOnWrite = true;
    // The footballer is the last field, so the key of a reloaded record is right only if the two
    // fields before it were split off correctly.
    static Alineacion make(int n) { return Alineacion{1, 9, n}; }
    static int key(const Alineacion& a) { return a.footballerId; }
};

// Runs the tests below once for each table. `records` and the table's counter describe one array
// together, so code that changes one of them has to keep the other in step.
template <class T>
class TableContractTest : public testing::Test {
  protected:
    using Record = typename T::Record;

    // The counter is global and outlives a test, while `records` starts null in every new fixture.
    // Without the reset, a leftover count would claim records that are not there.
    void SetUp() override { T::count() = 0; }
    void TearDown() override {
        std::free(records);
        T::count() = 0;
    }

    // Builds a table of the given keys through add.
    void build(const std::vector<int>& keys) {
        // Appends to whatever the table already holds, so calls add up: {1} and then {2, 3, 4, 5}
        // give five records.
        for (int key : keys) {
            T::add(T::make(key), &records);
        }
    }

    // Takes its length from the counter and its values from the array, so one comparison checks
    // count, content and order.
    std::vector<int> keys() const {
        std::vector<int> found;
        found.reserve(static_cast<std::size_t>(T::count()));
        for (int i = 0; i < T::count(); ++i) {
            found.push_back(T::key(records[i]));
        }
        return found;
    }

    // Writes the table to `path`; afterwards `records` is what the caller still owns.
    int write(const std::string& path) {
        int result = T::write(path.c_str(), records);
        // A released array must be forgotten, or TearDown would free it again. After a failed
        // write the pointer stays, because the caller still owns the array.
        if (result == 0 && T::releasesOnWrite) {
            records = nullptr;
        }
        return result;
    }

    Record* records = nullptr;
};

using Tables =
    testing::Types<Users, Plantillas, Links, Futbolistas, Equipos, Puntos, Jornadas, Alineaciones>;
TYPED_TEST_SUITE(TableContractTest, Tables);

// A file that cannot be opened, one that is no regular file and one whose read fails: the load
// fails at once, errno telling why, and changes nothing.
TYPED_TEST(TableContractTest, AFailedLoadLeavesPointerAndCountAlone) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.file("directory").c_str(), 0755), 0);
    // Opening a FIFO for reading normally waits for a writer. There is none here, so a load that
    // waited would hang the test.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    // /dev/zero opens like a file but has no end, so it must be turned down before the counting
    // starts.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero"));
    // /proc/self/mem opens without trouble, but reading at offset 0 fails with EIO because nothing
    // is mapped there; this reaches the failure of a read after a successful open.
    std::filesystem::create_symlink("/proc/self/mem", dir.file("failing"));
    const std::pair<const char*, int> unreadable[] = {
        {"missing.txt", ENOENT}, {"directory", EISDIR}, {"fifo", ESPIPE},
        {"zero", ENOTSUP},       {"failing", EIO},
    };
    // An address used purely for comparison and not dereferenced. Being non-null, it also reveals
    // a load that sets the pointer to null on failure.
    auto* sentinel = reinterpret_cast<typename TypeParam::Record*>(&dir);
    for (const auto& [name, error] : unreadable) {
        typename TypeParam::Record* array = sentinel;
        TypeParam::count() = 7;
        // Cleared first, so that the value checked below comes from this load and not from an
        // earlier call.
        errno = 0;
        EXPECT_EQ(TypeParam::load(dir.file(name).c_str(), &array), 1) << name;
        EXPECT_EQ(errno, error) << name;
        EXPECT_EQ(array, sentinel) << name;
        EXPECT_EQ(TypeParam::count(), 7) << name;
    }
    TypeParam::count() = 0;
}

TYPED_TEST(TableContractTest, LoadSetsTheCountToTheLineFeeds) {
    ScratchDir dir;
    this->build({1, 2, 3});
    ASSERT_EQ(this->write(dir.file("t.txt")), 0);
    EXPECT_EQ(TypeParam::count(), 3) << "a write leaves the count alone";
    // Needed for the table whose write keeps the array; for the others the pointer is already null
    // and free does nothing.
    std::free(this->records);
    this->records = nullptr;
    ASSERT_EQ(TypeParam::load(dir.file("t.txt").c_str(), &this->records), 0);
    EXPECT_EQ(this->keys(), (std::vector<int>{1, 2, 3}));

    std::free(this->records);
    this->records = nullptr;
    dir.write("empty.txt", "");
    ASSERT_EQ(TypeParam::load(dir.file("empty.txt").c_str(), &this->records), 0);
    EXPECT_EQ(TypeParam::count(), 0);
    // A table without records is still written, as an empty file, and the write succeeds.
    ASSERT_EQ(this->write(dir.file("out.txt")), 0);
    EXPECT_EQ(readFile(dir.file("out.txt")), "");
}

TYPED_TEST(TableContractTest, AddAppendsAndRemoveKeepsTheOrderOfTheRest) {
    this->build({1});
    EXPECT_EQ(TypeParam::count(), 1);
    this->build({2, 3, 4, 5});
    // The argument is a position, not a key: position 2 of 1, 2, 3, 4, 5 holds key 3. After the
    // first record goes too, position 2 of 2, 4, 5 is the last one.
    TypeParam::rm(2, &this->records);  // middle
    EXPECT_EQ(this->keys(), (std::vector<int>{1, 2, 4, 5}));
    TypeParam::rm(0, &this->records);  // first
    EXPECT_EQ(this->keys(), (std::vector<int>{2, 4, 5}));
    TypeParam::rm(2, &this->records);  // last
    EXPECT_EQ(this->keys(), (std::vector<int>{2, 4}));
    // With two records left, 2 is the first position past the end; -1 and 1000 lie further out on
    // either side. Such a call must change neither the array nor the count.
    for (int outside : {-1, 2, 1000}) {
        TypeParam::rm(outside, &this->records);
    }
    EXPECT_EQ(this->keys(), (std::vector<int>{2, 4})) << "a position outside the table";
    TypeParam::rm(1, &this->records);
    TypeParam::rm(0, &this->records);
    EXPECT_EQ(TypeParam::count(), 0);
    // The pointer has to be null and not merely stale: TearDown frees it, and a later add would
    // start from it.
    EXPECT_EQ(this->records, nullptr) << "an array of zero records";
}

TYPED_TEST(TableContractTest, AWriteThatCannotStartKeepsTheArray) {
    ScratchDir dir;
    this->build({1, 2});
    // A regular file in the place of a folder, so that a path through it cannot be opened, just as
    // one through a folder that does not exist.
    dir.write("plain", "not a directory\n");
    for (const std::string& path : {dir.file("absent/t.txt"), dir.file("plain/t.txt")}) {
        errno = 0;
        EXPECT_EQ(this->write(path), 1) << path;
        EXPECT_NE(errno, 0);
    }
    // A failed write releases nothing, even for the tables that free their array on success.
    EXPECT_EQ(this->keys(), (std::vector<int>{1, 2})) << "the array is still the caller's";
}

// A disk that fills up mid-write: the old table stays whole and no temporary file is left.
TYPED_TEST(TableContractTest, AWriteThatFailsMidwayKeepsTheOldFile) {
    ScratchDir dir;
    std::string target = dir.write("t.txt", "old table\n");
    // Far more than the 4096 bytes allowed below: even the links, at seven bytes or so a line,
    // come to about 14000. The limit is therefore met partway through the table.
    for (int i = 0; i < 2000; ++i) {
        TypeParam::add(TypeParam::make(i), &this->records);
    }
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with EFBIG instead and the writer can react.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Lowers the soft limit and leaves the hard one, so that the old value can be set again
    // without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    errno = 0;
    int result = this->write(target);
    // Saved at once, since the calls that restore the limit and the signal may change errno.
    int error = errno;
    // Limit and signal handling belong to the whole process, so both are restored before the
    // checks, which may write a report of their own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(readFile(target), "old table\n");
    // The listing would show a temporary file left beside the target.
    EXPECT_EQ(dir.listing(), "t.txt\n");
    EXPECT_EQ(TypeParam::count(), 2000);
    EXPECT_EQ(TypeParam::key(this->records[1999]), 1999);
}

// A table whose records own a text each, as the configuration's and the earlier users' do.
struct OwningTable {
    // `text` is a separate allocation for each record, so freeing the array alone would leak it.
    // That makes the table a test of what a load does with half-read records.
    struct Record {
        char* text;
        int number;
    };
    static int& count() {
        static int records = 0;
        return records;
    }
    static void read(table::Fields& fields, Record& r) {
        // Room for seven characters and the terminator; a longer text is cut, while the number
        // after it is still read from its own field.
        r.text = table::allocateText(8);
        fields.read(table::Bounded{r.text, 8}, r.number);
    }
    // Frees the texts of the first n records and leaves the array itself to whoever holds it.
    static void discard(Record* records, int n) {
        for (int i = 0; i < n; ++i) {
            std::free(records[i].text);
        }
    }
    // Counts the calls of this hook, so a test can tell that a failed load did not report itself
    // as finished.
    static void loaded(Record* /*records*/, int /*count*/, int /*lines*/) { ++loads(); }
    static int& loads() {
        static int finished = 0;
        return finished;
    }
};

// Wherever the read fails, in the count or in the second reading, the load changes nothing and
// what it took is released (the sanitizer build's leak check sees to that).
TEST(TableReadTest, AReadThatFailsAnywhereReleasesWhatItTookAndChangesNothing) {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += "name" + std::to_string(i) + "-" + std::to_string(i) + "\n";
    }
    // A load reads the text twice, first to count and then to fill. Budget 0 fails the first read
    // and half the size fails within the count; a third more than one size fails in the second
    // pass, when texts are already allocated. At exactly one or two sizes the data arrives whole,
    // and the read that would have met the end of the file fails instead.
    for (std::size_t budget : {std::size_t{0}, text.size() / 2, text.size(),
                               text.size() + text.size() / 3, 2 * text.size()}) {
        FailingStream in(text, budget);
        ASSERT_NE(in.file, nullptr);
        auto* sentinel = reinterpret_cast<OwningTable::Record*>(&in);
        OwningTable::Record* array = sentinel;
        // Any number other than 0 and 20000 would do: it shows whether the failed load touched the
        // counter.
        OwningTable::count() = 7;
        OwningTable::loads() = 0;
        EXPECT_EQ(table::readTable<OwningTable>(in.file, &array), EIO) << "budget " << budget;
        EXPECT_EQ(array, sentinel);
        EXPECT_EQ(OwningTable::count(), 7);
        EXPECT_EQ(OwningTable::loads(), 0);
    }
    // Enough for both passes with some to spare, so the same table now loads without an error.
    FailingStream whole(text, 3 * text.size());
    OwningTable::Record* array = nullptr;
    ASSERT_EQ(table::readTable<OwningTable>(whole.file, &array), 0);
    ASSERT_EQ(OwningTable::count(), 20000);
    // "name19999" has nine characters and the buffer holds seven, so "name199" is left; the number
    // after the hyphen is complete.
    EXPECT_STREQ(array[19999].text, "name199");
    EXPECT_EQ(array[19999].number, 19999);
    // The texts are reached through the array, so they are freed before it.
    OwningTable::discard(array, OwningTable::count());
    std::free(array);
}

// A stream of 2^31 empty lines, more than a count can hold, made as it is read.
ssize_t readLineFeeds(void* cookie, char* buffer, std::size_t size) {
    auto* left = static_cast<long long*>(cookie);
    // Hands out as many feeds as are wanted until `left` is used up. Then n is 0, which the stream
    // takes as the end of the file.
    std::size_t n = std::min(size, static_cast<std::size_t>(*left));
    std::memset(buffer, '\n', n);
    *left -= static_cast<long long>(n);
    return static_cast<ssize_t>(n);
}

#ifdef LEAGUE_SANITIZED
// A constant instead of a conditional block around the test, so that the test's body is compiled
// in both builds.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

TEST(TableReadTest, ALineCountBeyondThirtyTwoBitsIsRefused) {
    if (sanitized) {
        GTEST_SKIP() << "counting 2^31 lines takes the sanitizers half a minute";
    }
    // 2^31 is 2147483648, one more than the largest 32-bit int, so this is the smallest count that
    // has to be refused.
    long long left = 1LL << 31;
    // Without a seek function the stream cannot be taken back to its start, so the refusal has to
    // come out of the first pass. That also spares the test an array of 2^31 records.
    FILE* in = fopencookie(&left, "r", {&readLineFeeds, nullptr, nullptr, nullptr});
    ASSERT_NE(in, nullptr);
    auto* sentinel = reinterpret_cast<OwningTable::Record*>(&left);
    OwningTable::Record* array = sentinel;
    OwningTable::count() = 7;
    EXPECT_EQ(table::readTable<OwningTable>(in, &array), EFBIG);
    // `left` is the stream's own state, so 0 shows that the reader asked for every feed before it
    // gave up.
    EXPECT_EQ(left, 0) << "the whole stream was counted";
    EXPECT_EQ(array, sentinel);
    EXPECT_EQ(OwningTable::count(), 7);
    std::fclose(in);
}

TEST(PlantillasWriteTest, KeepsTheArrayForFurtherUseAndWrites) {
    ScratchDir dir;
    plantillacount = 0;
    Plantilla* plantillas = nullptr;
    addPlantilla(Plantilla{1, 7, "Dream", 500, 0}, &plantillas);
    ASSERT_EQ(writePlantillas(dir.file("a.txt").c_str(), plantillas), 0);
    // Changes a record through the pointer that was just written, and the next add extends the
    // same array. The first file must still say 500 and the second 380.
    plantillas[0].funds = 380;
    addPlantilla(Plantilla{2, 8, "Quick", 500, 3}, &plantillas);
    ASSERT_EQ(writePlantillas(dir.file("b.txt").c_str(), plantillas), 0);
    EXPECT_EQ(readFile(dir.file("a.txt")), "01-007-Dream-500-0\n");
    EXPECT_EQ(readFile(dir.file("b.txt")), "01-007-Dream-380-0\n02-008-Quick-500-3\n");
    std::free(plantillas);
    plantillacount = 0;
}

TEST(PlantillasWriteTest, ReplacesAnExistingFileWithAPlainFilesMode) {
    ScratchDir dir;
    // The file replaced is made under the mask too: the writer keeps its mode.
    mode_t mask = umask(022);
    // The old text is longer than the new line, so leftovers would show if the file were
    // overwritten in place without being shortened.
    std::string target = dir.write("t.txt", "old\nlonger old content\n");
    plantillacount = 0;
    Plantilla* plantillas = nullptr;
    addPlantilla(Plantilla{1, 7, "Dream", 500, 0}, &plantillas);
    ASSERT_EQ(writePlantillas(target.c_str(), plantillas), 0);
    // The mask belongs to the whole process, so it is put back before any check on the result can
    // end the test.
    umask(mask);
    EXPECT_EQ(readFile(target), "01-007-Dream-500-0\n");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // 0644 is what a plain file gets under this mask: 0666 without the bits of 022. A replacement
    // that kept a private temporary file's mode would fail here.
    EXPECT_EQ(info.st_mode & 0777, 0644U);
    EXPECT_EQ(dir.listing(), "t.txt\n");
    std::free(plantillas);
    plantillacount = 0;
}

// A path without a folder names a file of the working directory; so does its temporary file.
TEST(PlantillasWriteTest, WritesABareFileNameInTheWorkingDirectory) {
    ScratchDir dir;
    std::string previous = std::filesystem::current_path().string();
    // The working directory is shared by the whole process. It is changed just for the one write
    // and restored before the checks and before the scratch directory is removed.
    std::filesystem::current_path(dir.path());
    plantillacount = 0;
    Plantilla* plantillas = nullptr;
    addPlantilla(Plantilla{1, 7, "Dream", 500, 0}, &plantillas);
    int result = writePlantillas("bare.txt", plantillas);
    std::filesystem::current_path(previous);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(dir.file("bare.txt")), "01-007-Dream-500-0\n");
    EXPECT_EQ(dir.listing(), "bare.txt\n");
    std::free(plantillas);
    plantillacount = 0;
}

// `configCount` stays 3 whatever the file holds: five lines give five entries, one line or none is
// padded to three. The length of `values` therefore says how many entries may be looked at, not
// the counter.
TEST(ConfigTableTest, KeepsItsCountAndGivesAtLeastThreeEntries) {
    ScratchDir dir;
    struct Case {
        std::string file;
        std::vector<int> values;  // of the entries loaded, padding included
    };
    for (const Case& c : {Case{"a-1\nb-2\nc-3\nd-4\ne-5\n", {1, 2, 3, 4, 5}},
                          Case{"a-1\n", {1, 0, 0}}, Case{"", {0, 0, 0}}}) {
        std::string path = dir.write("c.txt", c.file);
        Config* configs = nullptr;
        ASSERT_EQ(loadConfigs(path.c_str(), &configs), 0);
        EXPECT_EQ(configCount, 3);
        std::vector<char*> names;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            EXPECT_EQ(configs[i].value, c.values[i]) << c.file << " entry " << i;
            ASSERT_NE(configs[i].name, nullptr);
            // The names are remembered here because the test does not touch `configs` again after
            // writeConfigs; they are freed from this list once the file is written.
            names.push_back(configs[i].name);
        }
        // The number of feeds is the index of the first padding entry: 1 for "a-1\n", so entries 1
        // and 2 must have empty names. With five lines there is no padding and the loop does not
        // run.
        auto lines = static_cast<std::size_t>(std::count(c.file.begin(), c.file.end(), '\n'));
        for (std::size_t i = lines; i < c.values.size(); ++i) {
            EXPECT_STREQ(configs[i].name, "") << "padding entry " << i;
        }
        // Every name is a buffer of its own: filling one leaves the next alone.
        std::memset(configs[0].name, 'x', 29);
        // Entry 1 exists in every case because of the padding, so this can be checked even for the
        // empty file.
        EXPECT_NE(configs[1].name[0], 'x');
        ASSERT_EQ(writeConfigs(dir.file("out.txt").c_str(), configs), 0);
        EXPECT_EQ(configCount, 3);
        for (char* name : names) {
            std::free(name);
        }
    }
    Config* untouched = nullptr;
    // A failed load makes no padding either: the pointer stays null instead of getting three empty
    // entries.
    EXPECT_EQ(loadConfigs(dir.file("missing.txt").c_str(), &untouched), 1);
    EXPECT_EQ(untouched, nullptr);
}

}  // namespace
