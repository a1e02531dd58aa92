// Signals handled by the program for a while.
//
// Contract: catchAll gives each of `signals` the handler, with interrupted calls restarted,
// except a signal that the program was told to ignore, which stays ignored; releaseAll gives
// each signal it caught its earlier action back.
#pragma once

#include <csignal>
#include <cstddef>

namespace console {

template <std::size_t N>
class CaughtSignals {
  public:
    void catchAll(const int (&signals)[N], void (*handler)(int)) {
        struct sigaction action = {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        signals_ = signals;
        for (std::size_t i = 0; i < N; ++i) {
            sigaction(signals[i], nullptr, &previous_[i]);
            caught_[i] =
                previous_[i].sa_handler != SIG_IGN && sigaction(signals[i], &action, nullptr) == 0;
        }
    }

    void releaseAll() {
        for (std::size_t i = 0; i < N; ++i) {
            if (caught_[i]) {
                sigaction(signals_[i], &previous_[i], nullptr);
                caught_[i] = false;
            }
        }
    }

  private:
    const int* signals_ = nullptr;
    struct sigaction previous_[N] = {};
    bool caught_[N] = {};
};

}  // namespace console
