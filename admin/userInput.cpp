// What league-admin's user commands take from their operator.
#include "admin/userInput.hpp"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "admin/limits.hpp"
#include "console/hiddenInput.hpp"
#include "store/usersLoad.hpp"

namespace admin {
namespace {

void refuse(const std::string& why) {
    std::fprintf(stderr, "league-admin: %s\n", why.c_str());
}

// The texts given for the fields of the users table.
constexpr TextRule nameRule = {"name", sizeof(User::name) - 1, false};
constexpr TextRule usernameRule = {"username", sizeof(User::username) - 1, false};
constexpr TextRule passwordRule = {"password", sizeof(User::password) - 1, true, true};

const TextRule& ruleOf(UserField field) {
    return field == UserField::name       ? nameRule
           : field == UserField::username ? usernameRule
                                          : passwordRule;
}

bool refused(const TextRule& rule, std::string_view text) {
    std::string why = whyUnstorable(rule, text);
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
        // The line went on past the bytes kept of it.
        refuse(unstorable(passwordRule, TextFault::tooLong, namedText(passwordRule, password),
                          password.size() - 1, true));
        return false;
    }
    return !refused(passwordRule, password);
}

}  // namespace admin
