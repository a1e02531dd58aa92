// The season's header as its callers use it, in a league folder of the test's own (the working
// directory, as both programs have it): transactions in a plain and in a season league, the
// locks, recovery, the history, its length, and the restore of a point in time.
#include "season/season.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

const season::Author ada = season::Author::user("ada");

// Tables by name and their new text; an empty optional takes the table out.
using NewTables = std::vector<std::pair<std::string, std::optional<std::string>>>;

// One transaction whose work gives each table its new text, copied in from a scratch file.
season::Result<season::CarryOutcome> change(const NewTables& tables,
                                            season::Mode mode = season::Mode::always) {
    season::Work work = [&](season::Transaction& transaction) -> season::Result<season::Done> {
        for (const auto& [table, text] : tables) {
            if (!text) {
                transaction.remove(table);
                continue;
            }
            writeText("scratch.new", *text);
            if (season::Result<season::Done> copied = transaction.copyIn(table, "scratch.new");
                !copied) {
                return copied;
            }
        }
        return season::Done{};
    };
    return season::transact(ada, mode, work);
}

// A league folder of its own, the working directory while the test runs, with data/ holding
// two tables.
class SeasonApiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "league-season-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        started_ = fs::current_path();
        fs::current_path(root_);
        fs::create_directories("data");
        writeText("data/Usuarios.txt", "01-Ada Quill-participante-ada-rook\n");
        writeText("data/Plantillas.txt", "01-001-Dream-500-0\n");
    }
    void TearDown() override {
        fs::current_path(started_);
        fs::remove_all(root_);
    }

    // The regular files under `folder` (through a link at its top), by inode, but those under
    // `except`.
    static std::map<ino_t, fs::path> filesUnder(const fs::path& folder,
                                                const fs::path& except = {}) {
        std::map<ino_t, fs::path> files;
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(folder / "", error)) {
            struct stat status {};
            if (!except.empty() && entry.path().string().starts_with(except.string())) {
                continue;
            }
            if (lstat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
                files[status.st_ino] = entry.path();
            }
        }
        return files;
    }

    // The history: every generation but the current one.
    static std::map<ino_t, fs::path> historyFiles() {
        return filesUnder(".season",
                          fs::path(".season") / fs::read_symlink("data").parent_path().filename());
    }

    fs::path root_;
    fs::path started_;
};

TEST_F(SeasonApiTest, ALeagueThatNeverCarriedHasNothingToRecoverAndGetsNothingMade) {
    season::Result<season::Recovery> recovery = season::recover();
    ASSERT_TRUE(recovery) << recovery.failure().text();
    EXPECT_TRUE(recovery->outside.empty());
    EXPECT_EQ(season::pendingCarry(), std::nullopt);
    season::Result<std::vector<season::Record>> history = season::history();
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->empty());
    EXPECT_FALSE(fs::exists(".season"));
}

TEST_F(SeasonApiTest, LocksKeepOutWhoeverWritesTheSameTables) {
    const char* rosters[] = {leagueFiles::rosters, leagueFiles::links};
    season::Result<season::Locks> participant = season::lockTables(rosters);
    ASSERT_TRUE(participant) << participant.failure().text();
    const char* footballers[] = {leagueFiles::footballers};
    EXPECT_TRUE(season::lockTables(footballers));
    season::Result<season::Locks> everything = season::lockEverything();
    ASSERT_FALSE(everything);
    EXPECT_TRUE(everything.failure().busy());
    EXPECT_EQ(everything.failure().path, ".season/locks/Plantillas.lock");
    *participant = season::Locks();
    EXPECT_TRUE(season::lockEverything());
    season::Result<season::Locks> shared = season::lockUsers(season::Share::shared);
    ASSERT_TRUE(shared);
    EXPECT_TRUE(season::lockUsers(season::Share::shared));
    EXPECT_TRUE(season::lockUsers(season::Share::exclusive).failure().busy());
}

