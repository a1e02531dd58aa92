// The bytes of a text as league-admin judges them.
#include "admin/text.hpp"

#include <cstdio>

#include "store/table/bytes.hpp"

namespace admin {
namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

bool isContinuation(unsigned char c) {
    return (c & 0xc0U) == 0x80U;
}

// The length of the well-formed UTF-8 sequence at text[at], which is not ASCII, or 0. The
// ranges are those of RFC 3629: no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0U;
    };
    unsigned char lead = byte(0);
    unsigned char second = byte(1);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (second < low || second > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

}  // namespace

ByteFault firstByteFault(std::string_view text) {
    if (table::isPrintable(text.data(), text.data() + text.size())) {
        return {};
    }
    for (std::size_t at = 0; at < text.size();) {
        auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if (isControl(c)) {
                return {ByteFault::control, at};
            }
            ++at;
            continue;
        }
        std::size_t length = sequenceLength(text, at);
        if (length == 0) {
            return {ByteFault::notUtf8, at};
        }
        at += length;
    }
    return {};
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        auto c = static_cast<unsigned char>(text[at]);
        std::size_t length = c < 0x80 ? (isControl(c) ? 0 : 1) : sequenceLength(text, at);
        if (length == 0) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
            ++at;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out.append(text.substr(at, length));
        at += length;
    }
    out += '"';
    return out;
}

}  // namespace admin
