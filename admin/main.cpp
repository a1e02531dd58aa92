// league-admin's entry point: the options and the command, parsed before anything is read or
// written, then the command in the league folder.
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "admin/check.hpp"
#include "admin/init.hpp"
#include "admin/user.hpp"
#include "console/commandLine.hpp"
#include "store/table/records.hpp"

#ifndef LEAGUE_VERSION
#define LEAGUE_VERSION "unknown"
#endif

namespace {

void printHelp() {
    std::fputs(
        "Usage: league-admin [OPTION]... COMMAND [ARGUMENT]...\n"
        "Start a league, check its tables and manage its users. A league folder holds the\n"
        "tables in data/ and what league writes in outputfiles/; it is the working directory\n"
        "unless -C or DIR names another.\n"
        "\n"
        "Commands:\n"
        "  init [--demo] [DIR]          make a new league in DIR: empty tables and a\n"
        "                               configuration, or with --demo the demo league\n"
        "  check [--strict] [DIR]       report what in the tables will not work as expected\n"
        "  user add NAME USERNAME ROLE  add a user; ROLE is participante, cronista or\n"
        "                               administrador\n"
        "  user passwd USERNAME         give a user a new password\n"
        "  user remove USERNAME         remove a user\n"
        "  user list                    list the users, without their passwords\n"
        "A password is read from the terminal, twice and without echo, or else as one line of\n"
        "standard input; never from the command line.\n"
        "\n"
        "Options:\n"
        "  -C, --directory=DIR  use the league folder DIR instead of the working directory\n"
        "      --demo           init: fill the new league with the demo league\n"
        "      --strict         check: count warnings as errors\n"
        "      --help           display this help and exit\n"
        "      --version        output version information and exit\n"
        "\n"
        "Exit status: 0 when the command did its work (check: found no error), 1 when it was\n"
        "refused or failed (check: found an error), 2 for a usage error.\n",
        stdout);
}

const console::Program program = {"league-admin", LEAGUE_VERSION, printHelp};

int usage(const std::string& problem) {
    return console::usageError(program, problem);
}

using console::quotedWord;

struct Options {
    console::CommonOptions common;
    bool demo = false;
    bool strict = false;
    std::vector<std::string_view> words;  // the command and its arguments
};

// Returns 0 when the options are usable, else the exit status of the usage error it reported.
int parseOptions(int argc, char** argv, Options& options) {
    enum : int { demoOption = console::ownOption, strictOption };
    static constexpr option ownOptions[] = {
        {"demo", no_argument, nullptr, demoOption},
        {"strict", no_argument, nullptr, strictOption},
    };
    static constexpr auto longOptions = console::withCommonOptions(ownOptions);
    console::OptionParser parser(program, argc, argv, longOptions, options.common);
    for (int option; (option = parser.next()) != -1;) {
        options.demo = options.demo || option == demoOption;
        options.strict = options.strict || option == strictOption;
    }
    if (parser.status() != 0) {
        return parser.status();
    }
    options.words.assign(argv + optind, argv + argc);
    return 0;
}

enum class Action { init, check, userAdd, userPasswd, userRemove, userList };

// What a command's words name, and how many arguments it takes after them.
struct CommandForm {
    std::string_view words;  // "init", "user add"
    Action action;
    std::size_t least;
    std::size_t most;
    const char* operands;
};

constexpr CommandForm commandForms[] = {
    {"init", Action::init, 0, 1, "[DIR]"},
    {"check", Action::check, 0, 1, "[DIR]"},
    {"user add", Action::userAdd, 3, 3, "NAME USERNAME ROLE"},
    {"user passwd", Action::userPasswd, 1, 1, "USERNAME"},
    {"user remove", Action::userRemove, 1, 1, "USERNAME"},
    {"user list", Action::userList, 0, 0, "no argument"},
};

struct Command {
    Action action = Action::init;
    std::vector<std::string_view> arguments;
};

// The form that the first words name, or null.
const CommandForm* formOf(const std::vector<std::string_view>& words) {
    for (const CommandForm& form : commandForms) {
        bool user = form.words.starts_with("user ");
        if (user ? words.size() > 1 && words[0] == "user" && form.words.substr(5) == words[1]
                 : words[0] == form.words) {
            return &form;
        }
    }
    return nullptr;
}

// Returns 0 when the words are a command with the arguments and options it takes, else the
// exit status of the usage error it reported.
int parseCommand(const Options& options, Command& command) {
    const std::vector<std::string_view>& words = options.words;
    if (words.empty()) {
        return usage("missing command");
    }
    const CommandForm* form = formOf(words);
    if (form == nullptr) {
        if (words[0] != "user") {
            return usage("unknown command " + quotedWord(words[0]));
        }
        if (words.size() == 1) {
            return usage("'user' takes add, passwd, remove or list");
        }
        return usage("unknown command " + quotedWord("user " + std::string(words[1])));
    }
    std::size_t named = form->words.starts_with("user ") ? 2 : 1;
    command.action = form->action;
    command.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(named), words.end());
    std::size_t given = command.arguments.size();
    if (given < form->least) {
        return usage(quotedWord(form->words) + " takes " + form->operands);
    }
    if (given > form->most) {
        return usage("unexpected argument " + quotedWord(command.arguments[form->most]));
    }
    if (options.demo && form->action != Action::init) {
        return usage("'--demo' is an option of init, not of " + quotedWord(form->words));
    }
    if (options.strict && form->action != Action::check) {
        return usage("'--strict' is an option of check, not of " + quotedWord(form->words));
    }
    return 0;
}

// `check DIR` works in DIR and names its files as seen from here.
int runCheck(const Command& command, bool strict) {
    admin::CheckOptions check;
    check.strict = strict;
    if (!command.arguments.empty()) {
        std::string folder(command.arguments[0]);
        if (!console::enterLeagueFolder(program.name, folder.c_str())) {
            return 1;
        }
        check.shownFolder = folder + (folder.ends_with('/') ? "" : "/");
    }
    // check reports every table that cannot be read; a folder without data/ is no league at all.
    if (!console::isLeague(program.name, console::Needs::dataFolder)) {
        return 1;
    }
    return admin::check(check);
}

int run(const Command& command, const Options& options) {
    const std::vector<std::string_view>& a = command.arguments;
    bool userCommand = command.action != Action::init && command.action != Action::check;
    if (userCommand && !console::isLeague(program.name, console::Needs::usersTable)) {
        return 1;
    }
    switch (command.action) {
        case Action::init: {
            std::string folder = a.empty() ? "." : std::string(a[0]);
            return admin::init(folder.c_str(), options.demo);
        }
        case Action::check:
            return runCheck(command, options.strict);
        case Action::userAdd:
            return admin::userAdd(a[0], a[1], a[2]);
        case Action::userPasswd:
            return admin::userPasswd(a[0]);
        case Action::userRemove:
            return admin::userRemove(a[0]);
        case Action::userList:
            return admin::userList();
    }
    return 1;
}

}  // namespace

// Memory that runs out ends the program with the store's message, under this program's name.
int main(int argc, char** argv) try {
    table::programName = program.name;
    Options options;
    if (int status = parseOptions(argc, argv, options); status != 0) {
        return status;
    }
    if (int status = console::answerHelpOrVersion(program, options.common); status >= 0) {
        return status;
    }
    Command command;
    if (int status = parseCommand(options, command); status != 0) {
        return status;
    }
    // The league's paths are relative to its folder.
    const char* folder = options.common.directory;
    if (folder != nullptr && !console::enterLeagueFolder(program.name, folder)) {
        return 1;
    }
    return run(command, options);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}
