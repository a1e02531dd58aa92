// The history of carries: the last carries that the league's setting keeps (here 10) are listed
// by --history with their time and user, and --restore ID puts the league back as it was right
// before carry ID, as a carry of its own.
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "harness.hpp"
#include "seasonLeague.hpp"

namespace {

using seasonCase::describe;
using seasonCase::lines;
using seasonCase::visit;

// Alba buys Dev Moss (price 0) for Comets, or takes him out again: each carry changes the
// membership alone, and the next one changes it back.
const std::string buyDev = cases::alba("2\n0\n3\n4\n5\n6\n");
const std::string dropDev = cases::alba("2\n0\n4\n4\n5\n6\n");

// The account that the tests run as: a restore is the operator's, named by it.
std::string operatorName() {
    const passwd* entry = getpwuid(geteuid());
    return entry != nullptr ? entry->pw_name : "uid " + std::to_string(geteuid());
}

class HistoryTest : public ::testing::Test {
  protected:
    // Twelve carries: eleven that flip the membership, then one that changes both tables. The
    // tables after each carry, by its id (carry 1 follows the league as it began, generation 0).
    void SetUp() override {
        league_ = std::make_unique<harness::League>(seasonCase::keepingHistory(10));
        after_.push_back(visit("").data);
        for (int carry = 1; carry <= 12; ++carry) {
            const std::string& keys =
                carry == 12 ? seasonCase::albaBuysBen() : (carry % 2 == 1 ? buyDev : dropDev);
            harness::Result r = league_->run(visit(keys));
            ASSERT_EQ(r.exitStatus, 0) << "carry " << carry << ": " << describe(r);
            ASSERT_NE(r.data, after_.back()) << "carry " << carry << " changed nothing";
            after_.push_back(r.data);
        }
    }

    harness::Result run(std::vector<std::string> arguments) {
        return league_->run(visit("", std::move(arguments)));
    }

