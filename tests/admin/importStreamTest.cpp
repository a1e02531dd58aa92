// league-admin import of what is no small file: a cronista's session holding the footballers,
// a signal while standard input is read, a FIFO, a field of gigabytes through a pipe, and a large
// file read in parts side by side against the same file read in order.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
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

// A session holds no table while its person plays: an import runs beside it, and the session's
// carry, which takes the tables it did not change from the current ones, keeps what was imported.
TEST(ImportLockTest, AnImportRunsBesideASessionWhoseCarryKeepsIt) {
    harness::Setup footballers =
        importing({"footballers", "-"}, "id,team,name,price\n5,1,Eli Park,5\n");
    harness::Setup teams = importing({"teams", "-"}, teamsHeader + "3,Harbour\n");
    harness::League league(footballers);
    harness::Setup persist;
    persist.arguments = {"--persist"};
    harness::Running session = league.start(persist);
    session.type(cases::alba(""));
    ASSERT_TRUE(session.waitForInput()) << session.out();
    for (const harness::Setup* import : {&footballers, &teams}) {
        harness::Result imported = league.run(*import);
        EXPECT_EQ(imported.err, "");
        EXPECT_EQ(imported.exitStatus, 0);
    }
    session.type("1\nFresh\n6\n");
    harness::Result alba = session.finish();
    EXPECT_EQ(alba.exitStatus, 0) << alba.err;
    EXPECT_EQ(alba.data["Futbolistas.txt"], cases::footballers + "05-001-Eli Park-5-0\n");
    EXPECT_EQ(alba.data["Equipos.txt"], cases::teams + "03-Harbour\n");
    EXPECT_EQ(alba.data["Plantillas.txt"], cases::rosters + "01-004-Fresh-500-0\n");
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
