// A session's signals end its input, not the program.
#include "console/sessionSignals.hpp"

#include "console/input.hpp"

namespace console {
namespace {

constexpr int endingSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

void endSession(int signal) {
    endInput(signal);
}

}  // namespace

// Restarted, whatever the program was doing (a write, a flush to the disk) goes on to its end;
// a read of the terminal that goes on finds the end of the input.
SessionSignals::SessionSignals() {
    signals_.catchAll(endingSignals, endSession);
}

SessionSignals::~SessionSignals() {
    signals_.releaseAll();
}

}  // namespace console
