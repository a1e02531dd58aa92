// Runs the built league in a scratch directory through fork and exec, both output pipes polled
// so that neither can fill up and stall the program.
#include "harness.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
#include <thread>

namespace harness {
namespace {

namespace fs = std::filesystem;

// The text comes from errno, so a caller must get here straight after the failing call, before
// another library call can change it.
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
    // A failed open, a failed write and a failed flush all show here. Left to the destructor, an
    // error on the last buffered bytes would pass unseen.
    if (!out.flush()) {
        fail("cannot write " + path.string());
    }
}

// With the error overload a missing or unreadable folder gives an end iterator, so the result is
// an empty map and not an exception.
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

// Links are not followed: a symbolic link, like anything else that is neither a directory nor a
// regular file, counts as missing.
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
        // mkdtemp writes the chosen name over the X's, so it needs a string of its own to modify.
        std::string pattern = (fs::temp_directory_path() / "league-e2e-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            fail("cannot make a scratch directory");
        }
        root_ = pattern;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    // Gives each directory its owner permissions back just before the iterator descends into it,
    // since one without them could be neither listed nor emptied. Links are skipped, because
    // changing permissions through one would reach a folder outside the tree. Errors land in
    // `error`, as a destructor must not throw.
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

// The marker sits between single quotes in the script, line end included, so it must not contain a
// single quote itself. Passing it through '%s' keeps printf from reading it as a format.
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
        // The '=' stays part of the name, so "PROBE=7" removes an inherited "PROBE=1" but leaves
        // "PROBES=1" alone.
        std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(entries, [&](const std::string& e) { return e.starts_with(name); });
        entries.push_back(extra);
    }
    return entries;
}

// The pointers borrow from `words`, which must stay alive and unchanged until exec. The closing
// null is how exec finds the end of the list.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (auto& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Owns both ends; -1 marks a closed one, so closing twice does nothing and poll skips it.
struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int ends[2];
        // Close-on-exec keeps the pipe ends out of the program, which receives only the dup2
        // copies, as these do not inherit the flag. A program holding the write end of its own
        // input would never see that input end.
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
    // The child leads a process group of its own, so that kill(-child) also reaches the processes
    // it starts.
    setpgid(0, 0);
    if (dup2(input, STDIN_FILENO) < 0 || dup2(out.write, STDOUT_FILENO) < 0 ||
        dup2(err.write, STDERR_FILENO) < 0 || chdir(workDir) != 0) {
        // _exit skips the exit handlers and stdio buffers copied from the parent. Status 126 means
        // the redirection or the folder change failed, 127 below that the program could not be
        // run.
        _exit(126);
    }
    // Returns only on failure. A bare name in argv[0] is looked up along the harness's own PATH,
    // not the one in `envp`.
    execvpe(argv[0], argv.data(), envp.data());
    const char message[] = "harness: cannot run the program\n";
    ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(127);
}

void reap(pid_t child, Result& result) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    // Just one of the two fields is set and the other keeps its default: a killed run has signal 9
    // and exitStatus -1, while `exit 3` gives exitStatus 3 and signal 0.
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

// What the program left in the league folder.
void collectFiles(const Scratch& scratch, Result& result) {
    result.outputfiles = kindOf(scratch.work() / "outputfiles");
    if (result.outputfiles == Folder::directory) {
        result.outputs = readFolder(scratch.work() / "outputfiles");
    }
    result.data = readFolder(scratch.work() / "data");
    std::error_code error;
    // The temporary directory may itself be reached through a link; canonical resolves it, as
    // getcwd does. On an error the name is empty.
    result.folder = fs::canonical(scratch.work(), error).string();
}

}  // namespace

// A started program: its pid, both output pipes, and its input (a pipe to write keys into, or a
// file it was given whole).
struct Running::State {
    // Borrowed from the League, which must outlive the run because finish() reads the folder
    // through it.
    const Scratch* scratch = nullptr;
    pid_t child = -1;
    Pipe out;
    Pipe err;
    // Null when standard input is a file; then nothing is fed and waitingForInput() is always
    // false.
    std::unique_ptr<Pipe> in;
    // Keys typed but not yet accepted by the pipe.
    std::string pending;
    int timeoutSeconds = 20;
    // Set once the child has been waited for. From then on its pid may belong to another process,
    // so the destructor must not kill it.
    bool reaped = false;
    Result result;