    std::unique_ptr<harness::League> league_;
    std::vector<harness::Files> after_;
};

TEST_F(HistoryTest, TwelveCarriesKeepTheLastTen) {
    harness::Result history = run({"--history"});
    EXPECT_EQ(history.exitStatus, 0) << describe(history);
    std::vector<std::string> listed = lines(history.out);
    ASSERT_EQ(listed.size(), 11U) << history.out;
    EXPECT_EQ(listed[0], "ID  TIME                       USER  TABLES");
    const std::regex row(R"(( \d|\d\d)  \d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4}  alba  (.*))");
    for (int i = 1; i <= 10; ++i) {
        std::smatch found;
        ASSERT_TRUE(std::regex_match(listed[i], found, row)) << listed[i];
        EXPECT_EQ(std::stoi(found[1]), i + 2);
        EXPECT_EQ(found[2],
                  i == 10 ? "Plantillas.txt Jugadores_Plantillas.txt" : "Jugadores_Plantillas.txt");
    }
    // The current generation and the ten before it; the league as it began has gone.
    std::vector<int> kept = seasonCase::generationFolders(league_->path());
    EXPECT_EQ(kept, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    harness::Result gone = run({"--restore", "2"});
    EXPECT_EQ(gone.exitStatus, 1);
    EXPECT_EQ(gone.err,
              "league: cannot restore carry 2: it is not among the carries that this league "
              "keeps\n");
    EXPECT_EQ(gone.data, after_[12]);
}

// A restore puts every table back as it was right before that carry, and says which carries it
// undoes: the rosters and the membership of carry 12; the membership as before carry 5 (the
// rosters then were as they are now); each restore is a carry that a later one undoes.
TEST_F(HistoryTest, RestorePutsBackTheTablesThatCarryReplaced) {
    harness::Result both = run({"--restore", "12"});
    EXPECT_EQ(both.exitStatus, 0) << describe(both);
    EXPECT_EQ(both.out,
              "Put back data/Plantillas.txt and data/Jugadores_Plantillas.txt as they were before "
              "carry 12, undoing carry 12, as carry 13.\n");
    EXPECT_EQ(both.data, after_[11]);

    harness::Result one = run({"--restore", "5"});
    EXPECT_EQ(one.exitStatus, 0) << describe(one);
    EXPECT_EQ(one.out,
              "Put back data/Jugadores_Plantillas.txt as it was before carry 5, undoing carries 5 "
              "to 13, as carry 14.\n");
    harness::Files expected = after_[11];
    expected["Jugadores_Plantillas.txt"] = after_[4].at("Jugadores_Plantillas.txt");
    EXPECT_EQ(one.data, expected);

    harness::Result again = run({"--restore", "14"});
    EXPECT_EQ(again.exitStatus, 0) << describe(again);
    EXPECT_EQ(again.data, after_[11]);

    harness::Result history = run({"--history"});
    std::vector<std::string> listed = lines(history.out);
    ASSERT_EQ(listed.size(), 11U) << history.out;
    EXPECT_TRUE(listed.back().ends_with("operator " + operatorName() +
                                        "  Jugadores_Plantillas.txt (as before carry 14, undoing "
                                        "carry 14)"))
        << listed.back();
    EXPECT_EQ(seasonCase::leftoversIn(league_->path()), "");
}

// Putting back what data/ already holds changes nothing, and says so.
TEST_F(HistoryTest, RestoringWhatDataHoldsChangesNothing) {
    ASSERT_EQ(run({"--restore", "12"}).exitStatus, 0);
    harness::Result twice = run({"--restore", "12"});
    EXPECT_EQ(twice.exitStatus, 0) << describe(twice);
    EXPECT_EQ(twice.out, "data/ already holds the tables as they were before carry 12.\n");
    EXPECT_EQ(twice.data, after_[11]);
}

// The options that do not go together, and an id that is no number.
TEST(HistoryOptionsTest, UsageErrorsExitTwo) {
    struct Usage {
        std::vector<std::string> arguments;
        std::string err;
    };
    const Usage usages[] = {
        {{"--restore", "x1"},
         "league: invalid carry ID 'x1'; try 'league --help' for more information\n"},
        {{"--restore"},
         "league: missing argument to '--restore'; try 'league --help' for more information\n"},
        {{"--history", "--restore", "1"},
         "league: conflicting option '--restore'; try 'league --help' for more information\n"},
        {{"--persist", "--history"},
         "league: conflicting option '--persist'; try 'league --help' for more information\n"},
    };
    for (const Usage& usage : usages) {
        harness::Result r = harness::run(visit("", usage.arguments));
        EXPECT_EQ(r.exitStatus, 2) << usage.err;
        EXPECT_EQ(r.err, usage.err);
        EXPECT_EQ(r.out, "");
    }
}

// Carries that changed different tables, then a restore of the first: the league comes back
// as it was before it, every table from that one point in time. (A restore of the tables that
// carry alone replaced would keep the second carry's rosters with the first's membership.)
TEST(PointInTimeTest, ARestoreBringsBackEveryTableFromOnePointInTime) {
    harness::League league(visit(""));
    harness::Files before = visit("").data;
    // Bram's purchase changes the membership alone; Alba's, both tables.
    ASSERT_EQ(league.run(visit(seasonCase::bramBuysDev())).exitStatus, 0);
    harness::Result second = league.run(visit(seasonCase::albaBuysBen()));
    ASSERT_EQ(second.exitStatus, 0) << describe(second);
    ASSERT_NE(second.data.at("Plantillas.txt"), before.at("Plantillas.txt"));

    harness::Result restored = league.run(visit("", {"--restore=1"}));
    EXPECT_EQ(restored.exitStatus, 0) << describe(restored);
    EXPECT_EQ(restored.out,
              "Put back data/Jugadores_Plantillas.txt and data/Plantillas.txt as they were before "
              "carry 1, undoing carries 1 and 2, as carry 3.\n");
    EXPECT_EQ(restored.data, before);
}

// What the history shows of a record comes from a file anyone who can write .season may
// plant: its texts reach the terminal escaped. Who carried is said in one voice: a league user
// by username, the operator (a restore) as "operator ACCOUNT".
TEST(HistoryTextTest, TextsFromARecordAreEscapedAndTheOperatorIsNamedAsSuch) {
    harness::League league(visit(""));
    ASSERT_EQ(league.run(visit(seasonCase::bramBuysDev())).exitStatus, 0);
    ASSERT_EQ(league.run(visit("", {"--restore", "1"})).exitStatus, 0);
    std::filesystem::path record = std::filesystem::path(league.path()) / ".season/000001/carry";
    std::string text = seasonCase::fileText(record.string()).value_or("");
    std::size_t author = text.find("author user bram\n");
    ASSERT_NE(author, std::string::npos) << text;
    text.replace(author, 17, "author user %1B]0;owned%07%1B[2Jbram\n");
    std::filesystem::permissions(record, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    std::ofstream(record, std::ios::binary | std::ios::trunc) << text;

    harness::Result history = league.run(visit("", {"--history"}));
    EXPECT_EQ(history.exitStatus, 0) << describe(history);
    std::vector<std::string> listed = lines(history.out);
    ASSERT_EQ(listed.size(), 3U) << history.out;
    EXPECT_NE(listed[1].find("  \"\\x1b]0;owned\\x07\\x1b[2Jbram\"  Jugadores_Plantillas.txt"),
              std::string::npos)
        << listed[1];
    EXPECT_NE(listed[2].find("  operator " + operatorName() + " "), std::string::npos) << listed[2];
    EXPECT_TRUE(
        listed[2].ends_with("  Jugadores_Plantillas.txt (as before carry 1, undoing carry 1)"))
        << listed[2];
    EXPECT_EQ(history.out.find('\x1b'), std::string::npos);
}

// After three carries a live table written in place (cat >, an editor that writes into the
// file) changes that table alone: every generation of the history keeps its bytes. The next
// start names it, and the next carry records it.
TEST(InPlaceWriteTest, ChangesTheLiveTableAloneAndIsNamedAtTheNextStart) {
    harness::League league(visit(""));
    for (const std::string& keys :
         {seasonCase::bramBuysDev(), seasonCase::albaBuysBen(), cases::nell("1\nPrep\n6\n")}) {
        harness::Result r = league.run(visit(keys));
        ASSERT_EQ(r.exitStatus, 0) << describe(r);
    }
    ASSERT_EQ(seasonCase::currentGeneration(league.path()), 3);
    harness::Files history = seasonCase::historyFiles(league.path());
    ASSERT_FALSE(history.empty());
    harness::Setup edit = visit("");
    edit.program = "/bin/sh";
    edit.arguments = {"-c", "printf '01-001-Ada Stone-55-70\\n' > data/Futbolistas.txt"};
    ASSERT_EQ(league.run(edit).exitStatus, 0);

    EXPECT_EQ(seasonCase::historyFiles(league.path()), history);
    harness::Result next = league.run(visit(cases::cass("6\n"), {}));
    EXPECT_EQ(next.exitStatus, 0) << describe(next);
    EXPECT_EQ(next.err,
              "league: data/Futbolistas.txt was changed outside the league since carry 3\n");
    EXPECT_EQ(next.data.at("Futbolistas.txt"), "01-001-Ada Stone-55-70\n");

    harness::Result carried = league.run(visit(cases::nell("1\nMore\n6\n")));
    EXPECT_EQ(carried.exitStatus, 0) << describe(carried);
    EXPECT_EQ(seasonCase::currentGeneration(league.path()), 4);
    harness::Result listed = league.run(visit("", {"--history"}));
    EXPECT_NE(listed.out.find("(changed outside the league before it: Futbolistas.txt)\n"),
              std::string::npos)
        << listed.out;
    EXPECT_EQ(listed.err, "");
}

}  // namespace
