// The terminal's hidden input: what is typed while a HiddenInput lives is not echoed.
//
// Contract: when standard input is no terminal, nothing changes. Otherwise the terminal's
// settings come back when the HiddenInput ends, and on every signal that ends or stops the
// program meanwhile (a stopped and continued program hides the input again); a line end is
// printed in place of the one that the user's Enter would have shown.
#pragma once

#include <csignal>
#include <cstddef>

namespace console {

class HiddenInput {
  public:
    HiddenInput();
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;
    ~HiddenInput();

  private:
    static constexpr std::size_t signalCount = 5;

    void catchSignals();
    void releaseSignals();

    struct sigaction previous_[signalCount] = {};
    bool caught_[signalCount] = {};
    bool active_ = false;
};

}  // namespace console
