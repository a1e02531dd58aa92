// The season's header as league-admin calls it: the locks, the pending-carry report, recovery,
// and the carry of tables that a program other than a console writes.
#include "season/season.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "store/leagueFiles.hpp"

namespace {

namespace fs = std::filesystem;

std::string textOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A league folder of its own with data/ holding two tables.
class SeasonApiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "league-season-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "data");
        writeText(root_ / "data/Usuarios.txt", "01-Ada Quill-participante-ada-rook\n");
        writeText(root_ / "data/Plantillas.txt", "01-001-Dream-500-0\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    const char* folder() const { return root_.c_str(); }

    fs::path root_;
};

// A table that data/ holds as a relative link, and the link text it has.
struct LinkedTable {
    const char* name;
    const char* text;
};

// The first carry moves data/ aside and makes data a link: a table that a relative link of
// data/ gave before the carry must read the same after it, wherever the link pointed.
class LinkedTableTest : public SeasonApiTest, public ::testing::WithParamInterface<LinkedTable> {};

TEST_P(LinkedTableTest, ReadsTheSameAfterTheFirstCarry) {
    const std::string table = "01-Dream\n02-Owls\n";
    fs::create_directories(root_ / "shared/inner");
    writeText(root_ / "shared/Equipos.txt", table);
    writeText(root_ / "data/Inner.txt", table);
    fs::create_directory_symlink("../shared/inner", root_ / "data/inner");
    fs::create_symlink(GetParam().text, root_ / "data/Equipos.txt");
    ASSERT_EQ(textOf(root_ / "data/Equipos.txt"), table);

    writeText(root_ / "rosters.new", "01-001-Dream-400-0\n");
    season::Change changes[] = {{leagueFiles::rosters, "rosters.new"}};
    season::CarryResult result = season::carry(changes, "admin", folder());
    ASSERT_EQ(result.outcome, season::CarryResult::Outcome::carried) << result.failure.why();
    EXPECT_EQ(textOf(root_ / "data/Plantillas.txt"), "01-001-Dream-400-0\n");
    EXPECT_EQ(textOf(root_ / "data/Equipos.txt"), table);
}

const LinkedTable linkedTables[] = {
    {"BesideData", "../shared/Equipos.txt"},
    {"BesideDataFromDot", "./../shared/Equipos.txt"},
    {"InsideData", "Inner.txt"},
    // Past a link of data/, ".." climbs from where that link leads, not back into data/.
    {"ThroughALinkOfData", "inner/../Equipos.txt"},
};

INSTANTIATE_TEST_SUITE_P(Texts, LinkedTableTest, ::testing::ValuesIn(linkedTables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeasonApiTest, ALeagueThatNeverCarriedHasNothingToRecoverAndGetsNothingMade) {
    EXPECT_EQ(season::recover(folder()), std::nullopt);
    EXPECT_EQ(season::pendingCarry(folder()), std::nullopt);
    EXPECT_TRUE(season::history(folder()).carries.empty());
    EXPECT_FALSE(fs::exists(root_ / ".season"));
}

TEST_F(SeasonApiTest, LocksKeepOutWhoeverWritesTheSameTables) {
    const char* rosters[] = {leagueFiles::rosters, leagueFiles::links};
    season::LockAttempt participant = season::lockTables(rosters, folder());
    ASSERT_EQ(participant.outcome, season::LockAttempt::Outcome::taken);
    const char* footballers[] = {leagueFiles::footballers};
    EXPECT_EQ(season::lockTables(footballers, folder()).outcome,
              season::LockAttempt::Outcome::taken);
    EXPECT_EQ(season::lockEverything(folder()).outcome, season::LockAttempt::Outcome::busy);
    participant.locks = season::Locks();
    EXPECT_EQ(season::lockEverything(folder()).outcome, season::LockAttempt::Outcome::taken);
}

TEST_F(SeasonApiTest, ACarryFromElsewhereIsOneGenerationWithItsHistory) {
    writeText(root_ / "users.new",
              "01-Ada Quill-participante-ada-rook\n02-Bo Lund-cronista-bo-x\n");
    season::Change changes[] = {{leagueFiles::users, "users.new"}, {leagueFiles::rosters, ""}};
    season::CarryResult result = season::carry(changes, "admin", folder());
    ASSERT_EQ(result.outcome, season::CarryResult::Outcome::carried) << result.failure.why();
    EXPECT_EQ(textOf(root_ / "data/Usuarios.txt"), textOf(root_ / "users.new"));
    EXPECT_FALSE(fs::exists(root_ / "data/Plantillas.txt"));
    season::History history = season::history(folder());
    ASSERT_EQ(history.carries.size(), 1U);
    EXPECT_EQ(history.carries[0].user, "admin");
    EXPECT_EQ(history.carries[0].tables,
              (std::vector<std::string>{"Usuarios.txt", "Plantillas.txt"}));

    season::CarryResult back = season::restore(history.carries[0].id, "admin", folder());
    ASSERT_EQ(back.outcome, season::CarryResult::Outcome::carried) << back.failure.why();
    EXPECT_EQ(textOf(root_ / "data/Plantillas.txt"), "01-001-Dream-500-0\n");
    EXPECT_EQ(textOf(root_ / "data/Usuarios.txt"), "01-Ada Quill-participante-ada-rook\n");
}

TEST_F(SeasonApiTest, APathOutsideDataIsNoTable) {
    season::Change changes[] = {{"outputfiles/newPlantillas.txt", "data/Plantillas.txt"}};
    season::CarryResult result = season::carry(changes, "admin", folder());
    EXPECT_EQ(result.outcome, season::CarryResult::Outcome::failed);
    EXPECT_EQ(result.failure.why(), "not a table of data/");
}

TEST_F(SeasonApiTest, AnUnfinishedCarryIsReportedUntilRecoveryRemovesIt) {
    writeText(root_ / "rosters.new", "01-001-Dream-400-0\n");
    season::Change changes[] = {{leagueFiles::rosters, "rosters.new"}};
    ASSERT_EQ(season::carry(changes, "admin", folder()).outcome,
              season::CarryResult::Outcome::carried);
    // A later carry that died while it wrote its generation.
    fs::create_directories(root_ / ".season/000002/data");
    EXPECT_EQ(season::pendingCarry(folder()), ".season/000002");
    EXPECT_EQ(season::recover(folder()), std::nullopt);
    EXPECT_EQ(season::pendingCarry(folder()), std::nullopt);
    EXPECT_FALSE(fs::exists(root_ / ".season/000002"));
    EXPECT_EQ(textOf(root_ / "data/Plantillas.txt"), "01-001-Dream-400-0\n");
}

}  // namespace
