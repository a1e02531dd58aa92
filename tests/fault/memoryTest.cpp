// Representative visits under valgrind's memcheck: no invalid access, no uninitialised value
// used, and every block released by the end, none lost and none still reachable.
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "faultLeague.hpp"
#include "harness.hpp"

namespace {

// valgrind's path, or empty when it is not installed.
std::string findValgrind() {
    const char* path = std::getenv("PATH");
    // Without PATH the search falls back to the two usual directories. An entry such as /usr/bin
    // is tried as /usr/bin/valgrind, and the first executable match wins.
    std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        std::string candidate = dir + "/valgrind";
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

struct Visit {
    const char* name;
    // Held as a function and called only in the test body, so building the static table doesn't
    // need the key strings to exist yet.
    const std::string& (*keys)();
    std::vector<std::string> arguments = {};
};

// gtest shows a row by its name.
void PrintTo(const Visit& c, std::ostream* os) {
    *os << c.name;
}

class MemoryTest : public ::testing::TestWithParam<Visit> {};

TEST_P(MemoryTest, RunsCleanUnderValgrind) {
#ifdef LEAGUE_SANITIZED
    // GTEST_SKIP returns from the test body, so nothing below runs in such a build.
    GTEST_SKIP() << "this build is sanitized; valgrind checks the plain build only";
#endif
    std::string valgrind = findValgrind();
    if (valgrind.empty()) {
        GTEST_SKIP() << "valgrind is not installed";
    }
    harness::Setup setup;
    setup.data = fault::smallLeague();
    setup.input = GetParam().keys();
    setup.arguments = GetParam().arguments;
    // The unwrapped run comes first as the baseline. The same setup is then reused, so both runs
    // get equal data, input and arguments.
    harness::Result plain = harness::run(setup);

    // Memcheck slows a program many times over, hence the explicit limit for this run.
    setup.timeoutSeconds = 60;
    // Counting all leak kinds as errors makes even still-reachable blocks fail, and the exit code
    // turns any error into status 1.
    setup.wrapper = {valgrind, "--leak-check=full", "--errors-for-leak-kinds=all",
                     "--show-leak-kinds=all", "--error-exitcode=1"};
    harness::Result r = harness::run(setup);

    // Without errors valgrind passes on the program's own status, so each visit, the refused
    // sign-in included, must itself end with 0.
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find("ERROR SUMMARY: 0 errors from 0 contexts"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("All heap blocks were freed -- no leaks are possible"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.outputs, plain.outputs);
    EXPECT_EQ(r.data, plain.data);
}

const Visit visits[] = {
    {"ParticipantTypicalVisit", fault::typicalVisit},
    {"ParticipantLongSession", fault::participantSession},
    {"CronistaListing", fault::cronistaListing},
    {"RefusedSignIn", fault::refusedSignIn},
    // The carry into data/ as well.
    {"ParticipantTypicalVisitPersist", fault::typicalVisit, {"--persist"}},
    {"CronistaListingPersist", fault::cronistaListing, {"--persist"}},
};

// gtest needs these names to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Visits, MemoryTest, ::testing::ValuesIn(visits),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
