// A carry cut short: SIGKILL at random instants of a --persist carry of a large league, and a disk
// that fills up during one. data/ always holds the whole old league or the whole new one (the
// rosters and the membership of one generation), and the next run finishes or removes what the
// carry left.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "faultLeague.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

using fault::sanitized;
using seasonCase::describe;

// The launcher's report lands in the league folder, beside data/ and outputfiles/.
const char* const reportName = "launcher-report.txt";

long reported(const std::string& league, const std::string& key) {
    return fault::launcherReport(seasonCase::fileText(league + "/" + reportName).value_or(""), key);
}

// One kind of carry to kill: whether data/ is still a folder of its own (the first carry) or
// already a generation.
struct Killed {
    const char* name;
    bool firstCarry;
};

class KilledCarryTest : public ::testing::TestWithParam<Killed> {
  protected:
    static harness::Setup league() {
        int size = sanitized ? 150000 : 300000;
        harness::Setup setup = seasonCase::visit("");
        setup.data["Futbolistas.txt"] = fault::manyFootballers(size);
        // Tables of a megabyte or so, which the carry flushes to the disk.
        setup.data["Plantillas.txt"] = fault::manyRosters(size / 10);
        setup.data["Jugadores_Plantillas.txt"] = fault::manyLinks(size / 5);
        // The season's folder stands from an earlier session, for the launcher to watch.
        setup.prepare = [](const std::string& work) {
            std::filesystem::create_directory(work + "/.season");
        };
        return setup;
    }

    // Bram owns the first roster of the large table; he buys footballer 1 for it. The kill comes
    // within `window` of the carry's start: the first folder it makes in .season/, the base of a
    // first carry or the generation of a later one.
    static harness::Setup carryVisit(long window, unsigned seed) {
        harness::Setup setup = seasonCase::visit(cases::bram("2\n0\n3\n1\n5\n6\n"));
        setup.wrapper = {FAULT_LAUNCHER,
                         "--report",
                         reportName,
                         "--kill-in",
                         ".season",
                         GetParam().firstCarry ? "000000" : "000002",
                         std::to_string(window),
                         std::to_string(seed),
                         "--"};
        setup.timeoutSeconds = 60;
        return setup;
    }

    // A league folder ready for the carry: with a first carry of its own already made when the
    // carry to kill is not the first.
    static void prepare(harness::League& folder) {
        if (!GetParam().firstCarry) {
            // Nell owns no roster of the large table: she may create one.
            harness::Result made = folder.run(seasonCase::visit(cases::nell("1\nPrep\n6\n")));
            ASSERT_EQ(made.exitStatus, 0) << describe(made);
            ASSERT_EQ(seasonCase::currentGeneration(folder.path()), 1);
        }
    }
};

harness::Files tablesOf(const harness::Result& r) {
    harness::Files tables = r.data;
    tables.erase(reportName);
    return tables;
}

TEST_P(KilledCarryTest, DataIsWhollyOldOrWhollyNewAndTheNextRunRecovers) {
    // The carry unhindered: the new league, and how long the carry takes to the program's end.
    harness::League whole(league());
    prepare(whole);
    harness::Result before = whole.run(seasonCase::visit("", {"--history"}));
    harness::Files oldTables = tablesOf(before);
    harness::Result done = whole.run(carryVisit(60'000'000, 0));
    ASSERT_EQ(done.exitStatus, 0) << describe(done);
    harness::Files newTables = tablesOf(done);
    ASSERT_NE(newTables, oldTables);
    long window = reported(whole.path(), "writeMicros");
    ASSERT_GT(window, 0);

    const int runs = sanitized ? 8 : 16;
    int keptOld = 0;
    int madeNew = 0;
    int leftUnfinished = 0;
    // A carry on a busy machine may take a fraction of the unhindered one's time: a kill that
    // came after the whole carry halves the window for the next, so that kills reach inside it.
    long killWindow = window;
    for (int seed = 1; seed <= runs; ++seed) {
        harness::League folder(league());
        prepare(folder);
        harness::Result r = folder.run(carryVisit(killWindow, static_cast<unsigned>(seed)));
        ASSERT_FALSE(r.timedOut) << describe(r);
        harness::Files tables = tablesOf(r);
        ASSERT_TRUE(tables == oldTables || tables == newTables)
            << "run " << seed << ": data/ mixes generations, killed "
            << reported(folder.path(), "killed");
        bool unfinished = !seasonCase::leftoversIn(folder.path()).empty();
        keptOld += tables == oldTables ? 1 : 0;
        madeNew += tables == newTables ? 1 : 0;
        leftUnfinished += unfinished ? 1 : 0;
        if (tables == newTables && !unfinished) {
            killWindow = std::max(killWindow / 2, 100L);
        }

        // The next run, whatever it is, finds the league whole and leaves it so.
        harness::Result next = folder.run(seasonCase::visit("", {"--history"}));
        EXPECT_EQ(next.exitStatus, 0) << describe(next);
        EXPECT_EQ(tablesOf(next), tables) << "run " << seed;
        EXPECT_EQ(seasonCase::leftoversIn(folder.path()), "") << "run " << seed;
    }
    std::printf(
        "%d kills within %ld us down to %ld us: %d kept the old league, %d the new, %d left a "
        "carry to finish\n",
        runs, window, killWindow, keptOld, madeNew, leftUnfinished);
    EXPECT_GT(leftUnfinished, 0) << "no kill landed inside the carry, so nothing was shown";
}

