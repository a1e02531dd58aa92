// The operator's editor, the question after it, the private folder and the signals of an edit.
// Every wait is a ppoll that lets the caught signals in, so that a signal that comes just before
// a wait ends it as surely as one that comes during it.
#include "admin/editor.hpp"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "season/fileSteps.hpp"

namespace admin {
namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t arrivedSignal = 0;
volatile sig_atomic_t editorRunning = 0;

// The mask that the waits let the caught signals in with.
sigset_t waitMask;

void onSignal(int signal, siginfo_t* info, void* /*context*/) {
    // Ctrl-C at the terminal reaches the editor too, which takes it as a key of its own.
    if (signal == SIGINT && editorRunning != 0 && info != nullptr && info->si_code == SI_KERNEL) {
        return;
    }
    if (arrivedSignal == 0) {
        arrivedSignal = signal;
    }
}

std::string editorCommand() {
    for (const char* name : {"VISUAL", "EDITOR"}) {
        const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): one thread
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "vi";
}

// Waits for `fd` to be ready for `events`, for at most `milliseconds` (-1: for ever), letting the
// caught signals in. 1 when ready, 0 on time out, -1 when a signal came or the wait failed.
int waitFor(int fd, short events, int milliseconds) {
    pollfd ready = {fd, events, 0};
    timespec limit = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    int found = ppoll(&ready, 1, milliseconds < 0 ? nullptr : &limit, &waitMask);
    return found < 0 ? -1 : found;
}

long long nowMilliseconds() {
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

constexpr long long graceMilliseconds = 5000;

// Waits until the editor `editor` (open as `pidfd`) ends: a signal that ends the edit is passed
// on to it, and it is killed when it has not ended within the grace that follows.
void waitForEditor(pid_t editor, int pidfd) {
    long long deadline = -1;
    for (;;) {
        int left =
            deadline < 0 ? -1 : static_cast<int>(std::max(0LL, deadline - nowMilliseconds()));
        int found = waitFor(pidfd, POLLIN, left);
        if (found > 0) {
            return;
        }
        if (found < 0 && errno != EINTR) {
            kill(editor, SIGKILL);
            return;
        }
        if (found == 0) {
            kill(editor, SIGKILL);
            deadline = nowMilliseconds() + graceMilliseconds;
        } else if (arrivedSignal != 0 && deadline < 0) {
            kill(editor, arrivedSignal);
            deadline = nowMilliseconds() + graceMilliseconds;
        }
    }
}

}  // namespace

EditSignals::EditSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : endingSignals) {
        sigaddset(&held, signal);
    }
    sigprocmask(SIG_BLOCK, &held, &previousMask_);
    waitMask = previousMask_;
    struct sigaction action = {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        sigaction(endingSignals[i], nullptr, &previous_[i]);
        caught_[i] = previous_[i].sa_handler != SIG_IGN &&
                     sigaction(endingSignals[i], &action, nullptr) == 0;
        if (caught_[i]) {
            sigdelset(&waitMask, endingSignals[i]);
        }
    }
}

EditSignals::~EditSignals() {
    // A signal held off until now is taken by the handler, and so kept in arrived().
    sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        if (caught_[i]) {
            sigaction(endingSignals[i], &previous_[i], nullptr);
        }
    }
}

int EditSignals::arrived() {
    return arrivedSignal;
}

EditorEnd runEditor(const std::string& file) {
    std::string command = "exec " + editorCommand() + " \"$1\"";
    pid_t editor = fork();
    if (editor < 0) {
        return {EditorEnd::cannotRun, 0, std::strerror(errno)};
    }
    if (editor == 0) {
        // The caught signals go back to their actions at the exec; the mask comes back here.
        sigprocmask(SIG_SETMASK, &waitMask, nullptr);
        execl("/bin/sh", "sh", "-c", command.c_str(), "sh", file.c_str(), nullptr);
        _exit(127);
    }
    // The call itself: Debian 12's <sys/pidfd.h> declares glibc's wrapper without C linkage.
    season::files::Fd pidfd(static_cast<int>(syscall(SYS_pidfd_open, editor, 0)));
    if (!pidfd.valid()) {
        int error = errno;
        kill(editor, SIGKILL);
        waitpid(editor, nullptr, 0);
        return {EditorEnd::cannotRun, 0, std::strerror(error)};
    }
    editorRunning = 1;
    waitForEditor(editor, pidfd.get());
    editorRunning = 0;
    int status = 0;
    while (waitpid(editor, &status, 0) < 0 && errno == EINTR) {
    }
    if (arrivedSignal != 0) {
        return {EditorEnd::stopped, arrivedSignal, ""};
    }
    if (WIFSIGNALED(status)) {
        return {EditorEnd::killed, WTERMSIG(status), ""};
    }
    int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    return {exitStatus == 0 ? EditorEnd::saved : EditorEnd::failed, exitStatus, ""};
}

bool askEditAgain(const std::string& question) {
    constexpr std::size_t kept = 16;
    for (;;) {
        std::fputs(question.c_str(), stderr);
        std::fflush(stderr);
        std::string answer;
        char c = 0;
        ssize_t got = 0;
        while (arrivedSignal == 0 && waitFor(STDIN_FILENO, POLLIN, -1) > 0 &&
               (got = read(STDIN_FILENO, &c, 1)) == 1 && c != '\n') {
            if (answer.size() < kept) {
                answer += c;
            }
        }
        bool ended = arrivedSignal != 0 || got != 1;
        // A terminal shows the answer and its line feed; an answer from elsewhere is not shown.
        if (ended || isatty(STDIN_FILENO) == 0) {
            std::fputc('\n', stderr);
        }
        std::string_view word = answer;
        while (!word.empty() && std::strchr(" \t\r", word.back()) != nullptr) {
            word.remove_suffix(1);
        }
        while (!word.empty() && std::strchr(" \t", word.front()) != nullptr) {
            word.remove_prefix(1);
        }
        if (arrivedSignal == 0 && (word == "e" || word == "a")) {
            return word == "e";
        }
        if (ended) {
            return false;
        }
    }
}

bool PrivateFolder::make(std::string& where) {
    const char* tmp = std::getenv("TMPDIR");  // NOLINT(concurrency-mt-unsafe): one thread
    where = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    std::string path = where + "/league-admin.XXXXXX";
    if (mkdtemp(path.data()) == nullptr) {
        return false;
    }
    path_ = path;
    return true;
}

PrivateFolder::~PrivateFolder() {
    if (path_.empty() || kept_) {
        return;
    }
    std::error_code error;
    std::filesystem::remove_all(path_, error);
    if (error) {
        std::fprintf(stderr, "league-admin: cannot remove %s: %s; remove it by hand\n",
                     path_.c_str(), error.message().c_str());
    }
}

}  // namespace admin
