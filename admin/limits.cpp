// What a field of a table can hold, and the one wording of it.
#include "admin/limits.hpp"

#include <climits>
#include <cstring>

#include "admin/text.hpp"
#include "store/table/utf8.hpp"

namespace admin {
namespace {

// A text longer than this is shown by its first bytes.
constexpr std::size_t shownWhole = 40;
// Lower than shownWhole, so a cut always leaves out a fair piece: a text of 40 bytes is shown in
// full, one of 41 by at most its first 32.
constexpr std::size_t shownStart = 32;

// "an id", "a name"; "a username", as the labels that start with a 'u' are said.
std::string article(const char* label) {
    return std::strchr("aeio", label[0]) != nullptr ? "an " : "a ";
}

}  // namespace

// Starts with "; " so that a caller can append it straight to a reason, as unstorable does.
std::string limitOf(const NumberRule& rule) {
    return std::string("; ").append(article(rule.label)) + rule.label + " is a whole number from " +
           std::to_string(rule.least) + " to " + std::to_string(INT_MAX);
}

std::string limitOf(const TextRule& rule) {
    return std::string("; ").append(article(rule.label)) + rule.label + " is 1 to " +
           std::to_string(rule.width) + " bytes of UTF-8 text, without " +
           (rule.last ? "control characters" : "\"-\" or control characters");
}

// The length is judged by `size` before any byte is looked at, since `text` may be only the
// beginning. With a width of 23, a size of 24 is tooLong whatever the bytes are.
TextFault textFault(const TextRule& rule, std::string_view text, std::uint64_t size) {
    if (size == 0) {
        return TextFault::empty;
    }
    if (size > rule.width) {
        return TextFault::tooLong;
    }
    ByteFault fault = firstByteFault(text);
    switch (fault.kind) {
        case ByteFault::none:
            break;
        case ByteFault::control:
            // A NUL comes back from firstByteFault as a control character and is told apart here,
            // for a wording of its own.
            return text[fault.at] == '\0' ? TextFault::nul : TextFault::control;
        case ByteFault::notUtf8:
            return TextFault::notUtf8;
    }
    // Looked for last, so "a-b" followed by a tab is reported for the tab, although the '-' stands
    // before it.
    if (!rule.last && text.find('-') != std::string_view::npos) {
        return TextFault::dash;
    }
    return TextFault::none;
}

std::string shownText(std::string_view text, bool whole) {
    if (whole && text.size() <= shownWhole) {
        return quoted(text);
    }
    // A beginning of 32 bytes or fewer is kept uncut, but still gets the "..." below, because more
    // of the text exists than is at hand.
    if (text.size() > shownStart) {
        text = text.substr(0, table::cutWidth(text, shownStart));
    }
    return quoted(text) + "...";
}

std::string namedText(const TextRule& rule, std::string_view text, bool whole) {
    std::string named = std::string("the ") + rule.label;
    // A secret returns before shownText is called, so none of its bytes reach the message.
    return rule.secret ? named : named + " " + shownText(text, whole);
}

std::string sizeInBytes(std::uint64_t size) {
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

std::string unstorable(const TextRule& rule, TextFault fault, std::string_view named,
                       std::uint64_t size, bool more) {
    std::string why(named);
    switch (fault) {
        case TextFault::none:
            return "";
        case TextFault::empty:
            // Replaces `named` instead of adding to it, as an empty text has nothing to quote.
            why = std::string("the ") + rule.label + " is empty";
            break;
        case TextFault::tooLong:
            why += std::string(" is ") + (more ? "more than " : "") + sizeInBytes(size);
            break;
        case TextFault::nul:
            why += " holds a NUL byte";
            break;
        case TextFault::control:
            why += " holds a control character";
            break;
        case TextFault::notUtf8:
            why += " is not UTF-8";
            break;
        case TextFault::dash:
            why += holdsDash;
            break;
    }
    return why + limitOf(rule);
}

std::string whyUnstorable(const TextRule& rule, std::string_view text) {
    TextFault fault = textFault(rule, text, text.size());
    // The message is built only once there is a fault.
    return fault == TextFault::none ? ""
                                    : unstorable(rule, fault, namedText(rule, text), text.size());
}

std::string teamOfNoTeam(int teamId) {
    return "teamId " + std::to_string(teamId) +
           " names no team; the cronista's listing never shows this footballer";
}

}  // namespace admin
