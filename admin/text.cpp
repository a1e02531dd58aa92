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

std::string quoted(std::string_view text, bool* cut) {
    std::string out = "\"";
    std::size_t at = 0;
    while (at < text.size()) {
        auto c = static_cast<unsigned char>(text[at]);
        std::size_t length = table::isControl(c) ? 0 : table::characterLength(text.substr(at));
        std::string shown = length == 0             ? escapedByte(c)
                            : c == '"' || c == '\\' ? std::string{'\\', static_cast<char>(c)}
                                                    : std::string(text.substr(at, length));
        if (out.size() - 1 + shown.size() > quotedBytes) {
            break;
        }
        out += shown;
        at += length == 0 ? 1 : length;
    }
    bool whole = at == text.size();
    if (cut != nullptr) {
        *cut = !whole;
    }
    out += whole ? "\"" : "...\" (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace admin
