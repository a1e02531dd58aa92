// Runs a program under one injected fault: a file size limit with SIGXFSZ ignored (a full disk),
// an address space limit, standard output closed, on /dev/full or a broken pipe, standard input
// closed or ending in a line of endless length, or SIGKILL at a random moment of a file write.
// Used as the harness's wrapper prefix; reports the child's peak memory and how long its write
// ran.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>

namespace {

struct Options {
    long long fileSize = -1;
    long long addressSpace = -1;
    const char* reportFile = nullptr;
    std::string_view stdoutFault;
    bool closeStdin = false;
    long long endlessLine = -1;
    const char* killDir = nullptr;
    std::string_view killPrefix;
    long killWithinMicros = 0;
    unsigned killSeed = 0;
    char** program = nullptr;
};

[[noreturn]] void usage() {
    std::fputs(
        "usage: faultLauncher [--fsize BYTES] [--as BYTES] [--report FILE] [--stdout "
        "closed|full|broken-pipe]\n"
        "                     [--stdin-closed] [--endless-line BYTES]\n"
        "                     [--kill-in DIR PREFIX MICROS SEED]\n"
        "                     -- PROGRAM [ARGS...]\n",
        stderr);
    std::exit(125);
}

long long number(const char* text) {
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0) {
        usage();
    }
    return value;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    int i = 1;
    auto value = [&]() -> const char* {
        if (i + 1 >= argc) {
            usage();
        }
        return argv[++i];
    };
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--") {
            options.program = argv + i + 1;
            break;
        }
        if (arg == "--fsize") {
            options.fileSize = number(value());
        } else if (arg == "--as") {
            options.addressSpace = number(value());
        } else if (arg == "--report") {
            options.reportFile = value();
        } else if (arg == "--stdout") {
            options.stdoutFault = value();
        } else if (arg == "--stdin-closed") {
            options.closeStdin = true;
        } else if (arg == "--endless-line") {
            options.endlessLine = number(value());
        } else if (arg == "--kill-in") {
            options.killDir = value();
            options.killPrefix = value();
            options.killWithinMicros = static_cast<long>(number(value()));
            options.killSeed = static_cast<unsigned>(number(value()));
        } else {
            usage();
        }
    }
    if (options.program == nullptr || options.program[0] == nullptr) {
        usage();
    }
    return options;
}

void limit(int resource, long long bytes) {
    rlimit value{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (setrlimit(resource, &value) != 0) {
        std::perror("faultLauncher: setrlimit");
        _exit(125);
    }
}

void breakStdout(std::string_view fault) {
    if (fault == "closed") {
        close(STDOUT_FILENO);
    } else if (fault == "broken-pipe") {
        // A pipe whose reader is gone, as `league | head` leaves it, with SIGPIPE at its
        // default as a shell would start the program.
        int ends[2];
        if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) {
            std::perror("faultLauncher: pipe");
            _exit(125);
        }
        close(ends[0]);
        close(ends[1]);
        signal(SIGPIPE, SIG_DFL);
    } else if (fault == "full") {
        int fd = open("/dev/full", O_WRONLY);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) {
            std::perror("faultLauncher: /dev/full");
            _exit(125);
        }
        close(fd);
    }
}

// Copies the launcher's standard input to `out`, then `bytes` bytes of one letter with no line
// feed among them, then ends: a typed line far longer than anything a program should keep.
[[noreturn]] void feedEndlessLine(int out, long long bytes) {
    signal(SIGPIPE, SIG_IGN);
    char block[1 << 16];
    ssize_t n;
    while ((n = read(STDIN_FILENO, block, sizeof block)) > 0) {
        if (write(out, block, static_cast<std::size_t>(n)) != n) {
            _exit(0);
        }
    }
    std::memset(block, 'n', sizeof block);
    while (bytes > 0) {
        auto size = static_cast<std::size_t>(std::min<long long>(bytes, sizeof block));
        ssize_t written = write(out, block, size);
        if (written <= 0) {
            _exit(0);
        }
        bytes -= written;
    }
    _exit(0);
}

// The feeder's process, started before the child, and the reading end of its pipe.
struct Feeder {
    pid_t pid = -1;
    int input = -1;
};

Feeder startFeeder(long long bytes) {
    int ends[2];
    if (pipe(ends) != 0) {
        std::perror("faultLauncher: pipe");
        _exit(125);
    }
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("faultLauncher: fork");
        _exit(125);
    }
    if (pid == 0) {
        close(ends[0]);
        feedEndlessLine(ends[1], bytes);
    }
    close(ends[1]);
    return {pid, ends[0]};
}