// An operator's command in a league that never carried writes each table in place, with the
// mode of the table it replaces, and keeps no history.
TEST_F(SeasonApiTest, InAPlainLeagueAnOperatorsChangeIsWrittenInPlace) {
    fs::permissions("data/Usuarios.txt", fs::perms::owner_read | fs::perms::owner_write);
    season::Result<season::CarryOutcome> written = change(
        {{leagueFiles::users, "01-Ada Quill-participante-ada-pawn\n"}}, season::Mode::inSeason);
    ASSERT_TRUE(written) << written.failure().text();
    EXPECT_EQ(written->kind, season::CarryOutcome::Kind::written);
    EXPECT_EQ(written->tables, std::vector<std::string>{"data/Usuarios.txt"});
    EXPECT_EQ(textOf("data/Usuarios.txt"), "01-Ada Quill-participante-ada-pawn\n");
    EXPECT_EQ(fs::status("data/Usuarios.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status("data")));
    EXPECT_FALSE(fs::exists(".season/settings"));
    EXPECT_EQ(std::distance(fs::directory_iterator("data"), fs::directory_iterator()), 2);
}

// What does not change the league makes nothing: a replacement that holds the current bytes,
// or a work that fails (whose failure comes back as it is).
TEST_F(SeasonApiTest, NoChangeAndAFailedWorkLeaveNothingBehind) {
    season::Result<season::CarryOutcome> same =
        change({{"Plantillas.txt", "01-001-Dream-500-0\n"}, {"Equipos.txt", std::nullopt}});
    ASSERT_TRUE(same) << same.failure().text();
    EXPECT_EQ(same->kind, season::CarryOutcome::Kind::unchanged);

    season::Work failing = [](season::Transaction& transaction) -> season::Result<season::Done> {
        writeText(transaction.replacement("Plantillas.txt"), "half a table");
        return season::failureBecause("data/Plantillas.txt", "the work gave up");
    };
    season::Result<season::CarryOutcome> failed =
        season::transact(ada, season::Mode::always, failing);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().text(), "data/Plantillas.txt: the work gave up");

    EXPECT_TRUE(fs::is_directory(fs::symlink_status("data")));
    EXPECT_EQ(textOf("data/Plantillas.txt"), "01-001-Dream-500-0\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(".season")) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"locks"});
}

TEST_F(SeasonApiTest, APathOutsideDataIsNoTable) {
    season::Result<season::CarryOutcome> result =
        change({{"outputfiles/newPlantillas.txt", "01-001-Dream-400-0\n"}});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().why(), "not a table of data/");
}

// Carries of different tables, then a restore of the league as it stood before the second:
// every table comes back from that one point in time, and the later carries are named undone.
TEST_F(SeasonApiTest, ARestorePutsBackOnePointInTime) {
    const std::string users1 = "01-Ada Quill-participante-ada-rook\n02-Bo Lund-cronista-bo-x\n";
    ASSERT_TRUE(change({{leagueFiles::users, users1}}));                    // carry 1
    ASSERT_TRUE(change({{leagueFiles::rosters, "01-001-Dream-400-0\n"}}));  // carry 2
    ASSERT_TRUE(change({{leagueFiles::users, "01-Ada Quill-participante-ada-rook\n"},
                        {leagueFiles::teams, "01-Owls\n"}}));  // carry 3
    season::Result<std::vector<season::Record>> history = season::history();
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 3U);
    EXPECT_EQ((*history)[1].replaced, std::vector<std::string>{"Plantillas.txt"});
    EXPECT_EQ((*history)[1].author, ada);

    season::Author operatorAccount = season::Author::operatorAccount();
    season::Result<season::CarryOutcome> back = season::restore((*history)[1].id, operatorAccount);
    ASSERT_TRUE(back) << back.failure().text();
    EXPECT_EQ(back->kind, season::CarryOutcome::Kind::carried);
    EXPECT_EQ(back->undone, (std::vector<int>{(*history)[1].id, (*history)[2].id}));
    EXPECT_EQ(textOf("data/Usuarios.txt"), users1);
    EXPECT_EQ(textOf("data/Plantillas.txt"), "01-001-Dream-500-0\n");
    EXPECT_FALSE(fs::exists("data/Equipos.txt"));

    history = season::history();
    ASSERT_EQ(history->size(), 4U);
    EXPECT_EQ(history->back().restores, (*history)[1].id);
    EXPECT_EQ(history->back().author, operatorAccount);

    season::Result<season::CarryOutcome> gone = season::restore(99, operatorAccount);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.failure().text(), "it is not among the carries that this league keeps");
}

