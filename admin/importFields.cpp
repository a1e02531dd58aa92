// The fields of an imported line against what a table can hold whole.
#include "admin/importFields.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "admin/text.hpp"
#include "store/table/utf8.hpp"

namespace admin {
namespace {

// A field longer than this is shown by its first bytes.
constexpr std::size_t shownWhole = 40;
constexpr std::size_t shownStart = 32;

std::string article(const char* label) {
    return std::strchr("aeiou", label[0]) != nullptr ? "an " : "a ";
}

std::string limitOf(const NumberRule& rule) {
    return std::string("; ").append(article(rule.label)) + rule.label + " is a whole number from " +
           std::to_string(rule.least) + " to " + std::to_string(INT_MAX);
}

std::string limitOf(const TextRule& rule) {
    return std::string("; ").append(article(rule.label)) + rule.label + " is 1 to " +
           std::to_string(rule.width) + " bytes of UTF-8 text, without " +
           (rule.last ? "control characters" : "\"-\" or control characters");
}

std::string sizeOf(std::uint64_t size) {
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

// The digits' value, or false when it goes beyond 32 bits.
bool valueOf(std::string_view digits, bool negative, int& value) {
    long long magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
    }
    if (!negative && magnitude > INT_MAX) {
        return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c - '0') <= 9;
    });
}

std::string replaced(std::string_view text, std::string_view dash) {
    std::string out;
    for (char c : text) {
        if (c == '-') {
            out += dash;
        } else {
            out += c;
        }
    }
    return out;
}

// What is wrong with the bytes of a text the table would hold, or empty.
std::string byteFault(std::string_view text) {
    ByteFault fault = firstByteFault(text);
    switch (fault.kind) {
        case ByteFault::none:
            return "";
        case ByteFault::control:
            return text[fault.at] == '\0' ? " holds a NUL byte" : " holds a control character";
        case ByteFault::notUtf8:
            return " is not UTF-8";
    }
    return "";
}

}  // namespace

std::string shown(const csv::Field& field) {
    if (field.whole() && field.text.size() <= shownWhole) {
        return quoted(field.text);
    }
    std::string_view text = field.text;
    if (text.size() > shownStart) {
        text = text.substr(0, table::cutWidth(text, shownStart));
    }
    return quoted(text) + "...";
}

bool readOtherNumber(const NumberRule& rule, const csv::Field& field, int& value,
                     std::string& why) {
    std::string_view text = field.text;
    std::string named = std::string("the ") + rule.label;
    if (field.size == 0) {
        why = named + " is empty" + limitOf(rule);
        return false;
    }
    named.append(" ").append(shown(field));
    bool negative = text.starts_with('-');
    std::string_view digits = negative || text.starts_with('+') ? text.substr(1) : text;
    if (!field.whole() || !allDigits(digits)) {
        why = named + " is not a whole number" + limitOf(rule);
    } else if (!valueOf(digits, negative, value)) {
        why = named + " is beyond 32 bits" + limitOf(rule);
    } else if (value < rule.least) {
        why = named + (rule.least == 0 ? " is negative" : " is too small") + limitOf(rule);
    } else {
        return true;
    }
    return false;
}

void readText(const TextRule& rule, const csv::Field& field, const TextChoices& choices,
              TextOutcome& outcome) {
    outcome.text = {};
    outcome.error.clear();
    outcome.warnings.clear();
    auto named = [&] { return std::string("the ") + rule.label + " " + shown(field); };
    if (field.size == 0) {
        outcome.error = std::string("the ") + rule.label + " is empty" + limitOf(rule);
        return;
    }
    std::string_view text = csv::unguarded(field.text);
    std::uint64_t size = field.size - (field.text.size() - text.size());
    if (!rule.last && !choices.dash.empty() && text.find('-') != std::string_view::npos) {
        outcome.changed = replaced(text, choices.dash);
        outcome.warnings.push_back(named() + " holds \"-\", which ends a field of the table; " +
                                   "imported as " + quoted(outcome.changed));
        size += outcome.changed.size() - text.size();
        text = outcome.changed;
    }
    if (size > rule.width) {
        if (!choices.cut) {
            outcome.error = named() + " is " + sizeOf(size) + limitOf(rule);
            return;
        }
        text = text.substr(0, table::cutWidth(text, rule.width));
        outcome.warnings.push_back(named() + " is " + sizeOf(size) + "; imported cut to " +
                                   sizeOf(text.size()) + ": " + quoted(text));
    }
    if (std::string fault = byteFault(text); !fault.empty()) {
        outcome.error = named() + fault + limitOf(rule);
        outcome.warnings.clear();
        return;
    }
    if (!rule.last && text.find('-') != std::string_view::npos) {
        outcome.error = named() + " holds \"-\", which ends a field of the table" + limitOf(rule);
        return;
    }
    outcome.text = text;
}

}  // namespace admin
