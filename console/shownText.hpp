// Texts that come from files or folders as a message shows them: a control character (C0 or
// DEL) or a byte that is not part of well-formed UTF-8 written as \xNN, so that no table's or
// folder's bytes reach a terminal raw. Header-only, for every program.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "store/table/utf8.hpp"

namespace console {

// The byte `c` as a message writes a byte it does not show: \xNN, in lowercase hex.
inline std::string escapedByte(unsigned char c) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", c);
    return escape;
}

// How a message shows the character at the start of `text` (not empty), and in `length` how
// many bytes of `text` that takes: the character itself, or an escape for a control character,
// a byte that is not UTF-8, a '\\' (\\\\) and, where `quote` asks, a '"' (\").
inline std::string shownCharacter(std::string_view text, bool quote, std::size_t& length) {
    auto c = static_cast<unsigned char>(text[0]);
    length = table::isControl(c) ? 0 : table::characterLength(text);
    if (length == 0) {
        length = 1;
        return escapedByte(c);
    }
    if (c == '\\' || (quote && c == '"')) {
        return std::string{'\\', static_cast<char>(c)};
    }
    return std::string(text.substr(0, length));
}

// `text` as a message shows it, whole: a file's name, a folder's path.
inline std::string escaped(std::string_view text) {
    std::string out;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        out += shownCharacter(text.substr(at), false, length);
    }
    return out;
}

}  // namespace console
