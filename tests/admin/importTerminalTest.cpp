// league-admin import's progress on a real terminal (a tmux pane): an import that takes over a
// second shows how many lines it has read on one line of standard error that it rewrites, of how
// many when its file is a regular file; and nothing of it when standard error is no terminal.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "consoleCase.hpp"
#include "faultLeague.hpp"
#include "pane.hpp"

namespace {

namespace fs = std::filesystem;
using tty::Pane;

class ImportTerminalTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = tty::makeLeague("league-import-tty", fault::smallLeague());
        ASSERT_FALSE(dir_.empty());
    }

    void TearDown() override {
        pane_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Runs `command` (where "ADMIN" stands for league-admin) in the pane and returns the screen
    // once it has ended; nothing when tmux cannot start here.
    std::optional<std::string> run(const std::string& command) {
        pane_ = std::make_unique<Pane>(dir_);
        std::string line =
            std::regex_replace(command, std::regex("ADMIN"), "\"" LEAGUE_ADMIN_PROGRAM "\"");
        if (!pane_->start(dir_, "sh -c '" + line + "; echo \"[exit $?]\"; exec sleep 600'")
                 .empty()) {
            return std::nullopt;
        }
        for (int wait = 0; wait < 10 && !pane_->waitForText("[exit "); ++wait) {
        }
        return pane_->screen();
    }

    // The lines of `screen` that show a progress.
    static std::vector<std::string> progressLines(const std::string& screen) {
        std::vector<std::string> lines;
        std::istringstream in(screen);
        for (std::string line; std::getline(in, line);) {
            if (line.find(" read") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    fs::path dir_;
    std::unique_ptr<Pane> pane_;
};

// A feed that takes two seconds: the line is rewritten as the lines come, and ends on their count.
const std::string slowFeed =
    "{ echo id,name; i=3; while [ $i -le 22 ]; do echo $i,Team $i; sleep 0.1; i=$((i+1)); done; }";

TEST_F(ImportTerminalTest, ALongReadShowsItsProgressOnOneLine) {
    std::optional<std::string> shown = run(slowFeed + " | ADMIN import teams -");
    if (!shown) {
        GTEST_SKIP() << "tmux cannot start here, so the terminal is not tested";
    }
    const std::string& screen = *shown;
    EXPECT_EQ(progressLines(screen), std::vector<std::string>{"(standard input): 21 lines read"})
        << screen;
    EXPECT_NE(screen.find("(standard input): 21 lines read\n"
                          "data/Equipos.txt: 20 teams imported from standard input (0 replaced, "
                          "20 added)\n[exit 0]"),
              std::string::npos)
        << screen;
}

// A file's lines are counted: the line says of how many. strace holds the file's first read for
// a second and a half, so the read takes over a second on any machine.
TEST_F(ImportTerminalTest, AFileShowsOfHowManyLines) {
    if (access("/usr/bin/strace", X_OK) != 0) {
        GTEST_SKIP() << "strace is not installed";
    }
    std::ofstream(dir_ / "slow.csv", std::ios::binary)
        << "id,name\n1,A\n2,A name longer than a team's\n";
    std::optional<std::string> shown =
        run("/usr/bin/strace -f -qq -o /dev/null -P \"$PWD/slow.csv\" -e trace=pread64 "
            "-e inject=pread64:delay_exit=1500000:when=1 ADMIN import teams slow.csv");
    if (!shown) {
        GTEST_SKIP() << "tmux cannot start here, so the terminal is not tested";
    }
    const std::string& screen = *shown;
    EXPECT_EQ(progressLines(screen), std::vector<std::string>{"slow.csv: 3 of 3 lines read"})
        << screen;
    EXPECT_NE(screen.find("slow.csv:3: error: the name"), std::string::npos) << screen;
}

TEST_F(ImportTerminalTest, NothingShowsWhenStandardErrorIsNoTerminal) {
    std::optional<std::string> shown = run(slowFeed + " | ADMIN import teams - 2>err.txt");
    if (!shown) {
        GTEST_SKIP() << "tmux cannot start here, so the terminal is not tested";
    }
    const std::string& screen = *shown;
    EXPECT_TRUE(progressLines(screen).empty()) << screen;
    EXPECT_NE(screen.find("[exit 0]"), std::string::npos) << screen;
    EXPECT_EQ(tty::fileText(dir_ / "err.txt"), "");
}

}  // namespace
