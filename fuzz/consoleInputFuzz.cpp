// Fuzzes the console input helpers: menu numbers and lines read from any bytes, each call
// checked against a reference reading of the same bytes, and every line passed through
// cleanString.
#include "console/input.hpp"
#include "store/cleanScan.hpp"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The same bytes as the stream, read by the rules the consoles rely on.
class Reference {
  public:
    explicit Reference(const std::vector<char>& bytes) : bytes_(bytes) {}

    long position() const { return static_cast<long>(at_); }

    // White space skipped, a sign, the digits, then exactly one character more; with no digits,
    // everything through the next line feed is gone.
    console::Input number(int& value) {
        while (more() && blank(peek())) {
            ++at_;
        }
        if (!more()) {
            return console::Input::end;
        }
        bool negative = false;
        if (peek() == '+' || peek() == '-') {
            negative = peek() == '-';
            ++at_;
        }
        if (!more() || !digit(peek())) {
            while (more() && bytes_[at_++] != '\n') {
            }
            return console::Input::notNumber;
        }
        long long magnitude = 0;
        while (more() && digit(peek())) {
            magnitude = std::min(magnitude * 10 + (bytes_[at_++] - '0'), 1LL << 40);
        }
        if (more()) {
            ++at_;
        }
        long long signedValue = negative ? -magnitude : magnitude;
        value = static_cast<int>(
            std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, signedValue)));
        return console::Input::ok;
    }

    // The whole line is consumed; its first `limit` bytes are kept.
    bool line(std::string& text, std::size_t limit) {
        text.clear();
        bool any = more();
        while (more()) {
            char c = bytes_[at_++];
            if (text.size() < limit) {
                text.push_back(c);
            }
            if (c == '\n') {
                break;
            }
        }
        return any;
    }

  private:
    bool more() const { return at_ < bytes_.size(); }
    char peek() const { return bytes_[at_]; }

    const std::vector<char>& bytes_;
    std::size_t at_ = 0;
};

// The line as a console holds it, in a block of its own exact size so that AddressSanitizer sees
// any read past its NUL, cleaned, against the rule: a final line feed goes when the text is
// longer than one character.
void checkClean(const std::string& line) {
    std::size_t length = std::strlen(line.c_str());
    char* text = static_cast<char*>(std::malloc(length + 1));
    require(text != nullptr, "out of memory");
    std::memcpy(text, line.c_str(), length + 1);
    cleanString(text);
    std::string expected = line.substr(0, length);
    if (length > 1 && expected.back() == '\n') {
        expected.pop_back();
    }
    require(text == expected, "cleanString broke its rule");
    std::free(text);
}

// The first byte chooses, bit by bit, which helper reads next, and its high four bits the
// power of two that limits a line; the rest is the input.
void readAll(std::uint8_t choices, const std::vector<char>& bytes) {
    FILE* in = bytes.empty() ? std::fopen("/dev/null", "r")
                             : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
    require(in != nullptr, "cannot open the input stream");
    Reference reference(bytes);
    bool ended = false;
    for (std::size_t call = 0; !ended; ++call) {
        require(call <= bytes.size() + 1, "a helper read nothing and did not report the end");
        if (((choices >> (call % 8)) & 1U) != 0U) {
            std::string line;
            std::string expected;
            std::size_t limit = std::size_t{1} << (choices >> 4U);
            bool got = console::readLine(in, line, limit);
            require(got == reference.line(expected, limit), "readLine's result");
            require(line == expected, "readLine's line");
            checkClean(line);
            ended = !got;
        } else {
            int value = 12345;
            int expected = 12345;
            console::Input got = console::readNumber(in, &value);
            require(got == reference.number(expected), "readNumber's result");
            require(value == expected, "readNumber's value, or a value written on no number");
            ended = got == console::Input::end;
        }
        require(std::ftell(in) == reference.position(), "a helper consumed the wrong bytes");
    }
    int value = 0;
    std::string line;
    require(console::readNumber(in, &value) == console::Input::end, "the end did not stay");
    require(!console::readLine(in, line, 1), "the end did not stay for readLine");
    std::fclose(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    std::vector<char> bytes(data + 1, data + size);
    readAll(data[0], bytes);
    return 0;
}
