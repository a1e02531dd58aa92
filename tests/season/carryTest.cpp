// The carry end to end: what a --persist session changed reaches data/ for the next run, as
// one whole generation, and nothing else does.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

using seasonCase::describe;
using seasonCase::visit;

// Alba's and then Bram's purchases, each in a run of its own: the second run starts from what
// the first carried, and data/ ends with both; a run without --persist then reads them.
TEST(CarryTest, TwoParticipantsInTurnKeepBothPurchases) {
    harness::League league(visit(""));
    harness::Result alba = league.run(visit(seasonCase::albaBuysBen()));
    ASSERT_EQ(alba.exitStatus, 0) << describe(alba);
    EXPECT_EQ(alba.err, "");
    EXPECT_EQ(alba.data.at("Plantillas.txt"), alba.output("newPlantillas.txt"));
    EXPECT_EQ(alba.data.at("Jugadores_Plantillas.txt"), alba.output("Jugadores_Plantillas.txt"));

    harness::Result bram = league.run(visit(seasonCase::bramBuysDev()));
    ASSERT_EQ(bram.exitStatus, 0) << describe(bram);
    EXPECT_EQ(bram.data.at("Plantillas.txt"),
              "01-001-Comets-180-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n");
    EXPECT_EQ(bram.data.at("Jugadores_Plantillas.txt"), "01-001\n03-002\n02-001\n04-002\n");
    // Bram's rosters came out as they went in: only the membership was carried.
    EXPECT_EQ(bram.data.at("Plantillas.txt"), alba.data.at("Plantillas.txt"));

    harness::Result later = league.run(visit(cases::alba("3\n6\n"), {}));
    EXPECT_NE(later.out.find("Remaining funds:180"), std::string::npos) << later.out;
    EXPECT_EQ(later.data, bram.data);
    EXPECT_EQ(seasonCase::leftoversIn(league.path()), "");
}

// The cronista's console writes the footballers to its own output, which is not the league's:
// its session carries nothing, and data/ stays as it was, byte for byte.
TEST(CarryTest, ACronistasSessionCarriesNothing) {
    harness::Setup setup = visit(cases::cass("6\n"));
    // Numbers without their zeros: the written table differs from the one read.
    setup.data["Futbolistas.txt"] =
        "1-1-Ada Stone-50-70\n2-1-Ben Hale-120-85\n3-2-Cal Ruiz-300-60\n";
    harness::League league(setup);
    harness::Result r = league.run(setup);
    ASSERT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.output("newFutbolistas.txt"),
              "01-001-Ada Stone-50-70\n02-001-Ben Hale-120-85\n03-002-Cal Ruiz-300-60\n");
    EXPECT_EQ(r.data, setup.data);
    EXPECT_EQ(seasonCase::currentGeneration(league.path()), std::nullopt);
}

// Without --persist data/ is never written, and stays the folder it was.
TEST(CarryTest, WithoutPersistDataIsNeverWritten) {
    harness::Setup setup = visit(seasonCase::albaBuysBen(), {});
    harness::League league(setup);
    harness::Result r = league.run(setup);
    ASSERT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.data, setup.data);
    EXPECT_TRUE(
        std::filesystem::is_directory(std::filesystem::symlink_status(league.path() + "/data")));
}

