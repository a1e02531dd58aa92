// The bytes of a text as league-admin judges them.
#include "admin/text.hpp"

#include <cstdio>

#include "store/table/bytes.hpp"
#include "store/table/utf8.hpp"

namespace admin {

std::string escapedByte(unsigned char c) {
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02x", c);
    return escape;
}

ByteFault firstByteFault(std::string_view text) {
    if (table::isPrintable(text.data(), text.data() + text.size())) {
        return {};
    }
    for (std::size_t at = 0; at < text.size();) {
        auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if (table::isControl(c)) {
                return {ByteFault::control, at};
            }
            ++at;
            continue;
        }
        std::size_t length = table::characterLength(text.substr(at));
        if (length == 0) {
            return {ByteFault::notUtf8, at};
        }
        at += length;
    }
    return {};
}

namespace {

// How a message shows the character at the start of `text`, and how many bytes it takes: itself,
// or an escape for a control character, a byte that is not UTF-8, and, where `quote` asks, '"'
// and '\\'.
std::string shownCharacter(std::string_view text, bool quote, std::size_t& length) {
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

}  // namespace

std::string quoted(std::string_view text, bool* cut) {
    std::string out = "\"";
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = 0;
        std::string shown = shownCharacter(text.substr(at), true, length);
        if (out.size() - 1 + shown.size() > quotedBytes) {
            break;
        }
        out += shown;
        at += length;
    }
    bool whole = at == text.size();
    if (cut != nullptr) {
        *cut = !whole;
    }
    out += whole ? "\"" : "...\" (" + std::to_string(text.size()) + " bytes)";
    return out;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (std::size_t at = 0, length = 0; at < text.size(); at += length) {
        out += shownCharacter(text.substr(at), false, length);
    }
    return out;
}

}  // namespace admin