    // Reads the output pipes and feeds the input until `done` holds or both output pipes are
    // closed, killing the program's process group once `deadline` has passed.
    template <class Done>
    void pump(std::chrono::steady_clock::time_point deadline, bool killAtDeadline, Done done) {
        while ((out.read >= 0 || err.read >= 0) && !done()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // Also keeps a negative timeout from poll, which would take it as no limit at all.
            if (left.count() <= 0) {
                if (!killAtDeadline || result.timedOut) {
                    return;
                }
                result.timedOut = true;
                // The group kill fails if the child has not reached setpgid yet, and the second
                // kill covers that moment.
                kill(-child, SIGKILL);
                kill(child, SIGKILL);
                // After the kill, up to five more seconds go to reading what is left in the pipes.
                // A process that moved to another group could hold them open, so the second expiry
                // returns whatever the state.
                deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                continue;
            }
            // poll ignores negative descriptors, so closed pipes drop out. The input is watched
            // only while keys are pending: an empty pipe is always writable, and poll would return
            // at once on every turn.
            pollfd fds[3] = {{out.read, POLLIN, 0},
                             {err.read, POLLIN, 0},
                             {in && !pending.empty() ? in->write : -1, POLLOUT, 0}};
            if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) {
                fail("poll");
            }
            drain(fds);
            feed(fds[2]);
        }
    }

    void drain(const pollfd (&fds)[3]) {
        Pipe* pipes[2] = {&out, &err};
        std::string* texts[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: a hangup may come alone, and only the
            // read returning 0 closes the pipe and lets pump end. One read per event is the limit,
            // because these pipes block when empty.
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

    // A program that stopped reading must not stall the harness: the write end is non-blocking,
    // and keys it no longer takes are dropped with the pipe.
    void feed(const pollfd& fd) {
        if (fd.fd < 0 || fd.revents == 0) {
            return;
        }
        // The harness holds the read end as well, so even after the program has gone a write meets
        // a full pipe (EAGAIN) and does not raise SIGPIPE. A partial write leaves the remainder in
        // `pending`.
        ssize_t sent = ::write(in->write, pending.data(), pending.size());
        if (sent > 0) {
            pending.erase(0, static_cast<std::size_t>(sent));
        } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
            pending.clear();
            in->closeWrite();
        }
    }

    // Whether every key typed is in the program's hands and it is blocked reading for more.
    bool waitingForInput() const {
        int unread = 0;
        // Bytes still in the pipe mean that the program has yet to read them, even if it is
        // blocked at this instant.
        if (!in || !pending.empty() || ioctl(in->read, FIONREAD, &unread) != 0 || unread != 0) {
            return false;
        }
        return blockedIn(SYS_read, "0x0");
    }

    // Whether the program waits in the system call `number` on the descriptor `fd` (as
    // /proc/PID/syscall shows it).
    bool blockedIn(long number, const std::string& fd) const {
        std::ifstream syscall("/proc/" + std::to_string(child) + "/syscall");
        long found = -1;
        std::string first;
        // For a process that is not blocked the kernel writes "running", and the failed extraction
        // sets `found` to 0, which is SYS_read on x86-64. `first` stays empty then, so comparing
        // the descriptor too is what rules this out.
        syscall >> found >> first;
        return found == number && first == fd;
    }

    // Feeds what is left of the input and closes it, then reads until the program ends.
    void finish() {
        if (reaped) {
            return;
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        // Both pumps share one deadline, so the timeout covers feeding and reading together. The
        // write end must be closed before the second pump, or a program reading to the end of its
        // input would never finish.
        if (in) {
            pump(deadline, true, [this] { return pending.empty(); });
            in->closeWrite();
        }
        pump(deadline, true, [] { return false; });
        // Waiting comes after the output is drained, since a program blocked on a full pipe could
        // not end. The files are collected last, when it can no longer change them.
        reap(child, result);
        reaped = true;
        collectFiles(*scratch, result);
    }
};

namespace {

// Forks and execs the program in the scratch league; its standard input is `input`.
std::unique_ptr<Running::State> startChild(const Scratch& scratch, const Setup& setup, int input,
                                           std::unique_ptr<Pipe> keys) {
    // With the wrapper {"/bin/sh", "-c", script} the program's path becomes $0 in the script and
    // the arguments $1 onwards.
    std::vector<std::string> words = setup.wrapper;
    words.push_back(setup.program.empty() ? leagueBinary() : setup.program);
    words.insert(words.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<std::string> environment = environmentFor(scratch, setup);
    // Everything that allocates is built before the fork, because the child may not use the heap
    // safely before exec.
    std::vector<char*> argv = pointersTo(words);
    std::vector<char*> envp = pointersTo(environment);
    // The ".." is resolved as text: "../elsewhere" becomes a folder beside league/ in the scratch
    // directory.
    fs::path start = (scratch.work() / setup.startIn).lexically_normal();
    fs::create_directories(start);
    std::string workDir = start.string();

    auto state = std::make_unique<Running::State>();
    state->scratch = &scratch;
    state->timeoutSeconds = setup.timeoutSeconds;
    pid_t child = fork();
    if (child < 0) {
        fail("fork");
    }
    if (child == 0) {
        execChild(workDir.c_str(), input, state->out, state->err, argv, envp);
    }
    state->child = child;
    // While the harness held a write end of its own, reading would never report the end of the
    // output.
    state->out.closeWrite();
    state->err.closeWrite();
    if (keys) {
        // The read end stays open here too, to tell how much of the input is still unread.
        fcntl(keys->write, F_SETFL, fcntl(keys->write, F_GETFL) | O_NONBLOCK);
        // Setup's input is only queued here; the next call that feeds the pipe sends it.
        state->in = std::move(keys);
        state->pending = setup.input;
    }
    return state;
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

Running::Running(std::unique_ptr<State> state) : state_(std::move(state)) {}
Running::Running(Running&&) noexcept = default;
Running& Running::operator=(Running&&) noexcept = default;

Running::~Running() {
    // `state_` is null after a move. The wait that follows the kill keeps a dead child from
    // staying behind as a zombie.
    if (state_ && !state_->reaped) {
        kill(-state_->child, SIGKILL);
        kill(state_->child, SIGKILL);
        int status = 0;
        while (waitpid(state_->child, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

pid_t Running::pid() const {
    return state_->child;
}

void Running::type(const std::string& keys) {
    // Returns when the pipe has accepted the keys, which may be before the program reads them.
    // Past the timeout nothing is killed, and the remaining keys stay pending for later calls.
    state_->pending += keys;
    state_->pump(std::chrono::steady_clock::now() + std::chrono::seconds(state_->timeoutSeconds),
                 false, [this] { return state_->pending.empty(); });
}

bool Running::waitForInput(int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Seen twice in a row, so that a read that was about to return is not taken for a wait.
    int seen = 0;
    auto waiting = [&] {
        seen = state_->waitingForInput() ? seen + 1 : 0;
        return seen >= 2;
    };
    while (std::chrono::steady_clock::now() < deadline && !waiting()) {
        if (state_->out.read < 0 && state_->err.read < 0) {
            return false;
        }
        // Separates two looks by about 5 ms and keeps the output drained meanwhile, so that the
        // program can get as far as its next read.
        state_->pump(std::chrono::steady_clock::now() + std::chrono::milliseconds(5), false,
                     [] { return false; });
    }
    return seen >= 2;
}

bool Running::waitForFullOutput(int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int seen = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // Fed directly with an event made up as ready, because pump would also drain the output
        // and the pipe would never fill.
        if (state_->in && !state_->pending.empty()) {
            state_->feed({state_->in->write, POLLOUT, POLLOUT});
        }
        seen = state_->blockedIn(SYS_write, "0x1") ? seen + 1 : 0;
        if (seen >= 2) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

const std::string& Running::out() const {
    return state_->result.out;
}

const std::string& Running::err() const {
    return state_->result.err;
}

void Running::signal(int signal) {
    kill(state_->child, signal);
}

// Gives a copy; a second call returns the same result without waiting again.
Result Running::finish() {
    state_->finish();
    return state_->result;
}

struct League::Tree {
    Scratch scratch;
};

// `prepare` runs last so that it can change what was written. If a step throws, `tree_` already
// exists and its destructor removes the scratch directory.
League::League(const Setup& setup) : tree_(std::make_unique<Tree>()) {
    writeStandIn(tree_->scratch);
    writeWorkDir(tree_->scratch, setup);
    if (setup.prepare) {
        setup.prepare(tree_->scratch.work().string());
    }
}

League::~League() = default;

std::string League::path() const {
    return tree_->scratch.work().string();
}

Result League::run(const Setup& setup) {
    // Written beside the league folder, not in it, so the program's own files stay apart from it.
    // Each run overwrites it.
    writeWhole(tree_->scratch.input(), setup.input);
    int input = open(tree_->scratch.input().c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) {
        fail("cannot open the keystrokes");
    }
    std::unique_ptr<Running::State> state;
    try {
        state = startChild(tree_->scratch, setup, input, nullptr);
    } catch (...) {
        close(input);
        throw;
    }
    close(input);
    // From here the Running owns the child, so an exception out of finish() still kills it.
    Running running(std::move(state));
    return running.finish();
}

Running League::start(const Setup& setup) {
    auto keys = std::make_unique<Pipe>();
    // Taken before the move: arguments are evaluated in no fixed order, and `keys` could already
    // be empty when read there.
    int input = keys->read;
    return Running(startChild(tree_->scratch, setup, input, std::move(keys)));
}

Result run(const Setup& setup) {
    League league(setup);
    return league.run(setup);
}

}  // namespace harness
