// Journals carried onto the current tables, in a league folder of the test's own: each replay
// reads what the carries before it left, only the tables a replay changes are written, a replay
// that fails changes nothing, and a journal without a change makes nothing at all.
#include "season/merge.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "season/season.hpp"
#include "store/leagueFiles.hpp"
#include "store/plantillasLoad.hpp"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing table shows up as a failed
// comparison and not as an exception.
std::string textOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text is on hand for whatever reads the path next.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A session that made one roster: its replay appends it to the rosters as they are then.
class NewRoster : public season::Journal {
  public:
    explicit NewRoster(Plantilla roster, bool fails = false) : roster_(roster), fails_(fails) {}

    std::vector<std::string> tables() const override { return {leagueFiles::rosters}; }
    season::Result<season::Done> replay(season::Transaction& transaction) override {
        table::Array<Plantilla> rosters;
        // The roster is added to what the transaction reads at replay time, not to a copy taken
        // when the journal was made. A failed read leaves before anything is written.
        if (season::Result<season::Done> read = season::readCurrent(
                transaction, leagueFiles::rosters, loadPlantillas, rosters, plantillacount);
            !read) {
            return read;
        }
        addPlantilla(roster_, rosters.address());
        season::Result<season::Done> written = season::writeReplacement(
            transaction, leagueFiles::rosters,
            [&rosters](const char* path) { return writePlantillas(path, rosters.get()); });
        // The failure is raised after the replacement has been written, so the test covers a carry
        // abandoned with work already done, the harder case.
        if (fails_) {
            return season::failureBecause(leagueFiles::rosters, "the replay gave up");
        }
        return written;
    }

  private:
    Plantilla roster_;
    bool fails_;
};

class NoChange : public season::Journal {
  public:
    // The empty list is how this journal says that it has no change. The replay below records a
    // test failure if it is called all the same.
    std::vector<std::string> tables() const override { return {}; }
    season::Result<season::Done> replay(season::Transaction& /*transaction*/) override {
        ADD_FAILURE() << "an empty journal is never replayed";
        return season::Done{};
    }
};

// The league's paths are relative, so each test moves the whole process into a fresh folder. The
// current directory is shared by the process, so these tests cannot run on parallel threads.
class MergeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "league-merge-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so the pattern is the folder's real name only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        started_ = fs::current_path();
        fs::current_path(root_);
        fs::create_directories("data");
        writeText(leagueFiles::users, "01-Ada Quill-participante-ada-rook\n");
        writeText(leagueFiles::rosters, "01-001-Dream-500-0\n");
    }
    void TearDown() override {
        // Leaves the folder before deleting it, so that the process is not left standing in a
        // directory that is gone.
        fs::current_path(started_);
        fs::remove_all(root_);
    }

    fs::path root_;
    fs::path started_;
};

// Both journals exist before either is carried. Had Bea's replay started from the table as it was
// then, with Dream alone, her write would drop Ada's Owls line.
TEST_F(MergeTest, EachReplayMeetsWhatTheCarriesBeforeItLeft) {
    NewRoster ada({1, 2, "Owls", 500, 0});
    NewRoster bea({2, 3, "Kites", 500, 0});
    season::Result<season::CarryOutcome> first =
        season::carryJournal(season::Author::user("ada"), season::Mode::always, ada);
    ASSERT_TRUE(first) << first.failure().text();
    season::Result<season::CarryOutcome> second =
        season::carryJournal(season::Author::user("bea"), season::Mode::always, bea);
    ASSERT_TRUE(second) << second.failure().text();
    EXPECT_EQ(textOf(leagueFiles::rosters),
              "01-001-Dream-500-0\n01-002-Owls-500-0\n02-003-Kites-500-0\n");
    EXPECT_EQ(second->tables, std::vector<std::string>{leagueFiles::rosters});
    EXPECT_EQ(textOf(leagueFiles::users), "01-Ada Quill-participante-ada-rook\n");
}

TEST_F(MergeTest, AReplayThatFailsChangesNothing) {
    NewRoster ada({1, 2, "Owls", 500, 0}, true);
    season::Result<season::CarryOutcome> result =
        season::carryJournal(season::Author::user("ada"), season::Mode::always, ada);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().text(), "data/Plantillas.txt: the replay gave up");
    EXPECT_EQ(textOf(leagueFiles::rosters), "01-001-Dream-500-0\n");
    // symlink_status does not follow links, so this holds only while data is a real directory; a
    // link to a directory would fail it.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status("data")));
}

TEST_F(MergeTest, AJournalWithoutAChangeTouchesNothing) {
    NoChange nothing;
    season::Result<season::CarryOutcome> result =
        season::carryJournal(season::Author::user("ada"), season::Mode::always, nothing);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->kind, season::CarryOutcome::Kind::unchanged);
    EXPECT_FALSE(fs::exists(".season"));
}

}  // namespace
