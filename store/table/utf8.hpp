// Where a text cut to a width in bytes ends, so that a cut never splits a UTF-8 character; and
// the bytes of a text that a terminal would not show as text.
//
// Contract: cutWidth(text, width), for a text longer than `width` bytes, is `width`, or, when
// the cut falls inside a well-formed UTF-8 character and the bytes before that character are
// valid UTF-8, that character's first byte. A text that is not UTF-8 is cut at its width, byte
// for byte. Only the bytes up to that character's end are read.
#pragma once

#include <cstddef>
#include <string_view>

namespace table {

// A control character (C0 or DEL): a terminal takes it as a command, not as text to show.
inline constexpr bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

inline bool isContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// How many bytes a character that starts with `lead` takes; 0 for a byte that starts none (a
// continuation byte, an overlong lead, or one past U+10FFFF).
inline std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead < 0xC2) {
        return 0;
    }
    if (lead < 0xE0) {
        return 2;
    }
    if (lead < 0xF0) {
        return 3;
    }
    return lead < 0xF5 ? 4 : 0;
}

// The length of the well-formed UTF-8 character at the start of `text` (Unicode's table of
// well-formed byte sequences: no overlong form, no surrogate, nothing past U+10FFFF), or 0.
inline std::size_t characterLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = sequenceLength(lead);
    if (length <= 1) {
        return length;
    }
    if (text.size() < length) {
        return 0;
    }
    // The second byte's range narrows after E0, ED, F0 and F4.
    auto second = static_cast<unsigned char>(text[1]);
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (second < low || second > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[i]))) {
            return 0;
        }
    }
    return length;
}

inline bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = characterLength(text.substr(at));
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

inline std::size_t cutWidth(std::string_view text, std::size_t width) {
    // A cut before a byte that starts a character, or that is no UTF-8, splits nothing.
    if (!isContinuation(static_cast<unsigned char>(text[width]))) {
        return width;
    }
    std::size_t start = width;
    while (start > 0 && width - start < 3 &&
           isContinuation(static_cast<unsigned char>(text[start]))) {
        --start;
    }
    std::size_t length = characterLength(text.substr(start));
    if (length == 0 || start + length <= width || !isUtf8(text.substr(0, start))) {
        return width;
    }
    return start;
}

}  // namespace table