// After carries, the history's files are its own: none shares an inode with a live table or an
// output, and each is read-only, so that writing a live table in place changes it alone.
TEST_F(SeasonApiTest, TheHistorySharesNoFileWithData) {
    fs::create_directory("outputfiles");
    writeText("outputfiles/newPlantillas.txt", "01-001-Dream-450-0\n");
    season::Work fromOutput = [](season::Transaction& transaction) {
        return transaction.copyIn(leagueFiles::rosters, leagueFiles::rostersOut);
    };
    ASSERT_TRUE(season::transact(ada, season::Mode::always, fromOutput));
    ASSERT_TRUE(change({{leagueFiles::users, "01-Ada Quill-participante-ada-pawn\n"}}));
    ASSERT_TRUE(change({{leagueFiles::rosters, "01-001-Dream-300-0\n"}}));
    std::map<ino_t, fs::path> history = historyFiles();
    for (const char* folder : {"data", "outputfiles"}) {
        for (const auto& [inode, path] : filesUnder(folder)) {
            EXPECT_FALSE(history.contains(inode)) << path << " is also " << history[inode];
        }
    }
    for (const auto& [inode, path] : history) {
        if (path.parent_path().filename() == "data") {
            fs::perms writable =
                fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
            EXPECT_EQ(fs::status(path).permissions() & writable, fs::perms::none) << path;
        }
    }
}

// A table written outside the league after a carry is named by the next recovery, and the next
// carry records it.
TEST_F(SeasonApiTest, ATableChangedOutsideIsNamedAndRecorded) {
    ASSERT_TRUE(change({{leagueFiles::rosters, "01-001-Dream-400-0\n"}}));
    season::Result<season::Recovery> clean = season::recover();
    ASSERT_TRUE(clean);
    EXPECT_TRUE(clean->outside.empty());
    writeText("data/Usuarios.txt", "01-Ada Quill-participante-ada-edit\n");
    writeText("data/Notes.txt", "by hand\n");
    season::Result<season::Recovery> edited = season::recover();
    ASSERT_TRUE(edited);
    std::vector<std::string> said;
    for (const season::OutsideChange& outside : edited->outside) {
        said.push_back(outside.text());
    }
    EXPECT_EQ(said, (std::vector<std::string>{
                        "data/Usuarios.txt was changed outside the league since carry 1",
                        "data/Notes.txt was added outside the league since carry 1"}));
    ASSERT_TRUE(change({{leagueFiles::rosters, "01-001-Dream-300-0\n"}}));
    season::Result<std::vector<season::Record>> history = season::history();
    ASSERT_TRUE(history);
    EXPECT_EQ(history->back().outside, (std::vector<std::string>{"Usuarios.txt", "Notes.txt"}));
    EXPECT_TRUE(season::recover()->outside.empty());
}

// A carry killed before its swap leaves its intent: reported until a recovery removes what the
// intent names, and only that.
TEST_F(SeasonApiTest, AnUnfinishedCarryIsReportedUntilRecoveryRemovesIt) {
    ASSERT_TRUE(change({{leagueFiles::rosters, "01-001-Dream-400-0\n"}}));
    fs::create_directories(".season/000002/data");
    fs::create_directories(".season/20240101/photos");
    writeText(".season/intent", "carry 2\n");
    EXPECT_EQ(season::pendingCarry(), ".season/intent");
    season::Result<season::Recovery> recovery = season::recover();
    ASSERT_TRUE(recovery) << recovery.failure().text();
    EXPECT_EQ(season::pendingCarry(), std::nullopt);
    EXPECT_FALSE(fs::exists(".season/000002"));
    EXPECT_FALSE(fs::exists(".season/intent"));
    EXPECT_TRUE(fs::exists(".season/20240101/photos"));
    EXPECT_EQ(textOf("data/Plantillas.txt"), "01-001-Dream-400-0\n");
}