// A carried table keeps the mode of the table it replaces, whatever mode its output has.
TEST(CarryTest, ACarriedTableKeepsTheModeOfTheOneItReplaces) {
    namespace fs = std::filesystem;
    harness::Setup setup = visit(seasonCase::albaBuysBen());
    setup.prepare = [](const std::string& work) {
        fs::permissions(work + "/data/Plantillas.txt",
                        fs::perms::owner_read | fs::perms::owner_write);
    };
    harness::League league(setup);
    fs::perms links = fs::status(league.path() + "/data/Jugadores_Plantillas.txt").permissions();
    harness::Result r = league.run(setup);
    ASSERT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.data.at("Plantillas.txt"), r.output("newPlantillas.txt"));
    EXPECT_EQ(fs::status(league.path() + "/data/Plantillas.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(league.path() + "/data/Jugadores_Plantillas.txt").permissions(), links);
}

// A visit that changes nothing makes no carry: no generation, no history to push out.
TEST(CarryTest, AVisitThatChangesNothingCarriesNothing) {
    harness::League league(visit(""));
    harness::Result r = league.run(visit(cases::alba("2\n0\n1\n5\n3\n6\n")));
    ASSERT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(seasonCase::currentGeneration(league.path()), std::nullopt);
    harness::Result history = league.run(visit("", {"--history"}));
    EXPECT_EQ(history.out, "No carry is kept in this league.\n");
    EXPECT_EQ(history.exitStatus, 0);
}

// A carry that must not be made: it changes nothing in data/, names each table and why on
// standard error, and the run exits 1; the outputs are written as without --persist.
struct Refusal {
    const char* name;
    std::map<std::string, std::optional<std::string>> data;
    harness::Folder outputfiles;
    std::string keys;
    std::string err;
};

std::string cannotSaveBoth(const std::string& why) {
    return "league: cannot save data/Plantillas.txt: " + why +
           "\nleague: cannot save data/Jugadores_Plantillas.txt: " + why + "\n";
}

class RefusedCarryTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedCarryTest, ChangesNothingInData) {
    const Refusal& c = GetParam();
    harness::Setup setup = visit(c.keys);
    for (const auto& [name, text] : c.data) {
        if (text) {
            setup.data[name] = *text;
        } else {
            setup.data.erase(name);
        }
    }
    setup.outputfiles = c.outputfiles;
    harness::Setup plain = setup;
    plain.arguments = {};
    harness::Result without = harness::run(plain);

    harness::League league(setup);
    harness::Result r = league.run(setup);
    EXPECT_EQ(r.exitStatus, 1) << describe(r);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, without.out);
    EXPECT_EQ(r.outputs, without.outputs);
    EXPECT_EQ(r.data, setup.data);
    EXPECT_EQ(seasonCase::currentGeneration(league.path()), std::nullopt);
}

const Refusal refusals[] = {
    {"MembershipUnreadable",
     {{"Jugadores_Plantillas.txt", std::nullopt}},
     harness::Folder::directory,
     seasonCase::albaBuysBen(),
     cases::cannotRead("Jugadores_Plantillas.txt") +
         cannotSaveBoth("data/Jugadores_Plantillas.txt could not be read when the session began")},
    {"RostersUnreadable",
     {{"Plantillas.txt", std::nullopt}},
     harness::Folder::directory,
     cases::alba("1\nFresh\n6\n"),
     cases::cannotRead("Plantillas.txt") +
         "league: cannot save data/Plantillas.txt: data/Plantillas.txt could not be read when "
         "the session began\n"},
};

INSTANTIATE_TEST_SUITE_P(Causes, RefusedCarryTest, ::testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A table that another part of the run could not read is no reason to refuse: the carry replaces
// only the tables of the session. Bram opens Harbour (the footballers cannot be read), goes back
// and makes a roster.
TEST(CarryTest, ATableTheSessionDoesNotWriteMayBeUnreadable) {
    harness::Setup setup = visit(cases::bram("2\n1\n5\n1\nFresh\n6\n"));
    setup.data.erase("Futbolistas.txt");
    harness::League league(setup);
    harness::Result r = league.run(setup);
    EXPECT_EQ(r.exitStatus, 0) << describe(r);
    EXPECT_EQ(r.err, cases::cannotRead("Futbolistas.txt"));
    EXPECT_EQ(r.data.at("Plantillas.txt"), cases::rosters + "02-004-Fresh-500-0\n");
    EXPECT_EQ(r.data.at("Jugadores_Plantillas.txt"), cases::links);
}

// The work is the session's journal, not its outputs: an output that cannot be written is said
// and fails the exit status, and the work is kept all the same.
TEST(CarryTest, AnOutputThatCannotBeWrittenKeepsNoWorkOut) {
    harness::Setup setup = visit(seasonCase::albaBuysBen());
    setup.outputfiles = harness::Folder::missing;
    harness::League league(setup);
    harness::Result r = league.run(setup);
    EXPECT_EQ(r.exitStatus, 1) << describe(r);
    EXPECT_EQ(r.err, cases::cannotWrite("Jugadores_Plantillas.txt") +
                         cases::cannotWrite("newPlantillas.txt"));
    EXPECT_EQ(r.data.at("Plantillas.txt"),
              "01-001-Comets-180-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n");
    EXPECT_EQ(r.data.at("Jugadores_Plantillas.txt"), cases::links + "02-001\n");
}

}  // namespace
