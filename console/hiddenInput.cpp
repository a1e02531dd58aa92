// The terminal's hidden input, restored on every path and every signal.
#include "console/hiddenInput.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace console {
namespace {

// The terminal as it was before echo was turned off, for the signal handler to put back, and as
// it is while the input is hidden, for a stopped program that is continued.
termios savedTerminal;
termios quietTerminal;

constexpr int caughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// A signal that ends or stops the program while the input is hidden must not leave the
// terminal without echo: put it back, then let the signal do what it would have done. Only a
// stop (Ctrl-Z) comes back here, when the program is continued: the input is hidden again.
void restoreTerminalAndRaise(int signal) {
    int savedErrno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    struct sigaction fallback = {};
    struct sigaction handler = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, &handler);
    sigset_t pending;
    sigemptyset(&pending);
    sigaddset(&pending, signal);
    sigprocmask(SIG_UNBLOCK, &pending, nullptr);
    raise(signal);
    sigaction(signal, &handler, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &quietTerminal);
    errno = savedErrno;
}

}  // namespace

static_assert(sizeof caughtSignals / sizeof caughtSignals[0] == 5, "one slot per caught signal");

HiddenInput::HiddenInput() {
    if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
        return;
    }
    quietTerminal = savedTerminal;
    quietTerminal.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    catchSignals();
    std::fflush(stdout);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &quietTerminal) != 0) {
        releaseSignals();
        return;
    }
    active_ = true;
}

HiddenInput::~HiddenInput() {
    if (!active_) {
        return;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    releaseSignals();
    std::fputc('\n', stdout);
}

// A signal the program was told to ignore stays ignored.
void HiddenInput::catchSignals() {
    struct sigaction restore = {};
    restore.sa_handler = restoreTerminalAndRaise;
    // A stopped and continued program goes on reading the input it was reading.
    restore.sa_flags = SA_RESTART;
    sigemptyset(&restore.sa_mask);
    for (std::size_t i = 0; i < signalCount; ++i) {
        sigaction(caughtSignals[i], nullptr, &previous_[i]);
        caught_[i] = previous_[i].sa_handler != SIG_IGN &&
                     sigaction(caughtSignals[i], &restore, nullptr) == 0;
    }
}

void HiddenInput::releaseSignals() {
    for (std::size_t i = 0; i < signalCount; ++i) {
        if (caught_[i]) {
            sigaction(caughtSignals[i], &previous_[i], nullptr);
        }
    }
}

}  // namespace console