// A cronista's session carries nothing (its footballers output is the console's own), so the
// carries to kill are a participant's.
const Killed kills[] = {
    {"ParticipantFirstCarry", true},
    {"ParticipantLaterCarry", false},
};

INSTANTIATE_TEST_SUITE_P(Carries, KilledCarryTest, ::testing::ValuesIn(kills),
                         [](const auto& info) { return std::string(info.param.name); });

// What a carry leaves when it is cut short at each of its steps, set out by hand, and what any
// next run makes of it: the league that data/ links to stays, the carry that the intent names
// is finished (it swapped) or removed (it did not), and nothing that no intent or record names
// is touched.
struct Leftover {
    const char* name;
    // Sets the leftover up in the league folder, whose data/ holds the old tables.
    void (*make)(const std::filesystem::path& league);
    // The tables that data/ holds afterwards: the old ones, or the new rosters.
    bool carried;
    // The generation folders left afterwards.
    std::vector<int> generations;
};

namespace fs = std::filesystem;

const std::string newRosters = "02-002-Harbour-150-25\n";

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// Generation `id` of the season: the tables of `from` with new rosters, and its record.
void makeGeneration(const fs::path& league, const char* id, const fs::path& from, int fromId,
                    bool recorded) {
    fs::path folder = league / ".season" / id;
    fs::create_directories(folder / "data");
    for (const auto& entry : fs::directory_iterator(from)) {
        fs::copy_file(entry.path(), folder / "data" / entry.path().filename());
    }
    fs::remove(folder / "data/Plantillas.txt");
    writeFile(folder / "data/Plantillas.txt", newRosters);
    if (recorded) {
        writeFile(folder / "carry", "id " + std::to_string(std::stoi(id)) + "\nfrom " +
                                        std::to_string(fromId) +
                                        "\ntime 0\nauthor user bram\nreplaced Plantillas.txt\n");
    }
}

void intend(const fs::path& league, const std::string& intent) {
    writeFile(league / ".season/intent", intent);
}

// A first carry before its exchange: the base marked, generation 1 whole, data/ still a folder.
void beforeExchange(const fs::path& league) {
    intend(league, "carry 1\nbase 0\n");
    writeFile(league / ".season/000000/base", "data/\n");
    makeGeneration(league, "000001", league / "data", 0, true);
}

// The state just after a first carry's exchange: data links to generation 1 and the old data/
// folder waits at .data.new.
void exchangedNotMoved(const fs::path& league) {
    beforeExchange(league);
    fs::rename(league / "data", league / ".data.new");
    fs::create_directory_symlink(".season/000001/data", league / "data");
}

// A league whose first carry is done: data links to generation 1, the old folder is generation 0.
void carriedOnce(const fs::path& league) {
    exchangedNotMoved(league);
    fs::rename(league / ".data.new", league / ".season/000000/data");
    fs::remove(league / ".season/intent");
}

// A later carry from generation 1 to 2, made up to its record; the intent names it.
void laterCarry(const fs::path& league, bool recorded) {
    carriedOnce(league);
    intend(league, "carry 2\n");
    makeGeneration(league, "000002", league / ".season/000001/data", 1, recorded);
}

