// The fields of an imported line against what a table can hold whole: numbers as the store
// reads them back, texts that fit their field and keep the line's fields apart.
//
// Contract: each reader takes one CSV field and gives the value the table would hold, or the
// reason it cannot, which names the field and states its limit. Nothing is ever cut or changed
// unless the choices say so, and each such change comes back as a warning.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "admin/csv.hpp"
#include "admin/limits.hpp"

namespace admin {

// What an import may change in a text so that the table holds it: `cut` a text longer than its
// field at its width (before a UTF-8 character that the cut would split, as the loaders cut);
// `dash`, when not empty, takes the place of each '-' in a field that cannot hold one.
struct TextChoices {
    bool cut = false;
    std::string_view dash;
};

// readNumber's look at a field that is more than one to nine digits.
bool readOtherNumber(const NumberRule& rule, const csv::Field& field, int& value, std::string& why);

// Reads `field` into `value`; false, with why `field` is no number of `rule` in `why`, when it
// is none.
inline bool readNumber(const NumberRule& rule, const csv::Field& field, int& value,
                       std::string& why) {
    // One to nine digits, as most numbers are, need no closer look.
    std::string_view text = field.text;
    if (text.size() - 1 < 9 && field.whole()) {
        unsigned number = 0;
        bool digits = true;
        for (char c : text) {
            auto digit = static_cast<unsigned char>(c - '0');
            digits = digits && digit <= 9;
            number = number * 10 + digit;
        }
        if (digits) {
            value = static_cast<int>(number);
            return true;
        }
    }
    return readOtherNumber(rule, field, value, why);
}

struct TextOutcome {
    // What the table holds, when `error` is empty: the field's own text or `changed`.
    std::string_view text;
    std::string changed;
    std::string error;                  // why the table cannot hold the field
    std::vector<std::string> warnings;  // what the choices changed
};

// Reads `field` into `outcome`, whose text is valid while both live.
void readText(const TextRule& rule, const csv::Field& field, const TextChoices& choices,
              TextOutcome& outcome);

// A field as a message shows it (admin/limits.hpp's shownText).
std::string shown(const csv::Field& field);

}  // namespace admin
