// league-admin's entry point: the options and the command, parsed before anything is read or
// written, then the command in the league folder.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/check.hpp"
#include "admin/edit.hpp"
#include "admin/export.hpp"
#include "admin/import.hpp"
#include "admin/init.hpp"
#include "admin/sessions.hpp"
#include "admin/setting.hpp"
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
        "Start a league, check its tables, manage its users, import and export its tables\n"
        "as CSV, and edit them. A league folder holds the tables in data/ and what league writes "
        "in\n"
        "outputfiles/; it is the working directory unless -C or DIR names another.\n"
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
        "  sessions                     list the sessions running: user, role, since when,\n"
        "                               process\n"
        "  import teams FILE            put the teams or footballers of a CSV file into their\n"
        "  import footballers FILE      table: a line whose id the table holds replaces that\n"
        "                               record, a new id is added; - reads standard input\n"
        "  export TABLE [FILE]          write a table as CSV to FILE or standard output; TABLE\n"
        "                               is users, configuration, rosters, membership,\n"
        "                               footballers or teams\n"
        "  edit TABLE                   edit a table with $VISUAL, $EDITOR or vi, checked\n"
        "                               before it is carried; TABLE as for export\n"
        "  setting history [N]          show how many carries the history keeps, or keep N\n"
        "A password is read from the terminal, twice and without echo, or else as one line of\n"
        "standard input; never from the command line. A user who has a session running is\n"
        "neither given a new password nor removed. A CSV file to import starts with a\n"
        "header row naming its columns: id,name for teams, id,team,name,price,value for\n"
        "footballers (value may be left out); other columns are ignored.\n"
        "\n"
        "Options:\n"
        "  -C, --directory=DIR  use the league folder DIR instead of the working directory\n"
        "      --demo           init: fill the new league with the demo league\n"
        "      --strict         check: count warnings as errors\n"
        "      --columns=MAP    import: the header names of the columns, as COLUMN=NAME\n"
        "                       pairs separated by commas (id=Number,name=Player)\n"
        "      --cut            import: cut a name longer than its field at its width\n"
        "      --dash=CHAR      import: put CHAR in the place of each '-' in a footballer's\n"
        "                       name, which cannot hold one\n"
        "      --with-rosters   user remove: remove the user's rosters too, and their links\n"
        "      --with-passwords\n"
        "                       export users: the passwords too, which the table keeps in\n"
        "                       the clear; a new FILE is readable by its owner alone\n"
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
    bool cut = false;
    const char* dash = nullptr;
    const char* columns = nullptr;
    bool withPasswords = false;
    bool withRosters = false;
    std::vector<std::string_view> words;  // the command and its arguments
};

// Returns 0 when the options are usable, else the exit status of the usage error it reported.
int parseOptions(int argc, char** argv, Options& options) {
    enum : int {
        demoOption = console::ownOption,
        strictOption,
        cutOption,
        dashOption,
        columnsOption,
        passwordsOption,
        rostersOption
    };
    static constexpr option ownOptions[] = {
        {"demo", no_argument, nullptr, demoOption},
        {"strict", no_argument, nullptr, strictOption},
        {"cut", no_argument, nullptr, cutOption},
        {"dash", required_argument, nullptr, dashOption},
        {"columns", required_argument, nullptr, columnsOption},
        {"with-passwords", no_argument, nullptr, passwordsOption},
        {"with-rosters", no_argument, nullptr, rostersOption},
    };
    static constexpr auto longOptions = console::withCommonOptions(ownOptions);
    console::OptionParser parser(program, argc, argv, longOptions, options.common);
    for (int option; (option = parser.next()) != -1;) {
        switch (option) {
            case demoOption:
                options.demo = true;
                break;
            case strictOption:
                options.strict = true;
                break;
            case cutOption:
                options.cut = true;
                break;
            case dashOption:
                options.dash = parser.argument();
                break;
            case columnsOption:
                options.columns = parser.argument();
                break;
            case passwordsOption:
                options.withPasswords = true;
                break;
            case rostersOption:
                options.withRosters = true;
                break;
            default:
                break;
        }
    }
    if (parser.status() != 0) {
        return parser.status();
    }
    options.words.assign(argv + optind, argv + argc);
    return 0;
}

enum class Action {
    init,
    check,
    userAdd,
    userPasswd,
    userRemove,
    userList,
    sessions,
    settingHistory,
    import,
    exportTable,
    edit
};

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
    {"sessions", Action::sessions, 0, 0, "no argument"},
    {"import", Action::import, 2, 2, "teams or footballers, and a FILE"},
    {"export", Action::exportTable, 1, 2, "TABLE [FILE]"},
    {"edit", Action::edit, 1, 1, "TABLE"},
    {"setting history", Action::settingHistory, 0, 1, "[N]"},
};

struct Command {
    Action action = Action::init;
    std::vector<std::string_view> arguments;
    // setting history N: the number of carries to keep.
    int carries = 0;
    // export and edit: the table.
    std::optional<admin::ExportTable> table;
};

// A number of carries for the history: a decimal number from 1, nothing around it.
bool parseCarries(std::string_view word, int& carries) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), carries);
    return error == std::errc() && end == word.data() + word.size() && carries >= 1;
}

// The group a command of two words belongs to ("user", "setting"), or empty for one word.
std::string_view groupOf(std::string_view words) {
    std::size_t space = words.find(' ');
    return space == std::string_view::npos ? std::string_view() : words.substr(0, space);
}

