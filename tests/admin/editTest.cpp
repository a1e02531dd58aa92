// league-admin edit end to end, with a scripted editor: the table it leaves is checked and then
// written (or carried), and every other ending (no change, an error given up on, an editor that
// fails, is killed or empties the file, a table changed meanwhile, a signal) changes nothing and
// leaves no private copy behind, but the one copy that a change meanwhile keeps for the operator.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"

namespace {

namespace fs = std::filesystem;
using adminRun::Changes;
using namespace std::chrono_literals;

// The private folders are made in tmp/ of the league folder, which a test can look into.
constexpr const char* privateFolders = "tmp";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The private folders left in tmp/, with the files they hold, by name.
std::vector<std::string> leftIn(const fs::path& league) {
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(league / privateFolders)) {
        left.push_back(fs::relative(entry.path(), league / privateFolders).string());
    }
    std::sort(left.begin(), left.end());
    return left;
}

// A private folder's random name as "league-admin.XXXXXX".
std::string withoutRandomNames(const std::string& text) {
    return std::regex_replace(text, std::regex(R"(league-admin\.[A-Za-z0-9]{6})"),
                              "league-admin.XXXXXX");
}

// A run of `edit TABLE` in the small league with `changes`, the editor a shell script of the
// league folder whose body is `editor` (the file to edit is "$1"), and `input` for the answers.
harness::Setup editing(const std::string& table, const std::string& editor,
                       const std::string& input = "", const Changes& changes = {}) {
    harness::Setup setup = adminRun::setup({"edit", table}, changes, input);
    setup.prepare = [editor](const std::string& league) {
        fs::create_directory(fs::path(league) / privateFolders);
        std::ofstream(fs::path(league) / "editor.sh") << "#!/bin/sh\n" << editor << "\n";
        fs::permissions(fs::path(league) / "editor.sh", fs::perms::owner_all);
    };
    setup.environment = {"VISUAL=", "EDITOR=./editor.sh", std::string("TMPDIR=") + privateFolders};
    return setup;
}

const std::string withHarbour = cases::teams + "03-Harbour\n";
const std::string writesHarbour = "printf '01-Lakeside\\n02-Ironvale\\n03-Harbour\\n' >\"$1\"";
const std::string writesFaults = "printf '01-Lakeside\\r\\n2-Ironvale\\n03 Quay\\n' >\"$1\"";
// The first run leaves two faults, the next one the table mended.
const std::string faultsThenMended =
    "if [ -e once ]; then " + writesHarbour + "; else touch once; " + writesFaults + "; fi";
const std::string faultsFound =
    "tmp/league-admin.XXXXXX/Equipos.txt:1: error: the line ends in a carriage return and a line "
    "feed (CRLF); the program keeps the carriage return in the last field\n"
    "tmp/league-admin.XXXXXX/Equipos.txt:3: error: id \"03 Quay\" is not a number; the program "
    "reads 3\n"
    "tmp/league-admin.XXXXXX/Equipos.txt:3: error: too few fields (1 of 2): the program reads no "
    "name\n";
const std::string question =
    "league-admin: data/Equipos.txt would not read as it is written; edit again (e) or abandon "
    "the edit (a)? \n";
const std::string abandoned = "league-admin: the edit was abandoned; nothing was changed\n";