const Leftover leftovers[] = {
    {"FirstCarryBeforeItsExchange", beforeExchange, false, {}},
    {"FirstCarryWithItsNewLinkMade",
     [](const fs::path& league) {
         beforeExchange(league);
         fs::create_directory_symlink(".season/000001/data", league / ".data.new");
     },
     false,
     {}},
    {"FirstCarryExchangedButNotMovedAside", exchangedNotMoved, true, {0, 1}},
    {"FirstCarryMovedAsideButNotTrimmed",
     [](const fs::path& league) {
         exchangedNotMoved(league);
         fs::rename(league / ".data.new", league / ".season/000000/data");
     },
     true,
     {0, 1}},
    {"LaterCarryHalfBuilt",
     [](const fs::path& league) { laterCarry(league, false); },
     true,
     {0, 1}},
    {"LaterCarryWithItsNewLinkMade",
     [](const fs::path& league) {
         laterCarry(league, true);
         fs::create_directory_symlink(".season/000002/data", league / ".data.new");
     },
     true,
     {0, 1}},
    {"LaterCarrySwappedButNotFinished",
     [](const fs::path& league) {
         laterCarry(league, true);
         fs::remove(league / "data");
         fs::create_directory_symlink(".season/000002/data", league / "data");
     },
     true,
     {0, 1, 2}},
    // What no intent names stays: a folder of another making, a generation without a record.
    {"FoldersThatNothingNames",
     [](const fs::path& league) {
         carriedOnce(league);
         writeFile(league / ".season/20240101/photo", "kept\n");
         fs::create_directories(league / ".season/000002/data");
     },
     true,
     {0, 1, 2, 20240101}},
};

class RecoveryTest : public ::testing::TestWithParam<Leftover> {};

