// Runs the built league in a scratch directory through fork and exec, both output pipes polled
// so that neither can fill up and stall the program.
#include "harness.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("harness: " + what + ": " + std::strerror(errno));
}

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeWhole(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        fail("cannot write " + path.string());
    }
}

Files readFolder(const fs::path& folder) {
    Files files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = readWhole(entry.path());
        }
    }
    return files;
}

Folder kindOf(const fs::path& path) {
    std::error_code error;
    auto status = fs::symlink_status(path, error);
    if (fs::is_directory(status)) {
        return Folder::directory;
    }
    return fs::is_regular_file(status) ? Folder::regularFile : Folder::missing;
}

// The scratch tree: bin/clear (the stand-in), stdin (the keystrokes), league/ (the league
// folder, where a run starts unless told otherwise). Removed whole on destruction, whatever a case
// did to its permissions.
class Scratch {
  public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "league-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            fail("cannot make a scratch directory");
        }
        root_ = pattern;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root_, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error) && !it->is_symlink(error)) {
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
            }
        }
        fs::remove_all(root_, error);
    }

    fs::path bin() const { return root_ / "bin"; }
    fs::path input() const { return root_ / "stdin"; }
    fs::path work() const { return root_ / leagueFolder; }

  private:
    fs::path root_;
};

void writeStandIn(const Scratch& scratch) {
    fs::create_directory(scratch.bin());
    fs::path clear = scratch.bin() / "clear";
    writeWhole(clear, std::string("#!/bin/sh\nprintf '%s' '") + clearMarker + "'\n");
    fs::permissions(clear, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

void writeWorkDir(const Scratch& scratch, const Setup& setup) {
    fs::create_directory(scratch.work());
    if (setup.hasData) {
        fs::create_directory(scratch.work() / "data");
        for (const auto& [name, text] : setup.data) {
            writeWhole(scratch.work() / "data" / name, text);
        }
    }
    fs::path outputs = scratch.work() / "outputfiles";
    if (setup.outputfiles == Folder::directory) {
        fs::create_directory(outputs);
        for (const auto& [name, text] : setup.outputs) {
            writeWhole(outputs / name, text);
        }
    } else if (setup.outputfiles == Folder::regularFile) {
        writeWhole(outputs, setup.outputsFileText);
    }
    writeWhole(scratch.input(), setup.input);
}

// The inherited environment with PATH led by the stand-in's folder, then the case's entries,
// each replacing an inherited one of the same name.
std::vector<std::string> environmentFor(const Scratch& scratch, const Setup& setup) {
    const char* path = std::getenv("PATH");
    std::vector<std::string> entries;
    entries.push_back("PATH=" + scratch.bin().string() + ":" +
                      (path != nullptr ? path : "/usr/bin:/bin"));
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "PATH=", 5) != 0) {
            entries.emplace_back(*entry);
        }
    }
    for (const auto& extra : setup.environment) {
        std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(entries, [&](const std::string& e) { return e.starts_with(name); });
        entries.push_back(extra);
    }
    return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (auto& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            fail("cannot make a pipe");
        }
        read = ends[0];
        write = ends[1];
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    void closeRead() {
        if (read >= 0) {
            close(read);
            read = -1;
        }
    }
    void closeWrite() {
        if (write >= 0) {
            close(write);
            write = -1;
        }
    }
};

// In the child: only async-signal-safe calls until exec.
[[noreturn]] void execChild(const char* workDir, int input, Pipe& out, Pipe& err,
                            std::vector<char*>& argv, std::vector<char*>& envp) {
    setpgid(0, 0);
    if (dup2(input, STDIN_FILENO) < 0 || dup2(out.write, STDOUT_FILENO) < 0 ||
        dup2(err.write, STDERR_FILENO) < 0 || chdir(workDir) != 0) {
        _exit(126);
    }
    execvpe(argv[0], argv.data(), envp.data());
    const char message[] = "harness: cannot run the program\n";
    ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(127);
}

// Reads both pipes until both are closed, killing the child's process group once the deadline
// has passed.
void collect(pid_t child, Pipe& out, Pipe& err, int timeoutSeconds, Result& result) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    Pipe* pipes[2] = {&out, &err};
    std::string* texts[2] = {&result.out, &result.err};
    while (out.read >= 0 || err.read >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && !result.timedOut) {
            result.timedOut = true;
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            continue;
        }
        if (left.count() <= 0) {
            break;
        }
        pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            fail("poll");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                pipes[i]->closeRead();
            }
        }
    }
}

void reap(pid_t child, Result& result) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

void runChild(const Scratch& scratch, const Setup& setup, Result& result) {
    std::vector<std::string> words = setup.wrapper;
    words.push_back(setup.program.empty() ? leagueBinary() : setup.program);
    words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<std::string> environment = environmentFor(scratch, setup);
    std::vector<char*> argv = pointersTo(words);
    std::vector<char*> envp = pointersTo(environment);
    fs::path start = (scratch.work() / setup.startIn).lexically_normal();
    fs::create_directories(start);
    std::string workDir = start.string();

    int input = open(scratch.input().c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        fail("cannot open the keystrokes");
    }
    Pipe out;
    Pipe err;
    pid_t child = fork();
    if (child < 0) {
        close(input);
        fail("fork");
    }
    if (child == 0) {
        execChild(workDir.c_str(), input, out, err, argv, envp);
    }
    close(input);
    out.closeWrite();
    err.closeWrite();
    collect(child, out, err, setup.timeoutSeconds, result);
    reap(child, result);
}

}  // namespace

std::optional<std::string> Result::output(const std::string& name) const {
    auto found = outputs.find(name);
    if (found == outputs.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string leagueBinary() {
    return LEAGUE_BINARY;
}

Result run(const Setup& setup) {
    Scratch scratch;
    writeStandIn(scratch);
    writeWorkDir(scratch, setup);
    if (setup.prepare) {
        setup.prepare(scratch.work().string());
    }
    Result result;
    runChild(scratch, setup, result);
    result.outputfiles = kindOf(scratch.work() / "outputfiles");
    if (result.outputfiles == Folder::directory) {
        result.outputs = readFolder(scratch.work() / "outputfiles");
    }
    result.data = readFolder(scratch.work() / "data");
    return result;
}

}  // namespace harness