struct EditCase {
    const char* name;
    std::string table;
    std::string editor;
    std::string input;
    std::string out;
    std::string err;
    int exitStatus;
    Changes after;  // the tables of data/ that the edit changes
    Changes before = {};
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

const EditCase editCases[] = {
    {"AChangeIsWritten",
     "teams",
     writesHarbour,
     "",
     "data/Equipos.txt: edited\n",
     "",
     0,
     {{"Equipos.txt", withHarbour}}},
    {"NoChangeChangesNothing",
     "teams",
     "touch \"$1\"",
     "",
     "data/Equipos.txt: the edit changed nothing; nothing was changed\n",
     "",
     0,
     {}},
    {"AnErrorThenAFix",
     "teams",
     faultsThenMended,
     "e\n",
     "data/Equipos.txt: edited\n",
     faultsFound + question,
     0,
     {{"Equipos.txt", withHarbour}}},
    // An answer that is neither is asked again; blanks around one do not matter.
    {"AnErrorThenAFixAfterAnUnclearAnswer",
     "teams",
     faultsThenMended,
     "yes\n  e \n",
     "data/Equipos.txt: edited\n",
     faultsFound + question + question,
     0,
     {{"Equipos.txt", withHarbour}}},
    {"AnErrorAbandoned",
     "teams",
     writesFaults,
     "a\n",
     "",
     faultsFound + question + abandoned,
     1,
     {}},
    {"AnErrorAtTheEndOfTheInput",
     "teams",
     writesFaults,
     "",
     "",
     faultsFound + question + abandoned,
     1,
     {}},
    {"AnEditorThatFails",
     "teams",
     writesHarbour + "; exit 3",
     "",
     "",
     "league-admin: the editor exited with status 3; nothing was changed\n",
     1,
     {}},
    {"AnEditorKilled",
     "teams",
     writesHarbour + "; kill -KILL $$",
     "",
     "",
     "league-admin: the editor was killed by SIGKILL; nothing was changed\n",
     1,
     {}},
    {"AnEditorThatEmptiesTheFile",
     "teams",
     ": >\"$1\"",
     "",
     "",
     "league-admin: the edited file is empty; nothing was changed\n",
     1,
     {}},
    // The warnings of the check are said of the table that the edit becomes.
    {"WarningsAreShownAndTheEditWritten",
     "footballers",
     "printf '05-009-Eli Park-5-6\\n' >>\"$1\"",
     "",
     "data/Futbolistas.txt: edited\n",
     "data/Futbolistas.txt:5: warning: teamId 9 names no team; the cronista's listing never "
     "shows this footballer\n",
     0,
     {{"Futbolistas.txt", cases::footballers + "05-009-Eli Park-5-6\n"}}},
    // A reference that check takes for an error, against the same table.
    {"AUserWhoCouldNeverSignIn",
     "users",
     "printf '06-Alba Twin-participante-alba-pw1\\n' >>\"$1\"",
     "a\n",
     "",
     "tmp/league-admin.XXXXXX/Usuarios.txt:6: error: username \"alba\" is also on line 1, with "
     "the same password; the program signs in the user of line 1, so this one can never sign "
     "in\n"
     "league-admin: data/Usuarios.txt would not read as it is written; edit again (e) or abandon "
     "the edit (a)? \n" +
         abandoned,
     1,
     {}},
    // A table that is not there yet is edited from nothing.
    {"ATableNotThereYet",
     "teams",
     "printf '01-Quay\\n' >\"$1\"",
     "",
     "data/Equipos.txt: edited\n",
     "",
     0,
     {{"Equipos.txt", "01-Quay\n"}},
     {{"Equipos.txt", std::nullopt}}},
    {"ATableNotThereLeftEmpty",
     "teams",
     "true",
     "",
     "",
     "league-admin: the edited file is empty; nothing was changed\n",
     1,
     {},
     {{"Equipos.txt", std::nullopt}}},
};

class EditTest : public testing::TestWithParam<EditCase> {};

TEST_P(EditTest, GivesTheTableItShouldAndLeavesNoCopy) {
    const EditCase& c = GetParam();
    harness::Setup setup = editing(c.table, c.editor, c.input, c.before);
    harness::League league(setup);
    harness::Result result = league.run(setup);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(withoutRandomNames(result.err), c.err);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    harness::Files expected = setup.data;
    for (const auto& [name, text] : c.after) {
        expected[name] = *text;
    }
    EXPECT_EQ(result.data, expected);
    EXPECT_EQ(leftIn(league.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, EditTest, testing::ValuesIn(editCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The editor named: $VISUAL before $EDITOR, with its arguments, and vi when neither is set. The
// private copy's name holds a blank where $TMPDIR does, and reaches the editor whole.
TEST(EditorTest, IsVisualThenEditorThenVi) {
    const std::string records = "test \"$1\" = --flag && test -f \"$2\" && " +
                                std::string("printf '03-Harbour\\n' >>\"$2\"");
    const std::vector<std::vector<std::string>> environments = {
        {"VISUAL=./editor.sh --flag", "EDITOR=false"},
        {"VISUAL=", "EDITOR=./editor.sh --flag"},
        {"VISUAL=", "EDITOR=", "PATH=bin:/usr/bin:/bin"},
    };
    for (const std::vector<std::string>& environment : environments) {
        harness::Setup setup = editing("teams", records);
        auto write = setup.prepare;
        setup.prepare = [write](const std::string& league) {
            write(league);
            fs::create_directories(fs::path(league) / "bin");
            fs::create_directories(fs::path(league) / "a b");
            std::ofstream(fs::path(league) / "bin/vi")
                << "#!/bin/sh\nexec ./editor.sh --flag \"$1\"\n";
            fs::permissions(fs::path(league) / "bin/vi", fs::perms::owner_all);
        };
        setup.environment = environment;
        setup.environment.push_back("TMPDIR=a b");
        harness::Result result = harness::run(setup);
        EXPECT_EQ(result.err, "") << environment.back();
        EXPECT_EQ(result.exitStatus, 0) << environment.back();
        EXPECT_EQ(result.data["Equipos.txt"], withHarbour) << environment.back();
    }
}

// A table that another change replaced while the editor ran is not written over: the edit is
// kept, and named, for the operator to make again.
TEST(EditTest, ATableChangedMeanwhileKeepsTheEdit) {
    harness::Setup setup =
        editing("teams", writesHarbour +
                             "; printf '01-Lakeside\\n09-Quay\\n' >data/.next && mv data/.next "
                             "data/Equipos.txt");
    harness::League league(setup);
    harness::Result result = league.run(setup);
    std::vector<std::string> left = leftIn(league.path());
    ASSERT_EQ(left.size(), 2U) << result.err;
    std::string kept = std::string(privateFolders) + "/" + left[1];
    EXPECT_EQ(result.err,
              "league-admin: data/Equipos.txt changed while it was edited; the edit "
              "is kept in " +
                  kept + "; nothing was changed\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.data["Equipos.txt"], "01-Lakeside\n09-Quay\n");
    EXPECT_EQ(readText(fs::path(league.path()) / kept), withHarbour);
}

// In a season league the edit is a carry by the operator, which the history lists.
TEST(EditTest, IsACarryInASeasonLeague) {
    harness::Setup setup = editing("teams", writesHarbour);
    auto write = setup.prepare;
    setup.prepare = [write](const std::string& league) {
        write(league);
        fs::create_directories(fs::path(league) / ".season");
        std::ofstream(fs::path(league) / ".season/settings") << "history 200\n";
    };
    harness::League league(setup);
    harness::Result result = league.run(setup);
    EXPECT_EQ(result.out, "data/Equipos.txt: edited, as carry 1\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.data["Equipos.txt"], withHarbour);
    harness::Setup history = adminRun::setup({"--history"});
    history.program = adminRun::leagueBinary();
    harness::Result listed = league.run(history);
    EXPECT_NE(listed.out.find("  Equipos.txt\n"), std::string::npos) << listed.out;
}

// Another command changing the table holds its lock: the edit is refused before any editor.
TEST(EditTest, TheTablesLockKeepsItOut) {
    harness::Setup setup = editing("teams", writesHarbour);
    auto write = setup.prepare;
    setup.prepare = [write](const std::string& league) {
        write(league);
        fs::create_directories(fs::path(league) / ".season/locks");
    };
    setup.wrapper = {"flock", "--nonblock", ".season/locks/Equipos.lock"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err,
              "league-admin: another command is changing data/Equipos.txt; try again "
              "when it ends; nothing was changed\n");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.data, setup.data);
}

// Waits until the editor has written `marker` in the league folder.
bool waitForMarker(const fs::path& marker) {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(10ms)) {
        if (fs::exists(marker)) {
            return true;
        }
    }
    return false;
}

class EditSignalTest : public testing::TestWithParam<int> {};

// A signal to league-admin while the editor runs ends the editor and the edit: nothing is
// changed, no private copy is left, and the program ends by the signal.
TEST_P(EditSignalTest, WhileTheEditorRunsChangesNothing) {
    harness::Setup setup = editing("teams", writesHarbour + "; touch editing; exec sleep 20");
    harness::League league(setup);
    harness::Running running = league.start(setup);
    ASSERT_TRUE(waitForMarker(fs::path(league.path()) / "editing"));
    running.signal(GetParam());
    harness::Result result = running.finish();
    EXPECT_EQ(result.signal, GetParam()) << result.err;
    EXPECT_EQ(result.err, std::string("league-admin: stopped by SIG") + sigabbrev_np(GetParam()) +
                              "; nothing was changed\n");
    EXPECT_EQ(result.data, setup.data);
    EXPECT_EQ(leftIn(league.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, EditSignalTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// The same at the question after a failed check.
TEST(EditSignalTest, AtTheQuestionChangesNothing) {
    harness::Setup setup = editing("teams", writesFaults);
    harness::League league(setup);
    harness::Running running = league.start(setup);
    for (auto end = std::chrono::steady_clock::now() + 10s;
         running.err().find("abandon the edit") == std::string::npos &&
         std::chrono::steady_clock::now() < end;) {
        running.waitForInput(1);
    }
    running.signal(SIGTERM);
    // Read on until the program ends, before the input is closed.
    running.waitForInput(5);
    harness::Result result = running.finish();
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(withoutRandomNames(result.err),
              faultsFound +
                  "league-admin: data/Equipos.txt would not read as it is written; edit again "
                  "(e) or abandon the edit (a)? \n"
                  "league-admin: stopped by SIGTERM; nothing was changed\n");
    EXPECT_EQ(result.data, setup.data);
    EXPECT_EQ(leftIn(league.path()), std::vector<std::string>{});
}

}  // namespace
