// A session's signals end its input, not the program.
#include "console/sessionSignals.hpp"

#include "console/input.hpp"

namespace console {
namespace {

constexpr int endingSignals[] = {SIGHUP, SIGTERM, SIGINT};

void endSession(int signal) {
    endInput(signal);
}

}  // namespace

static_assert(sizeof endingSignals / sizeof endingSignals[0] == 3, "one slot per signal");

SessionSignals::SessionSignals() {
    struct sigaction ending = {};
    ending.sa_handler = endSession;
    // Whatever the program was doing (a write, a flush to the disk) goes on to its end; a read
    // of the terminal that goes on finds the end of the input.
    ending.sa_flags = SA_RESTART;
    sigemptyset(&ending.sa_mask);
    for (std::size_t i = 0; i < signalCount; ++i) {
        sigaction(endingSignals[i], nullptr, &previous_[i]);
        caught_[i] = previous_[i].sa_handler != SIG_IGN &&
                     sigaction(endingSignals[i], &ending, nullptr) == 0;
    }
}

SessionSignals::~SessionSignals() {
    for (std::size_t i = 0; i < signalCount; ++i) {
        if (caught_[i]) {
            sigaction(endingSignals[i], &previous_[i], nullptr);
        }
    }
}

}  // namespace console
