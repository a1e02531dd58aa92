// A million footballers imported from CSV (the benchmark's generator writes them) give the table
// that a cronista's visit writes of a league holding the same footballers as table lines: the
// import reads them as the program reads its own table, and writes them as it writes it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "bench/leagueGenerator.hpp"
#include "faultLeague.hpp"

namespace {

namespace fs = std::filesystem;

constexpr long long footballers = 1000000;

// The teams of a league of that size, so that only the footballers the generator gives a team
// the league lacks (one in a hundred) name no team.
std::string teamsOfTheLeague() {
    std::string teams;
    for (long long id = 1; id <= bench::leagueSize(footballers).teams; ++id) {
        teams += (id < 10 ? "0" : "") + std::to_string(id) + "-Team " + std::to_string(id) + "\n";
    }
    return teams;
}

TEST(ImportMillionTest, GivesTheTableAVisitWrites) {
    std::string teams = teamsOfTheLeague();
    harness::Setup visit;
    visit.data = fault::smallLeague();
    visit.data["Equipos.txt"] = teams;
    visit.prepare = [](const std::string& workDir) {
        ASSERT_TRUE(bench::writeFootballersTable(workDir + "/data/Futbolistas.txt", footballers));
    };
    visit.input = fault::cronistaLeaves();
    visit.timeoutSeconds = 300;
    harness::Result visited = harness::run(visit);
    ASSERT_EQ(visited.exitStatus, 0) << visited.err;
    std::optional<std::string> written = visited.output("newFutbolistas.txt");
    ASSERT_TRUE(written);

    harness::Setup import = adminRun::setup({"import", "footballers", "players.csv"},
                                            {{"Futbolistas.txt", ""}, {"Equipos.txt", teams}});
    import.prepare = [](const std::string& workDir) {
        ASSERT_TRUE(bench::writeFootballersCsv(workDir + "/players.csv", footballers));
};
import.timeoutSeconds = 300;
harness::Result imported = harness::run(import);
ASSERT_EQ(imported.exitStatus, 0) << imported.err.substr(0, 1000);
EXPECT_EQ(imported.out,
          "data/Futbolistas.txt: 1000000 footballers imported from players.csv "
          "(0 replaced, 1000000 added)\n");
EXPECT_TRUE(imported.data["Futbolistas.txt"] == *written)
    << "the imported table differs from the visit's";
// The footballers of ids 42, 142, ... name a team the league lacks.
std::size_t warnings = 0;
for (std::size_t at = 0; (at = imported.err.find(": warning: teamId ", at)) != std::string::npos;
     ++at) {
    ++warnings;
}
EXPECT_EQ(warnings, static_cast<std::size_t>(footballers / 100));
}  // namespace

}  // namespace
