// Reading what the user types: menu choices, numbers and lines, and the end of the input that a
// signal brings.
#include "console/input.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "store/table/numbers.hpp"

namespace console {
namespace {

volatile std::sig_atomic_t endedBy = 0;

// The next character typed, or EOF once a signal has ended the input: what was typed ahead of
// the signal is not acted on.
int next(FILE* in) {
    return endedBy != 0 ? EOF : std::getc(in);
}

void discardLine(FILE* in, int c) {
    while (c != '\n' && c != EOF) {
        c = next(in);
    }
}

}  // namespace

Input readNumber(FILE* in, int* value) {
    int c = next(in);
    while (table::isBlank(c)) {
        c = next(in);
    }
    if (c == EOF) {
        return Input::end;
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = next(in);
    }
    if (!table::isDigit(c)) {
        discardLine(in, c);
        return Input::notNumber;
    }
    unsigned long long magnitude = 0;
    for (; table::isDigit(c); c = next(in)) {
        magnitude = table::withDigit(magnitude, static_cast<unsigned>(c - '0'));
    }
    if (endedBy != 0) {
        return Input::end;
    }
    // The character that ended the number is the one consumed after it.
    *value = table::nearest32Bits(negative, magnitude);
    return Input::ok;
}

bool readChoice(FILE* in, int leave, int* choice) {
    switch (readNumber(in, choice)) {
        case Input::ok:
            return true;
        case Input::end:
            *choice = leave;
            return true;
        case Input::notNumber:
            break;
    }
    return false;
}

bool readLine(FILE* in, std::string& line, std::size_t limit) {
    line.clear();
    int c = next(in);
    if (c == EOF) {
        return false;
    }
    for (; c != EOF; c = next(in)) {
        if (line.size() < limit) {
            line.push_back(static_cast<char>(c));
        }
        if (c == '\n') {
            break;
        }
    }
    if (endedBy != 0) {
        line.clear();
        return false;
    }
    return true;
}

void endInput(int signal) noexcept {
    int savedErrno = errno;
    if (endedBy == 0) {
        endedBy = signal;
    }
    int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null >= 0) {
        dup2(null, STDIN_FILENO);
        close(null);
    }
    errno = savedErrno;
}

int endingSignal() {
    return endedBy;
}

}  // namespace console
