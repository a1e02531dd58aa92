// league-admin import of what is no small file, and beside other work: a participant's session,
// another command holding the table, a signal while standard input is read, a FIFO, a field of
// gigabytes through a pipe, and a large file read in parts side by side against the same file read
// in order.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"
#include "faultLeague.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string teamsHeader = "id,name\n";
const std::string refusedInput =
    "league-admin: 1 error in (standard input); nothing was imported\n";

harness::Setup importing(std::vector<std::string> arguments, std::string input = "") {
    arguments.insert(arguments.begin(), "import");
    return adminRun::setup(arguments, {}, std::move(input));
}

// Whether a thread of process `pid` waits in read(2) on standard input, as /proc shows it: the
// import reads its file beside the tables, in a thread of its own.
bool readsStandardInput(pid_t pid) {
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream syscall(task.path() / "syscall");
        long number = -1;
        std::string fd;
        if (syscall >> number >> fd && number == SYS_read && fd == "0x0") {
            return true;
        }
    }
    return false;
}

bool waitUntilReading(pid_t pid) {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms)) {
        if (readsStandardInput(pid)) {
            return true;
        }
    }
    return false;
}

// A participant's session writes the rosters and the membership alone, and its carry at its end
// takes the other tables as they are then: an import beside it is not refused, and once the
// session has carried, its purchase and the imports both stand.
TEST(ImportLockTest, ASessionBesideAnImportKeepsBoth) {
    harness::Setup footballers =
        importing({"footballers", "-"}, "id,team,name,price\n5,1,Eli Park,5\n");
    harness::Setup teams = importing({"teams", "-"}, teamsHeader + "3,Harbour\n");
    harness::League league(footballers);
    harness::Setup visit;
    visit.arguments = {"--persist"};
    harness::Running session = league.start(visit);
    // Alba buys Ben Hale (120) for Comets, and stays at the roster's menu.
    session.type(cases::alba("2\n0\n3\n2\n"));
    ASSERT_TRUE(session.waitForInput()) << session.out();
    for (const harness::Setup* import : {&footballers, &teams}) {
        harness::Result imported = league.run(*import);
        EXPECT_EQ(imported.err, "");
        EXPECT_EQ(imported.exitStatus, 0);
    }
    session.type("5\n6\n");
    harness::Result carried = session.finish();
    EXPECT_EQ(carried.exitStatus, 0) << carried.err;
    harness::Files expected = footballers.data;
    expected["Futbolistas.txt"] = cases::footballers + "05-001-Eli Park-5-0\n";
    expected["Equipos.txt"] = cases::teams + "03-Harbour\n";
    expected["Plantillas.txt"] = "01-001-Comets-180-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n";
    expected["Jugadores_Plantillas.txt"] = cases::links + "02-001\n";
    EXPECT_EQ(carried.data, expected);
}

// Another command changing the same table holds its lock: the import waits for none, and is
// refused with the table named; a lock of another table keeps nothing out.
TEST(ImportLockTest, TheTablesLockKeepsASecondChangeOut) {
    for (const char* lock : {"Equipos.lock", "Futbolistas.lock", "Plantillas.lock"}) {
        harness::Setup setup = importing({"teams", "-"}, teamsHeader + "3,Harbour\n");
        setup.prepare = [](const std::string& league) {
            fs::create_directories(fs::path(league) / ".season/locks");
        };
        setup.wrapper = {"flock", "--nonblock", std::string(".season/locks/") + lock};
        harness::Result result = harness::run(setup);
        harness::Files expected = setup.data;
        if (std::string(lock) == "Equipos.lock") {
            EXPECT_EQ(result.err,
                      "league-admin: another command is changing data/Equipos.txt; "
                      "try again when it ends; nothing was imported\n");
            EXPECT_EQ(result.exitStatus, 1);
        } else {
            EXPECT_EQ(result.err, "") << lock;
            EXPECT_EQ(result.exitStatus, 0) << lock;
            expected["Equipos.txt"] = cases::teams + "03-Harbour\n";
        }
        EXPECT_EQ(result.data, expected) << lock;
    }
}

