// The line utilities that the loaders and the consoles share: cleaning a typed line, and the
// console's input and screen helpers, one object for all of them.
#include "store/cleanScan.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "console/input.hpp"
#include "console/screen.hpp"
#include "store/table/records.hpp"

void cleanString(char* text) {
    std::size_t length = std::strlen(text);
    if (length > 1 && text[length - 1] == '\n') {
        text[length - 1] = '\0';
    }
}

namespace console {
namespace {

int exitCode = 0;
volatile std::sig_atomic_t endedBy = 0;

// The files the run reported, for the carry that follows the console: the data files that could
// not be read, and each output file with whether its last write got there whole.
struct Output {
    std::string path;
    bool whole;
};
std::vector<std::string> unreadable;
std::vector<Output> outputs;

void noteOutput(const char* path, bool whole) try {
    for (Output& output : outputs) {
        if (output.path == path) {
            output.whole = whole;
            return;
        }
    }
    outputs.push_back({path, whole});
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

void noteUnreadable(const char* path) try {
    if (std::find(unreadable.begin(), unreadable.end(), path) == unreadable.end()) {
        unreadable.emplace_back(path);
    }
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

const Output* outputAt(const char* path) {
    for (const Output& output : outputs) {
        if (output.path == path) {
            return &output;
        }
    }
    return nullptr;
}

// The next character typed, or EOF once a signal has ended the input: what was typed ahead of
// the signal is not acted on.
int next(FILE* in) {
    return endedBy != 0 ? EOF : std::getc(in);
}

// The reports waiting for the next clear, formatted when made, while errno still holds the
// reason. Six tables' reports take a few hundred bytes; one that does not fit is shown at once.
char heldReports[4096];
std::size_t heldLength = 0;

bool isSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

void discardLine(FILE* in, int c) {
    while (c != '\n' && c != EOF) {
        c = next(in);
    }
}

}  // namespace

Input readNumber(FILE* in, int* value) {
    int c = next(in);
    while (isSpace(c)) {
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
    if (!isDigit(c)) {
        discardLine(in, c);
        return Input::notNumber;
    }
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; isDigit(c); c = next(in)) {
        magnitude = std::min(limit, magnitude * 10 + (c - '0'));
    }
    if (endedBy != 0) {
        return Input::end;
    }
    // The character that ended the number is the one consumed after it.
    long long number = negative ? -magnitude : std::min(magnitude, limit - 1);
    *value = static_cast<int>(number);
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

void clearScreen() {
    std::fflush(stdout);
    // Nothing depends on whether the terminal could be cleared.
    int status = std::system("clear");  // NOLINT(cert-env33-c): a fixed command, no input in it
    static_cast<void>(status);
    showHeldReports();
}

void reportUnreadable(const char* path) {
    static constexpr char report[] = "league: cannot read %s: %s\n";
    const char* reason = std::strerror(errno);
    noteUnreadable(path);
    std::size_t room = sizeof heldReports - heldLength;
    int length = std::snprintf(heldReports + heldLength, room, report, path, reason);
    if (length >= 0 && static_cast<std::size_t>(length) < room) {
        heldLength += static_cast<std::size_t>(length);
        return;
    }
    showHeldReports();
    std::fprintf(stderr, report, path, reason);
}

void showHeldReports() {
    if (heldLength == 0) {
        return;
    }
    std::fflush(stdout);
    std::fwrite(heldReports, 1, heldLength, stderr);
    heldLength = 0;
}

void reportUnwritable(const char* path) {
    const char* reason = std::strerror(errno);
    // What was reported earlier comes first.
    showHeldReports();
    std::fprintf(stderr, "league: cannot write %s: %s\n", path, reason);
    exitCode = 1;
    noteOutput(path, false);
}

void reportWritten(const char* path) {
    noteOutput(path, true);
}

void reportFailure(const std::string& text) {
    // What was reported earlier comes first.
    showHeldReports();
    std::fprintf(stderr, "league: %s\n", text.c_str());
    exitCode = 1;
}

bool wasWritten(const char* path) {
    const Output* output = outputAt(path);
    return output != nullptr && output->whole;
}

bool wasUnreadable(const char* path) {
    return std::find(unreadable.begin(), unreadable.end(), path) != unreadable.end();
}

bool wasUnwritable(const char* path) {
    const Output* output = outputAt(path);
    return output != nullptr && !output->whole;
}

int exitStatus() {
    return exitCode;
}

}  // namespace console
