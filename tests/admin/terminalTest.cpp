// league-admin's password on a real terminal (a tmux pane): typed twice with echo off and never
// on the screen, refused when the two differ, and the terminal's echo back afterwards.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "faultLeague.hpp"
#include "pane.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tty::fileText;
using tty::Pane;

class AdminTerminalTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = tty::makeLeague("league-admin-tty", fault::smallLeague());
        ASSERT_FALSE(dir_.empty());
    }

    void TearDown() override {
        pane_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs league-admin with `arguments` in the pane; the shell shows its exit status and the
    // terminal's modes after it.
    void start(const std::string& arguments) {
        pane_ = std::make_unique<Pane>(dir_);
        std::string why = pane_->start(dir_, "sh -c '\"" LEAGUE_ADMIN_PROGRAM "\" " + arguments +
                                                 "; echo \"[exit $?]\"; stty -a; exec sleep 600'");
        if (!why.empty()) {
            GTEST_SKIP() << "tmux cannot start here, so the terminal is not tested: " << why;
        }
    }

    // Waits for league-admin's end and returns the screen from its exit status on, checking that
    // echo is back.
    std::string ended() {
        EXPECT_TRUE(pane_->waitForText("speed ")) << pane_->screen();
        std::string screen = pane_->screen();
        std::string after = screen.substr(std::min(screen.find("[exit "), screen.size()));
        EXPECT_TRUE(Pane::echoes(after)) << "echo is off after league-admin:\n" << screen;
        return screen;
    }

    std::string users() { return fileText(dir_ / "data/Usuarios.txt"); }

    fs::path dir_;
    std::unique_ptr<Pane> pane_;
};

TEST_F(AdminTerminalTest, AddReadsThePasswordTwiceUnseen) {
    start("user add \"Ivy Lark\" ivy participante");
    tty::typeUnseen(*pane_, "Password:", "s3cret-pw");
    tty::typeUnseen(*pane_, "Retype the password:", "s3cret-pw");
    std::string screen = ended();
    EXPECT_NE(screen.find("[exit 0]"), std::string::npos) << screen;
    EXPECT_EQ(users(), cases::users + "06-Ivy Lark-participante-ivy-s3cret-pw\n");
}

TEST_F(AdminTerminalTest, TwoPasswordsThatDifferAreRefused) {
    start("user passwd alba");
    tty::typeUnseen(*pane_, "Password:", "first-pw");
    tty::typeUnseen(*pane_, "Retype the password:", "other-pw");
    std::string screen = ended();
    EXPECT_NE(screen.find("league-admin: the two passwords typed differ; nothing was changed\n"
                          "[exit 1]"),
              std::string::npos)
        << screen;
    EXPECT_EQ(users(), cases::users);
}

}  // namespace
