// The terminal's hidden input: what is typed while a HiddenInput lives is not echoed.
//
// Contract: when standard input is no terminal, nothing changes. Otherwise the terminal's
// settings come back when the HiddenInput ends, and on every signal that ends or stops the
// program meanwhile (a stopped and continued program hides the input again); a line end is
// printed in place of the one that the user's Enter would have shown. A HiddenInput made key by
// key hands each key to the program as it is typed, and its readLine edits and echoes the line
// itself, so that nothing typed after a line's end is ever echoed.
#pragma once

#include <cstddef>
#include <string>

#include "console/caughtSignals.hpp"

namespace console {

enum class Echo { off, on };

class HiddenInput {
  public:
    // Echo off; the terminal itself edits each line, as for a password.
    HiddenInput();
    // Echo off, and every key handed over as it is typed.
    struct KeyByKey {};
    explicit HiddenInput(KeyByKey /*keyByKey*/);
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;
    ~HiddenInput();

    // Reads one typed line from standard input as console::readLine does, keeping its first
    // `limit` bytes. Key by key on a terminal, the line is edited here as the terminal would
    // edit it (erase: its erase key, backspace or DEL; word erase; kill; end of input), and with
    // Echo::on its printable bytes are shown as the terminal's echo would show them. Whatever
    // follows the line's end stays in the input, unseen.
    bool readLine(std::string& line, std::size_t limit, Echo echo) const;

  private:
    static constexpr std::size_t signalCount = 5;

    void hide(bool keyByKey);

    CaughtSignals<signalCount> signals_;
    bool active_ = false;
    bool keyByKey_ = false;
};

}  // namespace console
