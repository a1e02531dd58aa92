// The bytes of a text as league-admin judges them: which ones a terminal would take as control
// characters, which ones are not UTF-8, and how a text is quoted in a message.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "console/shownText.hpp"
#include "store/table/bytes.hpp"
#include "store/table/records.hpp"

namespace admin {

// What is wrong with a text's bytes, at the first byte that is wrong.
struct ByteFault {
    enum Kind { none, control, notUtf8 } kind = none;
    std::size_t at = 0;
};

// A text field as a record holds it: up to its NUL or the field's end.
template <std::size_t N>
std::string_view textOf(const char (&field)[N]) {
    return {field, table::textLength(field)};
}

// The same of a text field in a buffer of its own.
inline std::string_view textOf(table::Bounded field) {
    return {field.text, strnlen(field.text, field.size)};
}

// The first control character (C0 or DEL) or byte that is not part of well-formed UTF-8 in
// `text`, or none. A text of printable ASCII alone is judged without decoding.
ByteFault firstByteFault(std::string_view text);

// A byte as the messages write one they do not show (\xNN), and a name as they show it whole.
using console::escaped;
using console::escapedByte;

// The bytes of a text's shown form that a message quotes at most.
inline constexpr std::size_t quotedBytes = 60;

// `text` in double quotes, with '"', '\\', control characters and bytes that are not UTF-8
// written as escapes (\", \\, \xNN), so that a message never sends a table's raw bytes to the
// terminal. A text whose shown form passes quotedBytes is cut before the character that would
// pass them, and said with its size: "abc..." (1073741824 bytes); `cut` then tells so.
std::string quoted(std::string_view text, bool* cut = nullptr);

// A text from a file as a listing shows it: as it is when every byte of it may reach the
// terminal, else quoted.
std::string shown(std::string_view text);

}  // namespace admin
