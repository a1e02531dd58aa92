// league-admin init end to end: from nothing to a signed-in participant with init, user add and
// league; the new league's tables; a folder that holds any of a league's files refused and left
// as it was; a write that fails midway takes back what init had made.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"

namespace {

using adminRun::demoTable;

harness::Setup initIn(std::vector<std::string> arguments) {
    harness::Setup setup = adminRun::setup(std::move(arguments));
    setup.hasData = false;
    setup.data.clear();
    setup.outputfiles = harness::Folder::missing;
    return setup;
}

const std::string newLeague =
    "A new league is in ., with no users yet. Add the first one with:\n"
    "  league-admin user add NAME USERNAME participante\n";

// What the README walks a new user through, in a fresh folder, with the built programs.
TEST(InitTest, InitThenUserAddThenLeagueSignsTheUserIn) {
    harness::Setup setup = initIn({"-c",
                                   "set -e\n"
                                   "\"$ADMIN\" init league\n"
                                   "printf 'kestrel7\\n' | \"$ADMIN\" -C league user add "
                                   "'Mira Calloway' mira participante\n"
                                   "\"$ADMIN\" check league\n"
                                   "cd league\n"
                                   "printf 'mira\\nkestrel7\\n3\\n6\\n' | \"$LEAGUE\"\n"
                                   "\"$ADMIN\" check --strict\n"});
    setup.program = "/bin/sh";
    setup.environment = {"ADMIN=" + adminRun::adminBinary(), "LEAGUE=" + adminRun::leagueBinary()};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out,
              "A new league is in league, with no users yet. Add the first one with:\n"
              "  league-admin -C league user add NAME USERNAME participante\n" +
                  cases::participantVisit(
                      "Mira Calloway", "Total points of your teams:0\n" + cases::participantMenu));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(InitTest, MakesEmptyTablesAndAConfiguration) {
    harness::Setup setup = initIn({"init"});
    // The modes asked for: 0600 for the users, what the mask leaves for the rest.
    setup.wrapper = {"sh", "-c", "umask 022; \"$0\" \"$@\" && stat -c '%n %a' data/*"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, newLeague +
                              "data/Alineaciones.txt 644\n"
                              "data/Configuracion.txt 644\n"
                              "data/Equipos.txt 644\n"
                              "data/Futbolistas.txt 644\n"
                              "data/Jornadas.txt 644\n"
                              "data/Jugadores_Plantillas.txt 644\n"
                              "data/Plantillas.txt 644\n"
                              "data/Puntos.txt 644\n"
                              "data/Usuarios.txt 600\n");
    EXPECT_EQ(result.exitStatus, 0);
    // A new league is scored: its points, results and line-ups are there, empty.
    harness::Files expected = {
        {"Usuarios.txt", ""},
        {"Configuracion.txt", "maxRosters-3\nstartFunds-500\nsquadSize-11\n"},
        {"Plantillas.txt", ""},
        {"Jugadores_Plantillas.txt", ""},
        {"Futbolistas.txt", ""},
        {"Equipos.txt", ""},
        {"Puntos.txt", ""},
        {"Jornadas.txt", ""},
        {"Alineaciones.txt", ""}};
    EXPECT_EQ(result.data, expected);
    EXPECT_EQ(result.outputfiles, harness::Folder::directory);
    EXPECT_TRUE(result.outputs.empty());
}

TEST(InitTest, DemoMakesTheDemoLeague) {
    harness::Setup setup = initIn({"init", "--demo"});
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, "The demo league is in .; 'league-admin user list' shows its users.\n");
    EXPECT_EQ(result.exitStatus, 0);
    harness::Files expected;
    for (const char* name :
         {"Usuarios.txt", "Configuracion.txt", "Plantillas.txt", "Jugadores_Plantillas.txt",
          "Futbolistas.txt", "Equipos.txt", "Puntos.txt", "Jornadas.txt", "Alineaciones.txt"}) {
        expected[name] = demoTable(name);
    }
    EXPECT_EQ(result.data, expected);
    EXPECT_EQ(result.outputfiles, harness::Folder::directory);
}

// A folder that holds any of a league's tables or outputs is not touched.
class InitRefusalTest : public testing::TestWithParam<const char*> {};

TEST_P(InitRefusalTest, LeavesTheFolderAsItWas) {
    std::string file = GetParam();
    harness::Setup setup = initIn({"init", "--demo"});
    std::string name = file.substr(file.find('/') + 1);
    if (file.starts_with("data/")) {
        setup.hasData = true;
        setup.data = {{name, "01-Kept-participante-kept-pw\n"}};
    } else {
        setup.outputfiles = harness::Folder::directory;
        setup.outputs = {{name, "kept\n"}};
    }
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "league-admin: this folder already holds a league (" + file +
                              " is there); nothing was changed\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.data, setup.data);
    EXPECT_EQ(result.outputs, setup.outputs);
    EXPECT_EQ(result.outputfiles, setup.outputfiles);
}

INSTANTIATE_TEST_SUITE_P(
    Files, InitRefusalTest,
    testing::Values("data/Usuarios.txt", "data/Configuracion.txt", "data/Plantillas.txt",
                    "data/Jugadores_Plantillas.txt", "data/Futbolistas.txt", "data/Equipos.txt",
                    "data/Puntos.txt", "data/Jornadas.txt", "data/Alineaciones.txt",
                    "outputfiles/newPlantillas.txt", "outputfiles/Jugadores_Plantillas.txt",
                    "outputfiles/newFutbolistas.txt", "outputfiles/newPuntos.txt"),
    [](const auto& info) {
        std::string name = info.param;
        std::erase_if(name, [](char c) { return !std::isalnum(c); });
        return name;
    });

// A disk that fills up at the configuration: the users table written before it, and the
// folders init made, are taken back.
TEST(InitTest, AWriteThatFailsTakesBackWhatInitMade) {
    harness::Setup setup = initIn({"init"});
    setup.wrapper = {FAULT_LAUNCHER, "--fsize", "10", "--"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err,
              "league-admin: cannot write data/Configuracion.txt: File too large; nothing was "
              "made\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_TRUE(result.data.empty());
    EXPECT_EQ(result.outputfiles, harness::Folder::missing);
}

TEST(InitTest, AFolderWhoseParentIsMissingIsRefused) {
    harness::Setup setup = initIn({"init", "no/such"});
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err,
              "league-admin: cannot make the folder no/such: No such file or directory; nothing "
              "was made\n");
    EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
