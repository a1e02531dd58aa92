// The run's reports on standard error, the ones held for after the next clear, and the record of
// the tables the run could not read.
#include "console/reports.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "console/exitStatus.hpp"
#include "store/table/records.hpp"

namespace console {
namespace {

// The data files that could not be read, for the carry that follows the console: a journal
// replayed onto a table that the session never read would rest on nothing.
std::vector<std::string> unreadable;

void recordUnreadable(const char* path) try {
    if (std::find(unreadable.begin(), unreadable.end(), path) == unreadable.end()) {
        unreadable.emplace_back(path);
    }
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

// The reports waiting for the next clear, formatted when made, while errno still holds the
// reason. Six tables' reports take a few hundred bytes; one that does not fit is shown at once.
char heldReports[4096];
std::size_t heldLength = 0;

// Holds "league: cannot read PATH: REASON", or "league: TEXT" when `reason` is null, for the
// next clear. Formatted here, so that holding a report takes no memory.
void hold(const char* text, const char* reason) {
    std::size_t room = sizeof heldReports - heldLength;
    char* at = heldReports + heldLength;
    int length = reason != nullptr
                     ? std::snprintf(at, room, "league: cannot read %s: %s\n", text, reason)
                     : std::snprintf(at, room, "league: %s\n", text);
    if (length >= 0 && static_cast<std::size_t>(length) < room) {
        heldLength += static_cast<std::size_t>(length);
        return;
    }
    // What does not fit is shown now, after what is held.
    showHeldReports();
    if (reason != nullptr) {
        std::fprintf(stderr, "league: cannot read %s: %s\n", text, reason);
    } else {
        std::fprintf(stderr, "league: %s\n", text);
    }
}

}  // namespace

void reportUnreadable(const char* path) {
    const char* reason = std::strerror(errno);
    recordUnreadable(path);
    hold(path, reason);
}

void reportAfterClear(const std::string& text) {
    hold(text.c_str(), nullptr);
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
    failRun();
}

void reportFailure(const std::string& text) {
    // What was reported earlier comes first.
    showHeldReports();
    std::fprintf(stderr, "league: %s\n", text.c_str());
    failRun();
}

bool wasUnreadable(const char* path) {
    return std::find(unreadable.begin(), unreadable.end(), path) != unreadable.end();
}

}  // namespace console
