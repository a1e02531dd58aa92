// The line utilities that the loaders and the consoles share: cleaning a typed line, and the
// console's input and screen helpers, one object for all of them.
#include "store/cleanScan.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "console/input.hpp"
#include "console/screen.hpp"

void cleanString(char* text) {
    std::size_t length = std::strlen(text);
    if (length > 1 && text[length - 1] == '\n') {
        text[length - 1] = '\0';
    }
}

namespace console {
namespace {

int exitCode = 0;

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
        c = std::getc(in);
    }
}

}  // namespace

Input readNumber(FILE* in, int* value) {
    int c = std::getc(in);
    while (isSpace(c)) {
        c = std::getc(in);
    }
    if (c == EOF) {
        return Input::end;
    }
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = std::getc(in);
    }
    if (!isDigit(c)) {
        discardLine(in, c);
        return Input::notNumber;
    }
    constexpr long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; isDigit(c); c = std::getc(in)) {
        magnitude = std::min(limit, magnitude * 10 + (c - '0'));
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
    int c = std::getc(in);
    if (c == EOF) {
        return false;
    }
    for (; c != EOF; c = std::getc(in)) {
        if (line.size() < limit) {
            line.push_back(static_cast<char>(c));
        }
        if (c == '\n') {
            break;
        }
    }
    return true;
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
    std::fprintf(stderr, "league: cannot write %s: %s\n", path, std::strerror(errno));
    exitCode = 1;
}

int exitStatus() {
    return exitCode;
}

}  // namespace console
