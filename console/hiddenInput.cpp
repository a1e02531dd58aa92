// The terminal's hidden input, restored on every path and every signal.
#include "console/hiddenInput.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string_view>

#include "console/input.hpp"
#include "store/table/utf8.hpp"

namespace console {
namespace {

// The terminal as it was before echo was turned off, for the signal handler to put back, and as
// it is while the input is hidden, for a stopped program that is continued.
termios savedTerminal;
termios quietTerminal;

constexpr int caughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

// A signal that ends or stops the program while the input is hidden must not leave the
// terminal without echo: put it back, then let the signal do what it would have done. Only a
// stop (Ctrl-Z) comes back here, when the program is continued: the input is hidden again.
void restoreTerminalAndRaise(int signal) {
    int savedErrno = errno;
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    struct sigaction fallback = {};
    struct sigaction handler = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, &handler);
    sigset_t pending;
    sigemptyset(&pending);
    sigaddset(&pending, signal);
    sigprocmask(SIG_UNBLOCK, &pending, nullptr);
    raise(signal);
    sigaction(signal, &handler, nullptr);
    tcsetattr(STDIN_FILENO, TCSANOW, &quietTerminal);
    errno = savedErrno;
}

// A terminal never holds a longer line: its own line editing drops the bytes that follow.
constexpr std::size_t terminalLine = 4095;

bool isKey(cc_t key, int c) {
    return key != _POSIX_VDISABLE && c == key;
}

bool isPrintable(unsigned char byte) {
    return !table::isControl(byte);
}

// A word, for the word erase key, is a run of letters, digits and underscores, as Linux has it.
bool isWordByte(unsigned char byte) {
    unsigned char letter = byte | 0x20U;
    return (byte >= '0' && byte <= '9') || (letter >= 'a' && letter <= 'z') || byte == '_';
}

// Shows typed text where the terminal's echo would have: on the terminal that is read.
void show(const char* text, std::size_t size) {
    if (write(STDIN_FILENO, text, size) != static_cast<ssize_t>(size)) {
        std::fwrite(text, 1, size, stdout);
        std::fflush(stdout);
    }
}

enum class Ending { lineFeed, endOfInput };

// One line typed key by key and edited as the terminal, with the user's settings `terminal`,
// edits a line in its canonical mode: erase and word erase take back one character or word,
// kill the whole line, end of input hands on what was typed (which can no longer be taken back)
// or, on an empty line, ends the input. A UTF-8 terminal erases a whole character.
class LineEditor {
  public:
    LineEditor(const termios& terminal, Echo echo)
        : keys_(terminal.c_cc),
          editing_((terminal.c_lflag & ICANON) != 0),
          wordErase_((terminal.c_lflag & IEXTEN) != 0),
          utf8_((terminal.c_iflag & IUTF8) != 0),
          echo_(echo == Echo::on && (terminal.c_lflag & ECHO) != 0),
          echoLineEnd_(echo == Echo::on && (terminal.c_lflag & (ECHO | ECHONL)) != 0) {}

    Ending read() {
        for (int c; (c = std::getc(stdin)) != EOF;) {
            if (c == '\n') {
                if (echoLineEnd_) {
                    show("\n", 1);
                }
                return Ending::lineFeed;
            }
            if (editing_ && isKey(keys_[VEOF], c)) {
                if (length_ == handedOn_) {
                    return Ending::endOfInput;
                }
                handedOn_ = length_;
            } else if (!editing_ || !edit(c)) {
                add(c);
            }
        }
        return Ending::endOfInput;
    }

    std::string_view text() const { return {text_, length_}; }

  private:
    // Takes back what an erase, word erase or kill key asks; false for any other key.
    bool edit(int c) {
        if (isKey(keys_[VERASE], c) || c == '\b' || c == 0x7F) {
            eraseCharacter();
        } else if (wordErase_ && isKey(keys_[VWERASE], c)) {
            eraseWord();
        } else if (isKey(keys_[VKILL], c)) {
            while (eraseCharacter()) {
            }
        } else {
            return false;
        }
        return true;
    }

    void add(int c) {
        if (length_ == terminalLine) {
            return;
        }
        char byte = static_cast<char>(c);
        text_[length_++] = byte;
        if (echo_ && isPrintable(static_cast<unsigned char>(byte))) {
            show(&byte, 1);
        }
    }

    bool eraseCharacter() {
        if (length_ == handedOn_) {
            return false;
        }
        std::size_t start = length_ - 1;
        while (utf8_ && start > handedOn_ &&
               table::isContinuation(static_cast<unsigned char>(text_[start]))) {
            --start;
        }
        bool shown = isPrintable(static_cast<unsigned char>(text_[start]));
        length_ = start;
        if (echo_ && shown) {
            show("\b \b", 3);
        }
        return true;
    }

    // Back over what is no word, then over the word before it.
    void eraseWord() {
        bool inWord = false;
        while (length_ > handedOn_) {
            bool wordByte = isWordByte(static_cast<unsigned char>(text_[length_ - 1]));
            if (!wordByte && inWord) {
                return;
            }
            inWord = inWord || wordByte;
            eraseCharacter();
        }
    }

    const cc_t* keys_;
    bool editing_;
    bool wordErase_;
    bool utf8_;
    bool echo_;
    bool echoLineEnd_;
    char text_[terminalLine] = {};
    std::size_t length_ = 0;
    std::size_t handedOn_ = 0;
};

// An end of input typed at the terminal ends the input for the whole program, as it does when
// the terminal edits the line: standard input is read once without waiting, and meets its end
// (unless a key typed after it was waiting, which is put back).
void endTypedInput() {
    termios drain = quietTerminal;
    drain.c_cc[VMIN] = 0;
    drain.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &drain);
    int c = std::getc(stdin);
    if (c != EOF) {
        std::ungetc(c, stdin);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &quietTerminal);
}

}  // namespace

HiddenInput::HiddenInput() {
    hide(false);
}

HiddenInput::HiddenInput(KeyByKey /*keyByKey*/) {
    hide(true);
}

void HiddenInput::hide(bool keyByKey) {
    if (isatty(STDIN_FILENO) == 0 || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
        return;
    }
    quietTerminal = savedTerminal;
    quietTerminal.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    if (keyByKey) {
        quietTerminal.c_lflag &= ~static_cast<tcflag_t>(ICANON);
        quietTerminal.c_cc[VMIN] = 1;
        quietTerminal.c_cc[VTIME] = 0;
    }
    // Restarted, a stopped and continued program goes on reading the input it was reading.
    signals_.catchAll(caughtSignals, restoreTerminalAndRaise);
    std::fflush(stdout);
    // TCSANOW keeps what was typed ahead: it is still to be read.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &quietTerminal) != 0) {
        signals_.releaseAll();
        return;
    }
    active_ = true;
    keyByKey_ = keyByKey;
}

HiddenInput::~HiddenInput() {
    if (!active_) {
        return;
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    signals_.releaseAll();
    std::fputc('\n', stdout);
}

bool HiddenInput::readLine(std::string& line, std::size_t limit, Echo echo) const {
    if (!active_ || !keyByKey_) {
        return console::readLine(stdin, line, limit);
    }
    std::fflush(stdout);
    LineEditor editor(savedTerminal, echo);
    Ending ending = editor.read();
    std::string_view text = editor.text();
    line.assign(text.substr(0, limit));
    if (ending == Ending::lineFeed && line.size() < limit) {
        line.push_back('\n');
    }
    if (ending == Ending::endOfInput) {
        endTypedInput();
    }
    return ending == Ending::lineFeed || !text.empty();
}

}  // namespace console
