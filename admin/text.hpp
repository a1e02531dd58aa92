// The bytes of a text as league-admin judges them: which ones a terminal would take as control
// characters, which ones are not UTF-8, and how a text is quoted in a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace admin {

// What is wrong with a text's bytes, at the first byte that is wrong.
struct ByteFault {
    enum Kind { none, control, notUtf8 } kind = none;
    std::size_t at = 0;
};

// The first control character (C0 or DEL) or byte that is not part of well-formed UTF-8 in
// `text`, or none. A text of printable ASCII alone is judged without decoding.
ByteFault firstByteFault(std::string_view text);

// The byte `c` as the messages write a byte they do not show: \xNN, in lowercase hex.
std::string escapedByte(unsigned char c);

// `text` in double quotes, with '"', '\\', control characters and bytes that are not UTF-8
// written as escapes (\", \\, \xNN), so that a message never sends a table's raw bytes to the
// terminal.
std::string quoted(std::string_view text);

}  // namespace admin
