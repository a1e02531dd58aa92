// The README's walk through a season, run as a reader would paste it: from init to the standings
// of matchday 3, with the built programs first on the PATH.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "adminRun.hpp"

namespace {

namespace fs = std::filesystem;

// The first block of shell commands under the README's heading "Playing a season".
std::string walkOfTheReadme() {
    std::ifstream in(LEAGUE_README, std::ios::binary);
    std::string readme{std::istreambuf_iterator<char>(in), {}};
    std::size_t section = readme.find("\n## Playing a season\n");
    std::size_t from = readme.find("\n```sh\n", section);
    std::size_t to = readme.find("\n```\n", from + 1);
    if (section == std::string::npos || from == std::string::npos || to == std::string::npos) {
        return "";
    }
    from += std::string("\n```sh\n").size();
    return readme.substr(from, to + 1 - from);
}

TEST(PlayingASeasonTest, TheReadmesCommandsEndInTheStandingsOfMatchdayThree) {
    std::string walk = walkOfTheReadme();
    ASSERT_FALSE(walk.empty()) << "no shell block under 'Playing a season'";
    harness::Setup setup;
    setup.hasData = false;
    setup.outputfiles = harness::Folder::missing;
    setup.program = "/bin/bash";
    setup.arguments = {"-e", "-c", "PATH=\"$BIN:$PATH\"\n" + walk};
    // ~ is the scratch folder.
    setup.environment = {"HOME=.",
                         "BIN=" + fs::path(adminRun::adminBinary()).parent_path().string()};
    setup.timeoutSeconds = 60;
    harness::Result r = harness::run(setup);
    ASSERT_EQ(r.exitStatus, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("cannot"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.ends_with(
        "Standings after matchday 3\n"
        "\n"
        "Rank   Id  Roster          Owner          MD1  MD2  MD3  Total  Rating  Funds\n"
        "   1  001  Night Owls      Mira Calloway   17    8   12     37      37    355\n"
        "   2  002  Harbour Lights  Teo Varnham      1   20    4     25      25    415\n"))
        << r.out;
}

}  // namespace
