// A real terminal for the tests: a private tmux server with one pane, keys typed into it, its
// screen and its terminal's modes read back, as a person at the terminal would see them; and the
// scratch league a pane runs in.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tty {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Output {
    int status = -1;
    std::string text;
};

// Runs `argv` to its end and returns its exit status and standard output. A command that
// leaves a daemon behind (the first tmux command starts the server) must not hold the pipe, so
// `capture` false sends its output to /dev/null.
inline Output runCommand(const std::vector<std::string>& argv, bool capture = true) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t child = -1;
    int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    Output output;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        output.text.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    if (spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        output.status = WEXITSTATUS(status);
    }
    return output;
}

// A private tmux server with one 80x24 pane running one shell command.
class Pane {
  public:
    explicit Pane(const fs::path& dir) : socket_((dir / "tmux.sock").string()) {}
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;
    ~Pane() { tmux({"kill-server"}, false); }

    // Empty when the pane started, else what tmux said.
    std::string start(const fs::path& dir, const std::string& command) {
        Output started =
            tmux({"new-session", "-d", "-x", "80", "-y", "24", "-c", dir.string(), command}, false);
        if (started.status != 0) {
            return "tmux new-session failed (status " + std::to_string(started.status) + ")";
        }
        tty_ = tmux({"display-message", "-p", "#{pane_tty}"}).text;
        if (!tty_.empty() && tty_.back() == '\n') {
            tty_.pop_back();
        }
        return tty_.empty() ? "tmux gave no pane terminal" : "";
    }

    std::string screen() { return tmux({"capture-pane", "-p"}).text; }
    // The screen with everything scrolled off it.
    std::string history() { return tmux({"capture-pane", "-p", "-S", "-"}).text; }
    void type(const std::string& text) { tmux({"send-keys", "-l", text}); }
    void press(const std::string& key) { tmux({"send-keys", key}); }
    // Keys and texts sent in one go, as a paste or a fast typist gives them.
    void typeAhead(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"send-keys"};
        args.insert(args.end(), keys.begin(), keys.end());
        tmux(args);
    }
    // The pane terminal's modes, as `stty -a` shows them.
    std::string modes() { return runCommand({"stty", "-a", "-F", tty_}).text; }

    // Waits up to three seconds for `ready` to hold on the screen.
    bool waitFor(const std::function<bool(const std::string&)>& ready) {
        for (auto end = std::chrono::steady_clock::now() + 3s;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms)) {
            if (ready(screen())) {
                return true;
            }
        }
        return false;
    }
    bool waitForText(const std::string& text) {
        return waitFor([&](const std::string& s) { return s.find(text) != std::string::npos; });
    }
    // Waits up to three seconds for echo to be on or off.
    bool waitForEcho(bool on) {
        for (auto end = std::chrono::steady_clock::now() + 3s;
             std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(20ms)) {
            if (echoes(modes()) == on) {
                return true;
            }
        }
        return false;
    }

    static bool echoes(const std::string& modes) {
        return std::regex_search(modes, std::regex("(^|\\s)echo(\\s|$)"));
    }

  private:
    Output tmux(std::vector<std::string> args, bool capture = true) {
        args.insert(args.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
        return runCommand(args, capture);
    }

    std::string socket_;
    std::string tty_;
};

inline std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// At `prompt` (the screen drops its trailing blanks): echo is off, `secret` is typed and is
// nowhere on the screen, and Enter ends the line.
inline void typeUnseen(Pane& pane, const std::string& prompt, const std::string& secret) {
    ASSERT_TRUE(pane.waitForText(prompt)) << pane.screen();
    ASSERT_TRUE(pane.waitForEcho(false)) << "echo stays on at " << prompt << "\n" << pane.modes();
    pane.type(secret);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(pane.history().find(secret), std::string::npos)
        << "the typed password is on the screen:\n"
        << pane.history();
    pane.press("Enter");
}

// A scratch league folder named from `prefix`: data/ holding `tables` (file name -> contents)
// and an empty outputfiles/. Empty when it could not be made.
inline fs::path makeLeague(const std::string& prefix,
                           const std::map<std::string, std::string>& tables) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    fs::path dir = pattern;
    fs::create_directory(dir / "data");
    fs::create_directory(dir / "outputfiles");
    for (const auto& [name, text] : tables) {
        std::ofstream(dir / "data" / name, std::ios::binary) << text;
    }
    return dir;
}

}  // namespace tty