TEST_P(RecoveryTest, TheNextRunFinishesOrRemovesIt) {
    harness::Setup setup = seasonCase::visit(cases::signIn("nobody", "none"));
    harness::Files oldTables = setup.data;
    harness::Files newTables = oldTables;
    newTables["Plantillas.txt"] = newRosters;
    setup.prepare = [](const std::string& work) { GetParam().make(work); };
    harness::League league(setup);
    harness::Result r = league.run(setup);
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.data, GetParam().carried ? newTables : oldTables);
    EXPECT_EQ(seasonCase::leftoversIn(league.path()), "");
    EXPECT_EQ(seasonCase::generationFolders(league.path()), GetParam().generations);
    if (GetParam().carried) {
        // What the first carry replaced is in the history, and goes back.
        harness::Result restored = league.run(seasonCase::visit("", {"--restore", "1"}));
        EXPECT_EQ(restored.exitStatus, 0) << describe(restored);
        EXPECT_EQ(restored.data, oldTables);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, RecoveryTest, ::testing::ValuesIn(leftovers),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that fills up during a carry. Bram's visit writes both tables, each over a megabyte.
harness::Setup fullDiskLeague() {
    harness::Setup setup = seasonCase::visit(cases::bram("2\n0\n3\n1\n5\n6\n"));
    setup.data["Plantillas.txt"] = fault::manyRosters(50000);
    setup.data["Jugadores_Plantillas.txt"] = fault::manyLinks(120000);
    return setup;
}

struct Room {
    const char* name;
    // Bytes allowed, from the sizes of the two tables that the visit writes.
    long long (*bytes)(long long rosters, long long links);
};

long long largest(long long rosters, long long links) {
    return std::max(rosters, links);
}

// The run as the disk allows it: whole when there was room, else data/ as it was, exit 1, and
// standard error naming each table that was not saved.
void expectWholeOrNothing(const harness::Result& r, const harness::Files& before,
                          const harness::Files& after, bool room) {
    EXPECT_FALSE(r.timedOut) << describe(r);
    if (room) {
        EXPECT_EQ(r.exitStatus, 0) << describe(r);
        EXPECT_EQ(r.data, after);
        return;
    }
    EXPECT_EQ(r.exitStatus, 1) << describe(r);
    EXPECT_EQ(r.data, before);
    EXPECT_NE(r.err.find("league: cannot save data/Plantillas.txt: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("league: cannot save data/Jugadores_Plantillas.txt: "), std::string::npos)
        << r.err;
}

// A file size limit (SIGXFSZ ignored), as in the fault matrix: each file of the run may grow to
// the limit and no further, the outputs as much as the carry's own copies.
class FileSizeLimitTest : public ::testing::TestWithParam<Room> {};

TEST_P(FileSizeLimitTest, DataIsTheOldLeagueOrTheWholeNewOne) {
    harness::Setup setup = fullDiskLeague();
    static const harness::Result normal = harness::run(setup);
    ASSERT_EQ(normal.exitStatus, 0) << describe(normal);
    auto size = [](const std::optional<std::string>& text) {
        return static_cast<long long>(text.value_or("").size());
    };
    long long rosters = size(normal.output("newPlantillas.txt"));
    long long links = size(normal.output("Jugadores_Plantillas.txt"));
    long long limit = GetParam().bytes(rosters, links);
    setup.wrapper = {FAULT_LAUNCHER, "--fsize", std::to_string(limit), "--"};
    harness::Result r = harness::run(setup);
    expectWholeOrNothing(r, setup.data, normal.data, limit >= largest(rosters, links));
    EXPECT_EQ(seasonCase::temporaries(r.outputs), std::vector<std::string>{});
}

const Room limits[] = {
    {"Nothing", [](long long, long long) { return 0LL; }},
    {"OneByte", [](long long, long long) { return 1LL; }},
    {"HalfTheRosters", [](long long rosters, long long) { return rosters / 2; }},
    {"TheRostersLessOne", [](long long rosters, long long) { return rosters - 1; }},
    {"TheMembershipLessOne", [](long long, long long links) { return links - 1; }},
    {"TheLargerExactly", [](long long r, long long l) { return largest(r, l); }},
    {"Ample", [](long long r, long long l) { return 4 * largest(r, l); }},
};

INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimitTest, ::testing::ValuesIn(limits),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk with only so much room left, for the run's outputs and then for its carry together: a
// small file system of its own (tmpfs in a user and mount namespace) under the league. Skipped
// where this machine lets no one make one.

// Copies the league into a fresh tmpfs of the room asked for beyond what it holds, runs the
// program there, and copies back what the file system held at its end.
const char* const onSmallDisk = R"(set -e
room=$1; shift
mkdir disk
mount -t tmpfs -o size=256m tmpfs disk
cp -a data outputfiles disk/
used=$(df --output=used -B1 disk | tail -n 1)
mount -o remount,size=$((used + room)) disk
set +e
(cd disk && "$0" "$@")
status=$?
rm -rf data outputfiles
cp -a disk/data disk/outputfiles .
if [ -e disk/.season ]; then cp -a disk/.season .; fi
exit $status
)";

// Room left on the disk, from the bytes that the run needs: the outputs and the carry's copies of
// them; the files' pages and the carry's small files need a little more.
struct DiskRoom {
    const char* name;
    long long (*bytes)(long long need);
    bool whole;
};

// The carry copies each output into the new generation (never a link: the history shares no
// file with outputfiles/), whatever the mode of the table it replaces (here: the mode the
// outputs have, or a mode that only their owner may read).
struct Carrying {
    const char* name;
    bool ownerOnly;
};

class DiskFullTest : public ::testing::TestWithParam<std::tuple<Carrying, DiskRoom>> {};

TEST_P(DiskFullTest, DataIsTheOldLeagueOrTheWholeNewOne) {
    if (!seasonCase::namespacesWork()) {
        GTEST_SKIP() << "no user and mount namespaces here, so no small disk to fill";
    }
    const auto& [carrying, room] = GetParam();
    harness::Setup setup = fullDiskLeague();
    if (carrying.ownerOnly) {
        setup.prepare = [](const std::string& work) {
            for (const char* table : {"Plantillas.txt", "Jugadores_Plantillas.txt"}) {
                std::filesystem::permissions(
                    work + "/data/" + table,
                    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            }
        };
    }
    static const harness::Result normal = harness::run(fullDiskLeague());
    ASSERT_EQ(normal.exitStatus, 0) << describe(normal);
    auto size = [](const std::optional<std::string>& text) {
        return static_cast<long long>(text.value_or("").size());
    };
    long long outputs =
        size(normal.output("newPlantillas.txt")) + size(normal.output("Jugadores_Plantillas.txt"));
    long long need = 2 * outputs;
    // The program's path follows the script, then the room and the program's option.
    setup.wrapper = {"unshare", "-rm", "sh", "-c", onSmallDisk};
    setup.arguments = {std::to_string(room.bytes(need)), "--persist"};
    harness::Result r = harness::run(setup);
    expectWholeOrNothing(r, setup.data, normal.data, room.whole);
    if (!room.whole) {
        EXPECT_NE(r.err.find("No space left on device\n"), std::string::npos) << r.err;
    }
}

const Carrying carryings[] = {{"OutputsMode", false}, {"OwnerOnly", true}};

const DiskRoom rooms[] = {
    {"NoRoom", [](long long) { return 0LL; }, false},
    {"AQuarter", [](long long need) { return need / 4; }, false},
    {"NotQuiteTheOutputs", [](long long need) { return need / 2 - 8192; }, false},
    {"HalfAndALittle", [](long long need) { return need / 2 + 16384; }, false},
    {"ThreeQuarters", [](long long need) { return need * 3 / 4; }, false},
    {"AllButTheLastPages", [](long long need) { return need - 65536; }, false},
    {"Ample", [](long long need) { return need + (1 << 20); }, true},
};

INSTANTIATE_TEST_SUITE_P(Rooms, DiskFullTest,
                         ::testing::Combine(::testing::ValuesIn(carryings),
                                            ::testing::ValuesIn(rooms)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
