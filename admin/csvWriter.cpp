// CSV written for a spreadsheet: quoted where RFC 4180 needs it, and never taken for a formula.
#include "admin/csv.hpp"

namespace csv {
namespace {

// What a spreadsheet takes for the start of a formula.
bool startsFormula(char c) {
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Whether a text starts, after any apostrophes, with what a spreadsheet reads as a formula: a
// text with apostrophes before one gets one more, so that taking one off is always right.
bool needsGuard(std::string_view text) {
    std::size_t at = text.find_first_not_of('\'');
    return at != std::string_view::npos && startsFormula(text[at]);
}

}  // namespace

void appendField(std::string& out, std::string_view text, bool isText) {
    bool guard = isText && needsGuard(text);
    bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quote) {
        out += '"';
    }
    if (guard) {
        out += '\'';
    }
    if (!quote) {
        out += text;
        return;
    }
    for (char c : text) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    out += '"';
}

std::string_view unguarded(std::string_view text) {
    if (text.starts_with('\'') && needsGuard(text.substr(1))) {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace csv
