// The bytes of a text as league-admin judges them.
#include "admin/text.hpp"

#include "console/shownText.hpp"
#include "store/table/bytes.hpp"
#include "store/table/utf8.hpp"

namespace admin {

// The scan stops at the first fault it meets, and `shown` goes by that verdict to pass a text on
// as it is or through `quoted`, which escapes it and bounds its length.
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
        // A length of zero has to end the scan here: added to `at`, it would repeat the same byte
        // forever.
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
        std::size_t length = 0;
        std::string shown = console::shownCharacter(text.substr(at), true, length);
        // The opening quote is not counted, and the test comes before the append, so no escape is
        // split: after 57 plain bytes a four-byte \x07 would make 61, and the text is cut at 57.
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

std::string shown(std::string_view text) {
    return firstByteFault(text).kind == ByteFault::none ? std::string(text) : quoted(text);
}

}  // namespace admin