// A table that another carry replaces after the import read it and before the import took the
// carry lock (strace holds the import back at the lock, flock's second call) is read again under
// the lock: what the other carry wrote stays.
TEST(ImportLockTest, ATableReplacedMeanwhileIsReadAgain) {
    if (std::system("strace -qq -o /dev/null -- true 2>/dev/null") != 0) {  // NOLINT(cert-env33-c)
        GTEST_SKIP() << "strace cannot trace here";
    }
    harness::Setup setup = importing({"teams", "-"}, teamsHeader + "3,Harbour\n");
    setup.wrapper = {
        "sh", "-c",
        "(sleep 1; printf '01-Lakeside\\n02-Ironvale\\n09-Quay\\n' >data/.next && mv data/.next "
        "data/Equipos.txt) & "
        "strace -f -qq -o /dev/null -e inject=flock:delay_enter=3000000:when=2 -- \"$0\" \"$@\"; "
        "wait"};
    setup.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.data["Equipos.txt"], cases::teams + "09-Quay\n03-Harbour\n");
}

class ImportSignalTest : public testing::TestWithParam<int> {};

// A signal while the file is read ends the import as it ends any program: by the signal, with the
// table as it was and no temporary file beside it.
TEST_P(ImportSignalTest, WhileTheFileIsReadChangesNothing) {
    harness::Setup setup = importing({"teams", "-"});
    harness::League league(setup);
    harness::Running running = league.start(setup);
    running.type(teamsHeader + "3,Harbour\n4,Quay\n");
    ASSERT_TRUE(waitUntilReading(running.pid()));
    running.signal(GetParam());
    harness::Result result = running.finish();
    EXPECT_EQ(result.signal, GetParam());
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.data, setup.data);
}

INSTANTIATE_TEST_SUITE_P(Signals, ImportSignalTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(strsignal(info.param)); });

// A FIFO is read as a stream, as standard input is, whenever its writer opens it: before the
// import, or a moment after; one that nobody opens to write to is given up on, never waited on
// for ever.
TEST(ImportFifoTest, IsReadAsAStream) {
    harness::Setup setup = importing({"teams", "in.fifo"});
    setup.timeoutSeconds = 10;
    setup.wrapper = {
        "sh", "-c",
        "mkfifo in.fifo && \"$0\" \"$@\"; echo \"[exit $?]\"; "
        "(sleep 0.5; printf 'id,name\\n3,Harbour\\n' > in.fifo) & \"$0\" \"$@\"; wait"};
    harness::Result result = harness::run(setup);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.err,
              "in.fifo: error: no process opened the FIFO to write to it within 2 "
              "seconds\n"
              "league-admin: 1 error in in.fifo; nothing was imported\n");
    EXPECT_EQ(result.out,
              "[exit 1]\ndata/Equipos.txt: 1 team imported from in.fifo (0 replaced, "
              "1 added)\n");
    EXPECT_EQ(result.data["Equipos.txt"], cases::teams + "03-Harbour\n");
}

// A field of 4 GiB and a byte (a size beyond 32 bits) through a pipe: read in pieces, never
// held, and reported with its size.
TEST(ImportHugeFieldTest, IsReportedInLittleMemory) {
    constexpr long long bytes = (1LL << 32) + 1;
    harness::Setup setup = importing({"teams", "-"}, teamsHeader + "3,");
    setup.timeoutSeconds = 300;
    setup.wrapper = {FAULT_LAUNCHER,        "--report", "outputfiles/report", "--endless-line",
                     std::to_string(bytes), "--"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "(standard input):2: error: the name \"" + std::string(32, 'n') +
                              "\"... is 4294967297 bytes; a name is 1 to 23 bytes of UTF-8 "
                              "text, without control characters\n" +
                              refusedInput);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.data, setup.data);
    long peak = fault::launcherReport(result.output("report").value_or(""), "peakKiB");
    std::printf("a field of %lld bytes: peak %ld KiB\n", bytes, peak);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, fault::sanitized ? 256L * 1024 : 32L * 1024) << "peak memory in KiB";
}