[[noreturn]] void execChild(const Options& options, const Feeder& feeder) {
    if (options.fileSize >= 0) {
        signal(SIGXFSZ, SIG_IGN);
        limit(RLIMIT_FSIZE, options.fileSize);
    }
    if (options.addressSpace >= 0) {
        limit(RLIMIT_AS, options.addressSpace);
    }
    breakStdout(options.stdoutFault);
    if (options.closeStdin) {
        close(STDIN_FILENO);
    }
    if (feeder.input >= 0 && (dup2(feeder.input, STDIN_FILENO) < 0 || close(feeder.input) != 0)) {
        std::perror("faultLauncher: dup2");
        _exit(125);
    }
    execvp(options.program[0], options.program);
    std::perror("faultLauncher: exec");
    _exit(127);
}

bool hasEntry(const char* dir, std::string_view prefix) {
    DIR* listing = opendir(dir);
    if (listing == nullptr) {
        return false;
    }
    bool found = false;
    while (dirent* entry = readdir(listing)) {
        if (std::string_view(entry->d_name).starts_with(prefix)) {
            found = true;
            break;
        }
    }
    closedir(listing);
    return found;
}

// Names made in the kill folder, watched from before the child starts: a temporary file that
// lives for less than one look at the folder would go unseen on a busy machine.
class Watch {
  public:
    explicit Watch(const char* dir) : fd_(inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (fd_ >= 0 && inotify_add_watch(fd_, dir, IN_CREATE | IN_MOVED_TO) < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;
    ~Watch() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }

    // Whether a name beginning with `prefix` was made since the last call.
    bool saw(std::string_view prefix) const {
        alignas(inotify_event) char buffer[4096];
        bool seen = false;
        for (ssize_t n; fd_ >= 0 && (n = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (std::size_t at = 0; at < static_cast<std::size_t>(n);) {
                inotify_event event{};
                std::memcpy(&event, buffer + at, sizeof event);
                std::string_view name(buffer + at + sizeof event, event.len);
                seen = seen || (event.len > 0 && name.starts_with(prefix));
                at += sizeof event + event.len;
            }
        }
        return seen;
    }

  private:
    int fd_;
};

struct Report {
    long peakKiB = 0;
    long writeMicros = -1;
    bool killed = false;
};

using Clock = std::chrono::steady_clock;

// Waits for the temporary file of the write to appear, then kills the child somewhere within
// the next `killWithinMicros`, so that most kills land while the file is being written. A
// window larger than the write lets the child finish: that is how the write is timed.
Clock::time_point killDuringWrite(pid_t child, const Options& options, Watch& made) {
    int status = 0;
    while (!made.saw(options.killPrefix) && !hasEntry(options.killDir, options.killPrefix)) {
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fputs("faultLauncher: the child ended before its write began\n", stderr);
            _exit(124);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    Clock::time_point began = Clock::now();
    std::mt19937 random(options.killSeed);
    Clock::time_point deadline =
        began + std::chrono::microseconds(
                    std::uniform_int_distribution<long>(0, options.killWithinMicros)(random));
    while (Clock::now() < deadline) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == child) {
            return began;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    kill(child, SIGKILL);
    return began;
}

void writeReport(const char* path, const Report& report) {
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        return;
    }
    std::fprintf(out, "peakKiB %ld\nwriteMicros %ld\nkilled %d\n", report.peakKiB,
                 report.writeMicros, report.killed ? 1 : 0);
    std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
    Options options = parseOptions(argc, argv);
    Feeder feeder;
    if (options.endlessLine >= 0) {
        feeder = startFeeder(options.endlessLine);
    }
    Watch made(options.killDir != nullptr ? options.killDir : ".");
    pid_t child = fork();
    if (child < 0) {
        std::perror("faultLauncher: fork");
        return 125;
    }
    if (child == 0) {
        execChild(options, feeder);
    }
    if (feeder.input >= 0) {
        close(feeder.input);
    }
    Report report;
    Clock::time_point writeBegan{};
    if (options.killDir != nullptr) {
        writeBegan = killDuringWrite(child, options, made);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::perror("faultLauncher: wait");
            return 125;
        }
    }
    if (options.killDir != nullptr) {
        report.writeMicros = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - writeBegan)
                .count());
    }
    if (feeder.pid > 0) {
        kill(feeder.pid, SIGKILL);
        waitpid(feeder.pid, nullptr, 0);
    }
    report.peakKiB = usage.ru_maxrss;
    report.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (options.reportFile != nullptr) {
        writeReport(options.reportFile, report);
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}
