// A session's signals: a closed terminal (SIGHUP), SIGTERM, Ctrl-C (SIGINT) and Ctrl-\ (SIGQUIT)
// end the session as its leave choice would, so that nothing the user did is lost.
//
// Contract: while a SessionSignals lives, each of those signals ends the input
// (console::endInput) instead of the program: the menus leave as at the end of their input,
// every output is written, and the program then exits with 128 + the signal's number (the
// caller's part, through console::endingSignal). A signal the program was told to ignore stays
// ignored; the earlier handling comes back when the SessionSignals ends.
#pragma once

#include <cstddef>

#include "console/caughtSignals.hpp"

namespace console {

class SessionSignals {
  public:
    SessionSignals();
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;
    ~SessionSignals();

  private:
    static constexpr std::size_t signalCount = 4;

    CaughtSignals<signalCount> signals_;
};

}  // namespace console
