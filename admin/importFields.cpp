// The fields of an imported line against what a table can hold whole.
#include "admin/importFields.hpp"

#include <algorithm>
#include <climits>

#include "admin/text.hpp"
#include "store/table/utf8.hpp"

namespace admin {
namespace {

// The digits' value, or false when it goes beyond 32 bits.
bool valueOf(std::string_view digits, bool negative, int& value) {
    long long magnitude = 0;
    for (char c : digits) {
        magnitude = magnitude * 10 + (c - '0');
        // Tested after each digit, so a long run of digits returns before the long long can
        // overflow. The bound is one above INT_MAX because -2147483648 fits an int while
        // 2147483648 does not; the check after the loop turns the unsigned-looking one away.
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

// False for an empty text, so a lone '+' or '-' is no number once its sign is taken off.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        // A character below '0' wraps round to a large value ('/' gives 255), so one comparison
        // bounds both ends.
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

}  // namespace

std::string shown(const csv::Field& field) {
    return shownText(field.text, field.whole());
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
    // The digits are checked first because valueOf takes each character for a digit.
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
    // The caller reuses one outcome for many fields, so earlier findings must go. `changed` may
    // keep an old text: outcome.text points to it only after this call has refilled it.
    outcome.text = {};
    outcome.error.clear();
    outcome.warnings.clear();
    auto named = [&] { return namedText(rule, field.text, field.whole()); };
    if (field.size == 0) {
        outcome.error = unstorable(rule, TextFault::empty, "", 0);
        return;
    }
    std::string_view text = csv::unguarded(field.text);
    // Takes off the full size only the bytes that unguarded dropped from the text.
    std::uint64_t size = field.size - (field.text.size() - text.size());
    if (!rule.last && !choices.dash.empty() && text.find('-') != std::string_view::npos) {
        outcome.changed = replaced(text, choices.dash);
        outcome.warnings.push_back(named() + std::string(holdsDash) + "; imported as " +
                                   quoted(outcome.changed));
        // The dash is not empty here, so the text never shrinks and the unsigned difference cannot
        // wrap: "A-B" with a two-byte dash goes from 3 to 4. Replacing comes before the width
        // check because this growth can make a text too long.
        size += outcome.changed.size() - text.size();
        text = outcome.changed;
    }
    TextFault fault = textFault(rule, text, size);
    if (fault == TextFault::tooLong && choices.cut) {
        text = text.substr(0, table::cutWidth(text, rule.width));
        outcome.warnings.push_back(named() + " is " + sizeInBytes(size) + "; imported cut to " +
                                   sizeInBytes(text.size()) + ": " + quoted(text));
        size = text.size();
        // Judged again, since a text that now fits may still have another fault.
        fault = textFault(rule, text, size);
    }
    if (fault != TextFault::none) {
        outcome.error = unstorable(rule, fault, named(), size);
        // A byte that no choice mends makes what the choices changed beside the point.
        if (fault == TextFault::nul || fault == TextFault::control || fault == TextFault::notUtf8) {
            outcome.warnings.clear();
        }
        return;
    }
    outcome.text = text;
}

}  // namespace admin
