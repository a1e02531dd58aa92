// Sign-in: one attempt, then the console of the signed-in user's role.
#include "entry/login.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "cronista/cronistaMenu.hpp"
#include "participant/participantMenu.hpp"
#include "store/cleanScan.hpp"
#include "store/tableFile.hpp"
#include "store/usersLoad.hpp"

namespace {

constexpr const char* usersPath = "data/Usuarios.txt";

// One typed answer. A missing answer, or one holding a NUL byte, can match no stored text.
struct Answer {
    std::string text;
    bool comparable = false;
};

Answer readAnswer() {
    Answer answer;
    if (!console::readLine(stdin, answer.text)) {
        return answer;
    }
    if (answer.text.find('\0') != std::string::npos) {
        return answer;
    }
    cleanString(answer.text.data());
    answer.text.resize(std::strlen(answer.text.c_str()));
    answer.comparable = true;
    return answer;
}

template <std::size_t N>
std::string_view field(const char (&text)[N]) {
    return {text, strnlen(text, N)};
}

bool matches(const Answer& answer, std::string_view stored) {
    return answer.comparable && answer.text == stored;
}

// The terminal as it was before echo was turned off, for the signal handler to put back, and as
// it is while the password is typed, for a stopped program that is continued.
termios savedTerminal;
termios quietTerminal;

constexpr int caughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// A signal that ends or stops the program while the password is hidden must not leave the
// terminal without echo: put it back, then let the signal do what it would have done. Only a
// stop (Ctrl-Z) comes back here, when the program is continued: the password is hidden again.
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

// While it lives, a terminal on standard input does not echo what is typed; a line end is
// printed in place of the one the user's Enter would have shown.
class HiddenInput {
  public:
    HiddenInput() {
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
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

    ~HiddenInput() {
        if (!active_) {
            return;
        }
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        releaseSignals();
        std::fputc('\n', stdout);
    }

  private:
    static constexpr std::size_t signalCount = sizeof caughtSignals / sizeof caughtSignals[0];

    // A signal the program was told to ignore stays ignored.
    void catchSignals() {
        struct sigaction restore = {};
        restore.sa_handler = restoreTerminalAndRaise;
        // A stopped and continued program goes on reading the password it was reading.
        restore.sa_flags = SA_RESTART;
        sigemptyset(&restore.sa_mask);
        for (std::size_t i = 0; i < signalCount; ++i) {
            sigaction(caughtSignals[i], nullptr, &previous_[i]);
            caught_[i] = previous_[i].sa_handler != SIG_IGN &&
                         sigaction(caughtSignals[i], &restore, nullptr) == 0;
        }
    }

    void releaseSignals() {
        for (std::size_t i = 0; i < signalCount; ++i) {
            if (caught_[i]) {
                sigaction(caughtSignals[i], &previous_[i], nullptr);
            }
        }
    }

    struct sigaction previous_[signalCount] = {};
    bool caught_[signalCount] = {};
    bool active_ = false;
};

Answer readPassword() {
    HiddenInput hidden;
    return readAnswer();
}

// The first user, in table order, whose username and password both equal the answers.
const User* findUser(const User* users, const Answer& username, const Answer& password) {
    for (int i = 0; i < usercount; ++i) {
        if (matches(username, field(users[i].username)) &&
            matches(password, field(users[i].password))) {
            return &users[i];
        }
    }
    return nullptr;
}

void enterConsole(const User& user) {
    std::string_view role = field(user.role);
    if (role == "participante") {
        participantMenu(user);
    } else if (role == "cronista") {
        cronistaMenu(user);
    }
}

}  // namespace

// Memory that runs out ends the program as the store's tables do, once the terminal is as it was.
void login() try {
    // A reader of the output that goes away (league | head) must not cost the visit what it
    // changed: output that cannot be written is dropped, and the consoles go on to their end.
    std::signal(SIGPIPE, SIG_IGN);
    table::Array<User> users;
    if (loadUsers(usersPath, users.address()) != 0) {
        console::reportUnreadable(usersPath);
        usercount = 0;
    }
    console::clearScreen();
    std::fputs("Username:\n", stdout);
    Answer username = readAnswer();
    std::fputs("\nPassword:", stdout);
    Answer password = readPassword();
    const User* match = findUser(users.get(), username, password);
    if (match == nullptr) {
        std::fputs("Invalid username or password\n", stdout);
        return;
    }
    enterConsole(*match);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}
