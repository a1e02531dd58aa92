// What league-admin's user commands take from their operator.
#include "admin/userInput.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "admin/text.hpp"
#include "console/hiddenInput.hpp"
#include "store/usersLoad.hpp"

namespace admin {
namespace {

void refuse(const std::string& why) {
    std::fprintf(stderr, "league-admin: %s\n", why.c_str());
}

// A text given for a field of the users table, as the table can hold it whole.
struct TextRule {
    const char* label;
    std::size_t width;
    bool last;  // the line's last field, which may hold '-'
    bool secret;
};

constexpr TextRule nameRule = {"name", sizeof(User::name) - 1, false, false};
constexpr TextRule usernameRule = {"username", sizeof(User::username) - 1, false, false};
constexpr TextRule passwordRule = {"password", sizeof(User::password) - 1, true, true};

// Why the table cannot hold `text` whole, with the limit; empty when it can. `whole` is false
// for the first bytes of a longer text.
std::string whyNotHeld(const TextRule& rule, std::string_view text, bool whole = true) {
    std::string label = rule.label;
    std::string limit = "; a " + label + " is 1 to " + std::to_string(rule.width) +
                        " bytes of UTF-8 text, without " +
                        (rule.last ? "control characters" : "\"-\" or control characters");
    std::string named = "the " + label;
    if (!rule.secret) {
        named.append(" ").append(quoted(text));
    }
    if (text.empty()) {
        return "the " + label + " is empty" + limit;
    }
    if (!whole) {
        return named + " is more than " + std::to_string(text.size() - 1) + " bytes" + limit;
    }
    if (text.size() > rule.width) {
        return named + " is " + std::to_string(text.size()) + " bytes" + limit;
    }
    if (!rule.last && text.find('-') != std::string_view::npos) {
        return named + " holds \"-\", which ends a field of the table" + limit;
    }
    switch (firstByteFault(text).kind) {
        case ByteFault::none:
            return "";
        case ByteFault::control:
            return named + " holds a control character" + limit;
        case ByteFault::notUtf8:
            return named + " is not UTF-8" + limit;
    }
    return "";
}

const TextRule& ruleOf(UserField field) {
    return field == UserField::name       ? nameRule
           : field == UserField::username ? usernameRule
                                          : passwordRule;
}

bool refused(const TextRule& rule, std::string_view text) {
    std::string why = whyNotHeld(rule, text);
    if (why.empty()) {
        return false;
    }
    refuse(why);
    return true;
}

// A password line is read in bounded pieces: what a line holds beyond this is dropped unkept.
constexpr std::size_t answerBytes = 256;

// One line of standard input, through `hidden` on a terminal, without its line feed. False when
// the input ended first; `whole` is false when the line was longer than what is kept of it.
bool readAnswer(const console::HiddenInput& hidden, std::string& text, bool& whole) {
    if (!hidden.readLine(text, answerBytes, console::Echo::off)) {
        return false;
    }
    whole = text.size() < answerBytes || text.back() == '\n';
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return true;
}

bool readHidden(const char* prompt, std::string& text, bool& whole) {
    std::fputs(prompt, stdout);
    console::HiddenInput hidden;
    return readAnswer(hidden, text, whole);
}

}  // namespace

bool refusedText(UserField field, std::string_view text) {
    return refused(ruleOf(field), text);
}

bool readPassword(std::string& password) {
    bool whole = true;
    if (isatty(STDIN_FILENO) != 0) {
        std::string again;
        bool againWhole = true;
        if (!readHidden("Password: ", password, whole) ||
            !readHidden("Retype the password: ", again, againWhole)) {
            refuse("no password was typed; nothing was changed");
            return false;
        }
        if (password != again || whole != againWhole) {
            refuse("the two passwords typed differ; nothing was changed");
            return false;
        }
    } else if (console::HiddenInput input; !readAnswer(input, password, whole)) {
        refuse("no password on standard input; nothing was changed");
        return false;
    }
    if (!whole) {
        refuse(whyNotHeld(passwordRule, password, false));
        return false;
    }
    return !refused(passwordRule, password);
}

}  // namespace admin
