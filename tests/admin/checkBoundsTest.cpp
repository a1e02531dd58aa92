// league-admin check within bounds: a gigabyte-long line (a hole of a sparse file) is read in
// flat memory by check and by league alike, and memory that runs out is named by the program
// that ran out of it.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"
#include "faultLeague.hpp"

namespace {

namespace fs = std::filesystem;

// The launcher writes its report into data/, which the harness hands back.
const char* const reportName = "launcher-report.txt";

constexpr long long gigabyte = 1LL << 30;

// Footballer 2's line holds a hole of a gigabyte after his name: NUL bytes up to its end.
const std::string beforeHole = cases::footballers.substr(0, 23) + "02-001-Ben Hale";
const std::string afterHole = "-120-85\n" + cases::footballers.substr(46);

void makeSparseFootballers(const std::string& workDir) {
    std::string path = (fs::path(workDir) / "data/Futbolistas.txt").string();
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, beforeHole.data(), beforeHole.size()),
              static_cast<ssize_t>(beforeHole.size()));
    ASSERT_EQ(pwrite(fd, afterHole.data(), afterHole.size(),
                     static_cast<off_t>(beforeHole.size() + gigabyte)),
              static_cast<ssize_t>(afterHole.size()));
    close(fd);
}

// The launcher around the program, then the sparse table emptied, so that the harness does not
// read a gigabyte back.
std::vector<std::string> launcherThenEmptied(const std::vector<std::string>& options) {
    std::string words;
    for (const std::string& option : options) {
        words += " '" + option + "'";
    }
    return {"bash", "-c",
            std::string("'") + FAULT_LAUNCHER + "'" + words +
                " -- \"$0\" \"$@\"; status=$?; : >data/Futbolistas.txt; exit $status"};
}

long reported(const harness::Result& result, const std::string& key) {
    auto found = result.data.find(reportName);
    return found == result.data.end() ? -1 : fault::launcherReport(found->second, key);
}

struct SparseRun {
    const char* name;
    bool admin;
    std::string out;  // standard output, or for league the footballers it wrote back
    std::string err;
    int status;
};

void PrintTo(const SparseRun& c, std::ostream* os) {
    *os << c.name;
}

const std::string line2 = "data/Futbolistas.txt:2: error: ";

const SparseRun sparseRuns[] = {
    {"Check", true,
     line2 + "holds a NUL byte (byte 16); the program reads the line only up to it\n" + line2 +
         "too few fields (3 of 5): the program reads no price\n",
     "league-admin: 2 errors and 0 warnings\n", 1},
    {"CronistaVisit", false,
     cases::footballers.substr(0, 23) + "02-001-Ben Hale-0-0\n" + cases::footballers.substr(46), "",
     0},
};

class SparseLineTest : public testing::TestWithParam<SparseRun> {};

TEST_P(SparseLineTest, IsReadInFlatMemory) {
    const SparseRun& c = GetParam();
    harness::Setup setup = adminRun::setup({"check"});
    if (!c.admin) {
        setup.program = adminRun::leagueBinary();
        setup.arguments = {};
        setup.input = fault::cronistaLeaves();
    }
    setup.timeoutSeconds = 60;
    setup.prepare = makeSparseFootballers;
    std::vector<std::string> options = {"--report", std::string("data/") + reportName};
    if (!fault::sanitized) {
        // AddressSanitizer reserves terabytes of address space; its own limits stand there.
        options.insert(options.end(), {"--as", std::to_string(256LL << 20)});
    }
    setup.wrapper = launcherThenEmptied(options);
    harness::Result r = harness::run(setup);

    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(c.admin ? r.out : r.output("newFutbolistas.txt").value_or("<missing>"), c.out);
    long peak = reported(r, "peakKiB");
    std::printf("%s of a line of a gigabyte: peak %ld KiB\n", c.name, peak);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, fault::sanitized ? 512L * 1024 : 64L * 1024) << "peak memory in KiB";
}

INSTANTIATE_TEST_SUITE_P(Programs, SparseLineTest, testing::ValuesIn(sparseRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// A table of more records than the address space holds: the program that runs out of memory
// says so under its own name, and ends with status 1.
struct OutOfMemory {
    const char* name;
    bool admin;
    const char* message;
};

void PrintTo(const OutOfMemory& c, std::ostream* os) {
    *os << c.name;
}

const OutOfMemory outOfMemoryRuns[] = {
    {"Check", true, "league-admin: out of memory\n"},
    {"CronistaVisit", false, "league: out of memory\n"},
};

class OutOfMemoryTest : public testing::TestWithParam<OutOfMemory> {};

TEST_P(OutOfMemoryTest, IsNamedByItsProgram) {
    if (fault::sanitized) {
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space";
    }
    const OutOfMemory& c = GetParam();
    // Four million empty lines: four megabytes of file, 160 of records.
    harness::Setup setup =
        adminRun::setup({"check"}, {{"Futbolistas.txt", std::string(4'000'000, '\n')}});
    if (!c.admin) {
        setup.program = adminRun::leagueBinary();
        setup.arguments = {};
        setup.input = fault::cronistaLeaves();
    }
    setup.wrapper = {FAULT_LAUNCHER, "--as", std::to_string(96LL << 20), "--"};
    harness::Result r = harness::run(setup);

    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, c.message);
}

INSTANTIATE_TEST_SUITE_P(Programs, OutOfMemoryTest, testing::ValuesIn(outOfMemoryRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