// A file of this many lines is read in parts side by side; every record holds a quoted line
// break, so that parts begin inside quoted fields as often as not.
constexpr int largeLines = 200000;

struct LargeFile {
    std::string csv;
    std::string table;  // what the import of it gives, in a league without footballers
};

// Footballers 1 to `largeLines` with a note across two lines each; `change` may alter line n
// (from 2) of the file.
LargeFile largeFile(const std::function<std::string(int, const std::string&)>& change) {
    LargeFile large;
    large.csv = "id,notes,team,name,price,value\r\n";
    for (int id = 1; id <= largeLines; ++id) {
        std::string name = "Player " + std::to_string(id);
        std::string line = std::to_string(id) + ",\"note\r\n" + std::to_string(id % 7) + "\"," +
                           std::to_string(1 + id % 2) + ",\"" + name + "\"," +
                           std::to_string(id % 300) + "," + std::to_string(id % 91 - 45) + "\r\n";
        large.csv += change(2 * id, line);
        char written[64];
        std::snprintf(written, sizeof written, "%02d-%03d-%s-%d-%d\n", id, 1 + id % 2, name.c_str(),
                      id % 300, id % 91 - 45);
        large.table += written;
    }
    return large;
}

// The same file imported as a file (in parts) and through a pipe (in order): the same findings,
// named alike, and the same table.
void expectPartsAsInOrder(const std::string& csv, const std::vector<std::string>& options,
                          int status) {
    harness::Files outcome[2];
    std::string err[2];
    for (int piped = 0; piped < 2; ++piped) {
        std::vector<std::string> arguments = options;
        arguments.insert(arguments.end(), {"footballers", piped != 0 ? "-" : "players.csv"});
        harness::Setup setup = importing(arguments, piped != 0 ? csv : "");
        setup.data["Futbolistas.txt"] = "";
        setup.timeoutSeconds = 120;
        setup.prepare = [&](const std::string& workDir) {
            std::ofstream(fs::path(workDir) / "players.csv", std::ios::binary) << csv;
        };
        harness::Result result = harness::run(setup);
        EXPECT_EQ(result.exitStatus, status) << (piped != 0 ? "piped" : "as a file");
        outcome[piped] = result.data;
        err[piped] =
            std::regex_replace(result.err, std::regex(R"(\(standard input\))"), "players.csv");
    }
    EXPECT_EQ(err[0], err[1]);
    EXPECT_TRUE(outcome[0] == outcome[1]) << "the tables differ";
}

TEST(ImportLargeFileTest, InPartsAsInOrder) {
    LargeFile large = largeFile([](int /*line*/, const std::string& text) { return text; });
    expectPartsAsInOrder(large.csv, {}, 0);
    harness::Setup setup = importing({"footballers", "players.csv"});
    setup.data["Futbolistas.txt"] = "";
    setup.prepare = [&](const std::string& workDir) {
        std::ofstream(fs::path(workDir) / "players.csv", std::ios::binary) << large.csv;
    };
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.data["Futbolistas.txt"], large.table);
}

// A warning late in the file, and errors in two parts (an id that an early line holds too): the
// file is read in order for them, and they name the lines they would in order.
TEST(ImportLargeFileTest, FindingsNameTheirLinesAsInOrder) {
    LargeFile warned = largeFile([](int line, const std::string& text) {
        return line == 2 * largeLines - 10
                   ? std::regex_replace(text, std::regex("Player"), "Player With A Long Name")
                   : text;
    });
    expectPartsAsInOrder(warned.csv, {"--cut"}, 0);
    LargeFile refused = largeFile([](int line, const std::string& text) {
        if (line == largeLines) {
            return "17" + text.substr(text.find(','));
        }
        return line == 2 * largeLines ? std::regex_replace(text, std::regex(",\"Player"), ",\"-P")
                                      : text;
    });
    expectPartsAsInOrder(refused.csv, {}, 1);
}

}  // namespace
