// league on a real terminal: a tmux pane runs it in a scratch league, keys are typed into the
// pane and the screen and the terminal's modes are read back, as a person at the terminal would
// see them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "faultLeague.hpp"
#include "pane.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using tty::fileText;
using tty::Pane;

// A scratch league: data/ with the fault fixture's tables and an empty outputfiles/.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness::Files tables = fault::smallLeague();
        for (const std::string& name : missingFiles()) {
            tables.erase(name);
        }
        dir_ = tty::makeLeague("league-tty", tables);
        ASSERT_FALSE(dir_.empty());
        for (const std::string& name : folderFiles()) {
            fs::create_directory(fs::path(dir_) / "data" / name);
        }
        pane_ = std::make_unique<Pane>(dir_);
        std::string why = pane_->start(dir_, paneCommand());
        if (!why.empty()) {
            GTEST_SKIP() << "tmux cannot start here, so the terminal is not tested: " << why;
        }
    }

    // The data files left out of the scratch league, and those of them that stand as folders.
    virtual std::vector<std::string> missingFiles() { return {}; }
    virtual std::vector<std::string> folderFiles() { return {}; }

    // The shell survives Ctrl-C and Ctrl-\ (a trap, not an ignored signal, so league still gets
    // them) and shows, after league, its exit status and the terminal's modes.
    virtual std::string paneCommand() {
        return "sh -c 'trap : INT QUIT; echo TTY-SENTINEL; \"" LEAGUE_PROGRAM
               "\"; echo \"[exit $?]\"; stty -a; exec sleep 600'";
    }

    void TearDown() override {
        pane_.reset();
        // A league that the server's end hung up leaves as its leave choice would, and may
        // still be writing its outputs into the folder while it is removed.
        std::error_code ignored;
        for (int tries = 0; tries < 60; ++tries) {
            fs::remove_all(dir_, ignored);
            if (!fs::exists(dir_, ignored)) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Signs in on the pane, checking the clearing and the hidden password on the way.
    void signIn(const std::string& username, const std::string& password) {
        ASSERT_TRUE(pane_->waitForText("Username:")) << pane_->screen();
        std::string first = pane_->screen();
        EXPECT_EQ(first.find("TTY-SENTINEL"), std::string::npos)
            << "the screen was not cleared before the sign-in:\n"
            << first;
        EXPECT_EQ(first.rfind("Username:", 0), 0U) << "Username: is not on the top line:\n"
                                                   << first;
        pane_->type(username);
        pane_->press("Enter");
        tty::typeUnseen(*pane_, "Password:", password);
    }

    // Types a menu choice and checks that it shows on the screen as typed.
    void choose(const std::string& choice, const std::string& answer) {
        ASSERT_TRUE(pane_->waitForEcho(true)) << "echo is not back at the menu:\n"
                                              << pane_->modes();
        pane_->type(choice);
        pane_->press("Enter");
        ASSERT_TRUE(pane_->waitForText(answer)) << pane_->screen();
        std::string screen = pane_->screen();
        EXPECT_TRUE(std::regex_search(screen, std::regex("<6>Exit\n" + choice + "\n")))
            << "the typed choice " << choice << " is not shown:\n"
            << screen;
    }

    // Leaves with 6 and checks the program's exit and the terminal's modes after it.
    void leave() {
        ASSERT_TRUE(pane_->waitForEcho(true));
        pane_->type("6");
        pane_->press("Enter");
        ASSERT_TRUE(pane_->waitForText("[exit ")) << pane_->screen();
        EXPECT_NE(pane_->screen().find("[exit 0]"), std::string::npos) << pane_->screen();
    }

    fs::path dir_;
    std::unique_ptr<Pane> pane_;
};

TEST_F(TerminalTest, ParticipantVisitHidesThePasswordAndEchoesTheMenus) {
    signIn("alba", "pw1");
    ASSERT_TRUE(pane_->waitForText("Welcome Alba Quill")) << pane_->screen();
    choose("3", "Total points of your teams:15");
    leave();
    EXPECT_EQ(fileText(dir_ / "outputfiles/newPlantillas.txt"), cases::rosters);
}

TEST_F(TerminalTest, CronistaVisitHidesThePasswordAndEchoesTheMenus) {
    signIn("cass", "pw3");
    ASSERT_TRUE(pane_->waitForText("Welcome Cass Fenn")) << pane_->screen();
    EXPECT_EQ(pane_->history().find("pw3"), std::string::npos) << pane_->history();
    choose("1", "Name:Dev Moss Value:40");
    leave();
    EXPECT_EQ(fileText(dir_ / "outputfiles/newFutbolistas.txt"), cases::footballers);
}

// A key that ends the program by a signal at the password prompt: echo is back afterwards.
struct SignalKey {
    const char* name;
    const char* key;
};

class SignalAtPasswordTest : public TerminalTest,
                             public ::testing::WithParamInterface<SignalKey> {};

TEST_P(SignalAtPasswordTest, RestoresEcho) {
    ASSERT_TRUE(pane_->waitForText("Username:")) << pane_->screen();
    pane_->type("alba");
    pane_->press("Enter");
    ASSERT_TRUE(pane_->waitForText("Password:")) << pane_->screen();
    ASSERT_TRUE(pane_->waitForEcho(false)) << pane_->modes();
    pane_->press(GetParam().key);
    ASSERT_TRUE(pane_->waitForText("[exit ")) << pane_->screen();
    ASSERT_TRUE(pane_->waitForText("speed ")) << pane_->screen();
    std::string screen = pane_->screen();
    std::string modes = screen.substr(screen.find("[exit "));
    EXPECT_TRUE(Pane::echoes(modes)) << "echo is still off after " << GetParam().name << ":\n"
                                     << screen;
    EXPECT_TRUE(Pane::echoes(pane_->modes())) << pane_->modes();
}

const SignalKey signalKeys[] = {{"CtrlC", "C-c"}, {"CtrlBackslash", "C-\\"}};

INSTANTIATE_TEST_SUITE_P(Keys, SignalAtPasswordTest, ::testing::ValuesIn(signalKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalTest, EndOfInputAtThePasswordPromptRefusesAndRestoresEcho) {
    ASSERT_TRUE(pane_->waitForText("Username:")) << pane_->screen();
    pane_->type("alba");
    pane_->press("Enter");
    ASSERT_TRUE(pane_->waitForText("Password:")) << pane_->screen();
    ASSERT_TRUE(pane_->waitForEcho(false)) << pane_->modes();
    pane_->press("C-d");
    ASSERT_TRUE(pane_->waitForText("speed ")) << pane_->screen();
    std::string screen = pane_->screen();
    EXPECT_NE(screen.find(cases::refused + "[exit 0]"), std::string::npos) << screen;
    EXPECT_TRUE(Pane::echoes(screen.substr(screen.find("[exit ")))) << screen;
}

// A table that cannot be read is named on the terminal where the clear that follows the loads
// cannot wipe it: after that clear, or at once where none follows.
struct UnreadableCase {
    const char* name;
    std::vector<std::string> missing;
    // Signs in with these unless empty; then each pair: the text to wait for, the keys to type.
    const char* username;
    const char* password;
    std::vector<std::pair<std::string, std::string>> steps;
    // The lines the screen shows then; on its top line when a clear came just before them.
    std::string shown;
    bool onTop;
    // The files left out stand as folders, which cannot be read: a folder without a users
    // table is no league, one whose table cannot be read is.
    bool asFolders = false;
};

class UnreadableOnScreenTest : public TerminalTest,
                               public ::testing::WithParamInterface<UnreadableCase> {
  protected:
    std::vector<std::string> missingFiles() override { return GetParam().missing; }
    std::vector<std::string> folderFiles() override {
        return GetParam().asFolders ? GetParam().missing : std::vector<std::string>{};
    }
};

TEST_P(UnreadableOnScreenTest, StaysOnTheScreen) {
    const UnreadableCase& c = GetParam();
    if (*c.username != '\0') {
        signIn(c.username, c.password);
    }
    for (const auto& [text, keys] : c.steps) {
        ASSERT_TRUE(pane_->waitForText(text)) << pane_->screen();
        pane_->type(keys);
        pane_->press("Enter");
    }
    ASSERT_TRUE(pane_->waitForText(c.shown)) << "the screen lacks\n"
                                             << c.shown << "\nand shows\n"
                                             << pane_->screen();
    std::string screen = pane_->screen();
    if (c.onTop) {
        EXPECT_EQ(screen.rfind(c.shown, 0), 0U) << screen;
    } else {
        EXPECT_EQ(screen.rfind("Username:", 0), 0U) << "the screen was cleared:\n" << screen;
    }
}

std::string unreadable(const std::string& table,
                       const std::string& reason = "No such file or directory") {
    return "league: cannot read data/" + table + ": " + reason + "\n";
}

const UnreadableCase unreadableCases[] = {
    {"Users",
     {"Usuarios.txt"},
     "",
     "",
     {},
     unreadable("Usuarios.txt", "Is a directory") + "Username:",
     true,
     true},
    {"CronistaTeams",
     {"Equipos.txt"},
     "cass",
     "pw3",
     {},
     unreadable("Equipos.txt") + "Welcome Cass Fenn",
     true},
    {"CronistaRostersAndFootballersInLoadOrder",
     {"Plantillas.txt", "Futbolistas.txt"},
     "cass",
     "pw3",
     {},
     unreadable("Plantillas.txt") + unreadable("Futbolistas.txt") + "Welcome Cass Fenn",
     true},
    {"RosterMenuMembership",
     {"Jugadores_Plantillas.txt"},
     "alba",
     "pw1",
     {{"<6>Exit", "2"}, {"Input roster index", "0"}},
     unreadable("Jugadores_Plantillas.txt") + "*****Participant Menu*****\nSelect an option\n"
                                              "<1>List players on roster",
     true},
    {"RosterMenuFootballers",
     {"Futbolistas.txt"},
     "alba",
     "pw1",
     {{"<6>Exit", "2"}, {"Input roster index", "0"}},
     unreadable("Futbolistas.txt") + "*****Participant Menu*****",
     true},
    // The participant menu never clears: the report follows the sign-in's prompts.
    {"ParticipantConfiguration",
     {"Configuracion.txt"},
     "alba",
     "pw1",
     {},
     "Password:\n" + unreadable("Configuracion.txt") + "Welcome Alba Quill",
     false},
};

INSTANTIATE_TEST_SUITE_P(Tables, UnreadableOnScreenTest, ::testing::ValuesIn(unreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The username and the password typed together before the password prompt shows, with the
// line editing keys on the way (kill, word erase, erase): the username shows as edited, exactly
// as the terminal's own echo showed it, the password never, and the edited answers sign in.
TEST_F(TerminalTest, APasswordTypedAheadIsNeverShown) {
    ASSERT_TRUE(pane_->waitForText("Username:")) << pane_->screen();
    ASSERT_TRUE(pane_->waitForEcho(false)) << "echo is on at the username prompt:\n"
                                           << pane_->modes();
    pane_->typeAhead({"bob", "C-u", "xx yy", "C-w", "C-w", "alx", "BSpace", "ba", "Enter", "pw2",
                      "BSpace", "1", "Enter"});
    ASSERT_TRUE(pane_->waitForText("Welcome Alba Quill")) << pane_->screen();
    std::string screen = pane_->screen();
    EXPECT_EQ(screen.rfind("Username:\nalba\n\nPassword:\nWelcome Alba Quill\n", 0), 0U) << screen;
    EXPECT_EQ(pane_->history().find("pw"), std::string::npos)
        << "the password typed ahead is on the screen:\n"
        << pane_->history();
    leave();
    EXPECT_EQ(fileText(dir_ / "outputfiles/newPlantillas.txt"), cases::rosters);
}

// End of input typed at the terminal: on an empty username line it refuses the sign-in at once;
// typed twice after a password it hands the password on, and the console then meets the end of
// its input and leaves. Echo is back afterwards.
struct EndOfInput {
    const char* name;
    std::vector<std::string> keys;
    std::string shown;
};

class TypedEndOfInputTest : public TerminalTest,
                            public ::testing::WithParamInterface<EndOfInput> {};

TEST_P(TypedEndOfInputTest, EndsTheInputAsTheTerminalWould) {
    ASSERT_TRUE(pane_->waitForText("Username:")) << pane_->screen();
    ASSERT_TRUE(pane_->waitForEcho(false)) << pane_->modes();
    pane_->typeAhead(GetParam().keys);
    ASSERT_TRUE(pane_->waitForText("speed ")) << pane_->screen();
    std::string screen = pane_->screen();
    EXPECT_NE(screen.find(GetParam().shown + "[exit 0]"), std::string::npos) << screen;
    EXPECT_TRUE(Pane::echoes(screen.substr(screen.find("[exit ")))) << screen;
}

const EndOfInput endsOfInput[] = {
    {"AtTheUsername", {"C-d"}, "Username:\n\nPassword:\n" + cases::refused},
    {"TwiceAfterThePassword",
     {"alba", "Enter", "pw1", "C-d", "C-d"},
     "Password:\nWelcome Alba Quill\n" + cases::participantMenu},
};

INSTANTIATE_TEST_SUITE_P(Keys, TypedEndOfInputTest, ::testing::ValuesIn(endsOfInput),
                         [](const auto& info) { return std::string(info.param.name); });

// An interactive shell with job control, as a person at the terminal has: Ctrl-Z at the
// password prompt stops league, the shell takes the terminal back with echo on, and fg resumes
// the sign-in. The password typed after that must stay hidden.
class JobControlTest : public TerminalTest {
  protected:
    std::string paneCommand() override {
        return "env -i PATH=/usr/bin:/bin TERM=tmux-256color PS1='$ ' bash --norc --noprofile -i";
    }
};

TEST_F(JobControlTest, PasswordStaysHiddenAfterSuspendAndResume) {
    // The screen drops trailing blanks, so the prompt shows as "$".
    ASSERT_TRUE(pane_->waitForText("$")) << pane_->screen();
    // A short name, so that no line of the screen wraps whatever the build's path.
    fs::create_symlink(LEAGUE_PROGRAM, dir_ / "league");
    pane_->type("./league");
    pane_->press("Enter");
    ASSERT_TRUE(pane_->waitForText("Username:")) << pane_->screen();
    pane_->type("alba");
    pane_->press("Enter");
    ASSERT_TRUE(pane_->waitForText("Password:")) << pane_->screen();
    ASSERT_TRUE(pane_->waitForEcho(false)) << pane_->modes();
    pane_->press("C-z");
    ASSERT_TRUE(pane_->waitForText("Stopped")) << pane_->screen();
    pane_->type("fg");
    pane_->press("Enter");
    ASSERT_TRUE(pane_->waitForText("fg\n./league")) << pane_->screen();
    std::this_thread::sleep_for(200ms);
    pane_->type("pw1");
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(pane_->history().find("pw1"), std::string::npos)
        << "the password typed after fg is on the screen:\n"
        << pane_->history();
    pane_->press("Enter");
    ASSERT_TRUE(pane_->waitForText("Welcome Alba Quill")) << pane_->screen();
    ASSERT_TRUE(pane_->waitForEcho(true)) << pane_->modes();
    pane_->type("6");
    pane_->press("Enter");
    ASSERT_TRUE(pane_->waitForText("<6>Exit\n6\n$")) << pane_->screen();
    EXPECT_EQ(fileText(dir_ / "outputfiles/newPlantillas.txt"), cases::rosters);
}

// With --persist, Ctrl-C at a menu ends the session as Exit would: the rosters written and
// carried into data/, the terminal as it was, exit status 130.
class PersistTerminalTest : public TerminalTest {
  protected:
    std::string paneCommand() override {
        return "sh -c 'trap : INT QUIT; echo TTY-SENTINEL; \"" LEAGUE_PROGRAM
               "\" --persist; echo \"[exit $?]\"; stty -a; exec sleep 600'";
    }
};

TEST_F(PersistTerminalTest, CtrlCAtTheMenuKeepsTheWork) {
    signIn("alba", "pw1");
    ASSERT_TRUE(pane_->waitForText("Welcome Alba Quill")) << pane_->screen();
    choose("1", "Input roster name");
    pane_->type("Fresh");
    pane_->press("Enter");
    ASSERT_TRUE(pane_->waitForText("FreshMax teams:3")) << pane_->screen();
    ASSERT_TRUE(pane_->waitForEcho(true)) << pane_->modes();
    pane_->press("C-c");
    ASSERT_TRUE(pane_->waitForText("speed ")) << pane_->screen();
    std::string screen = pane_->screen();
    EXPECT_NE(screen.find("[exit 130]"), std::string::npos) << screen;
    EXPECT_TRUE(Pane::echoes(screen.substr(screen.find("[exit ")))) << screen;
    std::string rosters = cases::rosters + "01-004-Fresh-500-0\n";
    EXPECT_EQ(fileText(dir_ / "outputfiles/newPlantillas.txt"), rosters);
    EXPECT_EQ(fileText(dir_ / "data/Plantillas.txt"), rosters);
}

}  // namespace
