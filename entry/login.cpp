// Sign-in: one attempt, then the console of the signed-in user's role.
#include "entry/login.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/hiddenInput.hpp"
#include "console/input.hpp"
#include "console/reports.hpp"
#include "console/screen.hpp"
#include "console/sessionSignals.hpp"
#include "cronista/cronistaMenu.hpp"
#include "entry/persist.hpp"
#include "entry/pointsCarry.hpp"
#include "participant/participantMenu.hpp"
#include "participant/replay.hpp"
#include "store/cleanScan.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/records.hpp"
#include "store/usersLoad.hpp"

namespace {

// One typed answer. A missing answer, or one holding a NUL byte, can match no stored text.
struct Answer {
    std::string text;
    bool comparable = false;
};

// An answer is compared with a stored username or password, at most one byte shorter than its
// field: an answer kept to the longer field's size is longer than any stored text whenever the
// typed one is.
constexpr std::size_t answerBytes = std::max(sizeof(User::username), sizeof(User::password));

Answer readAnswer(const console::HiddenInput& input, console::Echo echo) {
    Answer answer;
    if (!input.readLine(answer.text, answerBytes, echo)) {
        return answer;
    }
    if (answer.text.find('\0') != std::string::npos) {
        return answer;
    }
    cleanString(answer.text.data());
    answer.text.resize(std::strlen(answer.text.c_str()));
    answer.comparable = true;
    return answer;
}

struct Answers {
    Answer username;
    Answer password;
};

// Both prompts and their answers. On a terminal the keys are read as they are typed, with echo
// off from before the first prompt to the password's end: the username shows as it is typed,
// and nothing typed after its line, a password typed ahead included, is ever shown.
Answers askUsernameAndPassword() {
    console::HiddenInput keys{console::HiddenInput::KeyByKey{}};
    Answers answers;
    std::fputs("Username:\n", stdout);
    answers.username = readAnswer(keys, console::Echo::on);
    std::fputs("\nPassword:", stdout);
    answers.password = readAnswer(keys, console::Echo::off);
    return answers;
}

template <std::size_t N>
std::string_view field(const char (&text)[N]) {
    return {text, strnlen(text, N)};
}

bool matches(const Answer& answer, std::string_view stored) {
    return answer.comparable && answer.text == stored;
}

// The first user, in table order, whose username and password both equal the answers.
const User* findUser(const User* users, const Answer& username, const Answer& password) {
    for (int i = 0; i < usercount; ++i) {
        if (matches(username, field(users[i].username)) &&
            matches(password, field(users[i].password))) {
            return &users[i];
        }
    }
    return nullptr;
}

// The console of the user's role; what it changed comes back as its journal.
std::unique_ptr<season::Journal> enterConsole(const User& user) {
    std::string_view role = field(user.role);
    if (role == "participante") {
        auto journal = std::make_unique<participant::SessionJournal>();
        participant::play(user, journal->changes);
        return journal;
    }
    cronistaMenu(user);
    return std::make_unique<entry::PointsJournal>();
}

// The session of the signed-in user: its place among the league's sessions, its console, and
// the carry of what it changed. The session and the signal handling last until the carry is
// done.
void runSession(const User& user, const entry::SessionOptions& options,
                const season::SignIn& signIn) {
    std::string_view role = field(user.role);
    if (role != "participante" && role != "cronista") {
        return;
    }
    entry::KeptSession kept;
    if (!kept.begin(signIn, field(user.username), role, options)) {
        return;
    }
    entry::clearAbandonedOutputs(role);
    console::SessionSignals signals;
    std::unique_ptr<season::Journal> journal = enterConsole(user);
    kept.end(*journal);
}

}  // namespace

namespace entry {

// Memory that runs out ends the program as the store's tables do, once the terminal is as it was.
void signIn(const SessionOptions& options) try {
    // A reader of the output that goes away (league | head) must not cost the visit what it
    // changed: output that cannot be written is dropped, and the consoles go on to their end.
    std::signal(SIGPIPE, SIG_IGN);
    // What the users table is before it is read: a user command that changes it before the
    // session begins keeps the session from beginning.
    season::SignIn signIn;
    table::Array<User> users;
    console::loadOrEmpty(loadUsers, leagueFiles::users, users.address(), usercount);
    console::clearScreen();
    entry::showStartWarnings();
    Answers answers = askUsernameAndPassword();
    const User* match = findUser(users.get(), answers.username, answers.password);
    if (match == nullptr) {
        std::fputs("Invalid username or password\n", stdout);
        return;
    }
    runSession(*match, options, signIn);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace entry

void login() {
    entry::signIn({});
}