// The form that the first words name, or null.
const CommandForm* formOf(const std::vector<std::string_view>& words) {
    for (const CommandForm& form : commandForms) {
        std::string_view group = groupOf(form.words);
        if (group.empty() ? words[0] == form.words
                          : words.size() > 1 && words[0] == group &&
                                form.words.substr(group.size() + 1) == words[1]) {
            return &form;
        }
    }
    return nullptr;
}

// What the group `group` takes after it: "add, passwd, remove or list".
std::string subcommandsOf(std::string_view group) {
    std::vector<std::string_view> names;
    for (const CommandForm& form : commandForms) {
        if (groupOf(form.words) == group) {
            names.push_back(form.words.substr(group.size() + 1));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += std::string(i == 0                  ? ""
                            : i + 1 == names.size() ? " or "
                                                    : ", ") +
                std::string(names[i]);
    }
    return text;
}

bool isGroup(std::string_view word) {
    return std::ranges::any_of(
        commandForms, [word](const CommandForm& form) { return groupOf(form.words) == word; });
}

// An option that belongs to one command: given with another, it is a usage error.
struct OwnOption {
    const char* name;
    const char* ownerName;
    Action owner;
    bool given;
};

// Returns 0 when every option given is one of `form`'s command, else the exit status of the
// usage error it reported.
int checkOwnOptions(const Options& options, const CommandForm& form) {
    const OwnOption ownOptions[] = {
        {"--demo", "init", Action::init, options.demo},
        {"--strict", "check", Action::check, options.strict},
        {"--cut", "import", Action::import, options.cut},
        {"--dash", "import", Action::import, options.dash != nullptr},
        {"--columns", "import", Action::import, options.columns != nullptr},
        {"--with-rosters", "user remove", Action::userRemove, options.withRosters},
        {"--with-passwords", "export", Action::exportTable, options.withPasswords},
    };
    for (const OwnOption& option : ownOptions) {
        if (option.given && form.action != option.owner) {
            return usage(quotedWord(option.name) + " is an option of " + option.ownerName +
                         ", not of " + quotedWord(form.words));
        }
    }
    return 0;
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
        if (!isGroup(words[0])) {
            return usage("unknown command " + quotedWord(words[0]));
        }
        if (words.size() == 1) {
            return usage(quotedWord(words[0]) + " takes " + subcommandsOf(words[0]));
        }
        return usage("unknown command " +
                     quotedWord(std::string(words[0]) + " " + std::string(words[1])));
    }
    std::size_t named = groupOf(form->words).empty() ? 1 : 2;
    command.action = form->action;
    command.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(named), words.end());
    std::size_t given = command.arguments.size();
    if (given < form->least) {
        return usage(quotedWord(form->words) + " takes " + form->operands);
    }
    if (given > form->most) {
        return usage("unexpected argument " + quotedWord(command.arguments[form->most]));
    }
    if (int status = checkOwnOptions(options, *form); status != 0) {
        return status;
    }
    bool namesTable = form->action == Action::exportTable || form->action == Action::edit;
    if (namesTable && !(command.table = admin::exportTableNamed(command.arguments[0]))) {
        return usage(quotedWord(form->words) +
                     " takes users, configuration, rosters, membership, footballers or teams, "
                     "not " +
                     quotedWord(command.arguments[0]));
    }
    if (form->action == Action::settingHistory && given == 1 &&
        !parseCarries(command.arguments[0], command.carries)) {
        return usage("'setting history' takes a number of carries, 1 or more, not " +
                     quotedWord(command.arguments[0]));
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

int runImport(const Command& command, const Options& options) {
    std::optional<admin::ImportTable> table = admin::importTableNamed(command.arguments[0]);
    if (!table) {
        return usage("'import' takes teams or footballers, not " +
                     quotedWord(command.arguments[0]));
    }
    admin::ImportOptions import;
    import.table = *table;
    import.file = command.arguments[1];
    import.cut = options.cut;
    import.dash = options.dash != nullptr ? options.dash : "";
    import.columns = options.columns != nullptr ? options.columns : "";
    if (std::string problem = admin::importOptionsProblem(import); !problem.empty()) {
        return usage(problem);
    }
    return admin::importTable(import);
}

int runExport(const Command& command, const Options& options) {
    if (options.withPasswords && *command.table != admin::ExportTable::users) {
        return usage("'--with-passwords' is an option of export users");
    }
    admin::ExportOptions exported;
    exported.table = *command.table;
    exported.file = command.arguments.size() > 1 ? std::string(command.arguments[1]) : "";
    exported.withPasswords = options.withPasswords;
    return admin::exportTable(exported);
}

int run(const Command& command, const Options& options) {
    const std::vector<std::string_view>& a = command.arguments;
    // Every command but init and check works on a league: a folder with its users table.
    bool needsLeague = command.action != Action::init && command.action != Action::check;
    if (needsLeague && !console::isLeague(program.name, console::Needs::usersTable)) {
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
            return admin::userRemove(a[0], options.withRosters);
        case Action::userList:
            return admin::userList();
        case Action::sessions:
            return admin::listSessions();
        case Action::import:
            return runImport(command, options);
        case Action::exportTable:
            return runExport(command, options);
        case Action::edit:
            return admin::editTable(admin::pathOf(*command.table));
        case Action::settingHistory:
            return admin::settingHistory(a.empty() ? std::nullopt : std::optional(command.carries));
    }
    return 1;
}

}  // namespace

// Memory that runs out ends the program with the store's message, under this program's name.
int main(int argc, char** argv) try {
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