TEST_F(SeasonApiTest, TheHistoryKeepsTheCarriesItsLengthSays) {
    season::Result<int> length = season::historyLength();
    ASSERT_TRUE(length);
    EXPECT_EQ(*length, 200);
    for (int funds = 400; funds > 350; funds -= 10) {
        ASSERT_TRUE(
            change({{leagueFiles::rosters, "01-001-Dream-" + std::to_string(funds) + "-0\n"}}));
    }
    season::Result<std::vector<std::string>> set = season::setHistoryLength(2);
    ASSERT_TRUE(set) << set.failure().text();
    EXPECT_TRUE(set->empty());
    EXPECT_EQ(textOf(".season/settings"), "history 2\n");
    season::Result<std::vector<season::Record>> history = season::history();
    ASSERT_EQ(history->size(), 2U);
    EXPECT_EQ(history->front().id, 4);
    for (const char* gone : {".season/000000", ".season/000001", ".season/000002"}) {
        EXPECT_FALSE(fs::exists(gone)) << gone;
    }
    EXPECT_TRUE(fs::is_empty(".season/pruning"));
    ASSERT_TRUE(change({{leagueFiles::rosters, "01-001-Dream-1-0\n"}}));
    EXPECT_EQ(season::history()->front().id, 5);
}

// data/ as the operator's link to a folder elsewhere: the first carry reads it and never
// changes it; the history keeps copies of what the carry replaced, and a restore brings them back.
TEST_F(SeasonApiTest, AFirstCarryFromALinkedDataFolderLeavesThatFolderAlone) {
    fs::create_directory("elsewhere");
    fs::rename("data", "elsewhere/data");
    fs::create_directory_symlink("elsewhere/data", "data");
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator("elsewhere/data")) {
        before[entry.path().filename().string()] = textOf(entry.path());
    }
    season::Result<season::CarryOutcome> carried =
        change({{leagueFiles::rosters, "01-001-Dream-400-0\n"}});
    ASSERT_TRUE(carried) << carried.failure().text();
    EXPECT_EQ(fs::read_symlink("data"), ".season/000001/data");
    EXPECT_EQ(textOf("data/Plantillas.txt"), "01-001-Dream-400-0\n");
    EXPECT_EQ(textOf("data/Usuarios.txt"), before["Usuarios.txt"]);
    std::map<std::string, std::string> after;
    for (const auto& entry : fs::directory_iterator("elsewhere/data")) {
        after[entry.path().filename().string()] = textOf(entry.path());
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(textOf(".season/000000/data/Plantillas.txt"), "01-001-Dream-500-0\n");

    season::Result<season::CarryOutcome> back =
        season::restore(1, season::Author::operatorAccount());
    ASSERT_TRUE(back) << back.failure().text();
    EXPECT_EQ(textOf("data/Plantillas.txt"), "01-001-Dream-500-0\n");
}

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
    fs::create_directories("shared/inner");
    writeText("shared/Equipos.txt", table);
    writeText("data/Inner.txt", table);
    fs::create_directory_symlink("../shared/inner", "data/inner");
    fs::create_symlink(GetParam().text, "data/Equipos.txt");
    ASSERT_EQ(textOf("data/Equipos.txt"), table);

    season::Result<season::CarryOutcome> result =
        change({{leagueFiles::rosters, "01-001-Dream-400-0\n"}});
    ASSERT_TRUE(result) << result.failure().text();
    EXPECT_EQ(result->kind, season::CarryOutcome::Kind::carried);
    EXPECT_EQ(textOf("data/Plantillas.txt"), "01-001-Dream-400-0\n");
    EXPECT_EQ(textOf("data/Equipos.txt"), table);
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

}  // namespace
