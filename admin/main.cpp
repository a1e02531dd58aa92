// league-admin's entry point: the options and the command, parsed before anything is read or
// written, then the command in the league folder.
#include <charconv>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "admin/check.hpp"
#include "admin/commands.hpp"
#include "admin/edit.hpp"
#include "admin/export.hpp"
#include "admin/import.hpp"
#include "admin/init.hpp"
#include "admin/matchday.hpp"
#include "admin/sessions.hpp"
#include "admin/setting.hpp"
#include "admin/standings.hpp"
#include "admin/user.hpp"
#include "console/commandLine.hpp"
#include "store/table/records.hpp"

#ifndef LEAGUE_VERSION
// Turns the command line into one call of an admin function and returns its exit status. Options
// are parsed first, then help or version is answered, then the remaining words are matched to a
// command, and only then is the league folder entered and the command run. Most usage errors are
// thus reported before the folder is entered; the table and options of import, and the table that
// --with-passwords needs, are judged later, by the functions that run those commands. The parsing
// steps return 0 to go on or the exit status to end with, which main passes on unchanged.
#define LEAGUE_VERSION "unknown"
#endif

namespace {

using admin::Action;
using admin::CommandForm;
using admin::formOf;
using admin::groupOf;
using admin::isGroup;
using admin::subcommandsOf;

const console::Program program = {"league-admin", LEAGUE_VERSION, admin::printHelp};

// Returns the exit status of the error, so that a caller can report a problem and leave in one
// statement.
int usage(const std::string& problem) {
    return console::usageError(program, problem);
}

using console::quotedWord;

// The options as given, before their values are judged. A null pointer means that the option is
// absent, so an option given with an empty value still counts as given in checkOwnOptions.
struct Options {
    console::CommonOptions common;
    bool demo = false;
    bool strict = false;
    bool cut = false;
    const char* dash = nullptr;
    const char* columns = nullptr;
    bool withPasswords = false;
    bool withRosters = false;
    bool empty = false;
    const char* matchday = nullptr;
    const char* format = nullptr;
    const char* output = nullptr;
    std::vector<std::string_view> words;  // the command and its arguments
};

// Returns 0 when the options are usable, else the exit status of the usage error it reported.
int parseOptions(int argc, char** argv, Options& options) {
    // Each option needs a number of its own, since the switch below tells them apart by it. A new
    // option needs an entry here, in the table of long options, in the switch and in
    // checkOwnOptions.
    enum : int {
        demoOption = console::ownOption,
        strictOption,
        cutOption,
        dashOption,
        columnsOption,
        passwordsOption,
        rostersOption,
        emptyOption,
        matchdayOption,
        formatOption
    };
    static constexpr option ownOptions[] = {
        {"demo", no_argument, nullptr, demoOption},
        {"strict", no_argument, nullptr, strictOption},
        {"cut", no_argument, nullptr, cutOption},
        {"dash", required_argument, nullptr, dashOption},
        {"columns", required_argument, nullptr, columnsOption},
        {"with-passwords", no_argument, nullptr, passwordsOption},
        {"with-rosters", no_argument, nullptr, rostersOption},
        {"empty", no_argument, nullptr, emptyOption},
        {"matchday", required_argument, nullptr, matchdayOption},
        {"format", required_argument, nullptr, formatOption},
        {"output", required_argument, nullptr, 'o'},
    };
    static constexpr auto longOptions = console::withCommonOptions(ownOptions);
    // "o:" declares -o with an argument. It yields the same 'o' as the long --output, so one case
    // serves both.
    console::OptionParser parser(program, argc, argv, longOptions, options.common, "o:");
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
            case emptyOption:
                options.empty = true;
                break;
            case matchdayOption:
                options.matchday = parser.argument();
                break;
            case formatOption:
                options.format = parser.argument();
                break;
            case 'o':
                options.output = parser.argument();
                break;
            // A value without a case changes nothing here; whether the parser met an error is
            // asked once the loop is over.
            default:
                break;
        }
    }
    if (parser.status() != 0) {
        return parser.status();
    }
    // optind stands at the first word that is no option only after the parser has reached its end,
    // so this must follow the loop. The words are views into argv, which lasts as long as the
    // program.
    options.words.assign(argv + optind, argv + argc);
    return 0;
}

// The command as parseCommand understood it. `table` is set for export and edit alone, so it may
// be dereferenced only for those two. The arguments are views of the same words as in Options.
struct Command {
    Action action = Action::init;
    std::vector<std::string_view> arguments;
    // setting history N: the number of carries to keep.
    int carries = 0;
    // export and edit: the table.
    std::optional<admin::ExportTable> table;
    // standings --matchday N and --format FORMAT.
    std::optional<int> matchday;
    std::optional<admin::StandingsFormat> format;
};

// A number of carries for the history, or a matchday: a decimal number from 1, nothing around
// it.
bool parseCount(std::string_view word, int& count) {
    // from_chars takes no leading space or plus sign, so " 3" and "+3" fail. "12x" stops before
    // the x and is refused by the test of `end`, "0" and "-3" by the test of the count, and a
    // number too large for an int by `error`. `count` may have been changed even when the result
    // is false.
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), count);
    return error == std::errc() && end == word.data() + word.size() && count >= 1;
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
    // The order of the rows decides which option is named when several do not belong: export with
    // --strict and --demo complains of --demo. An option without a row here would be accepted and
    // ignored by the commands that do not use it.
    const OwnOption ownOptions[] = {
        {"--demo", "init", Action::init, options.demo},
        {"--strict", "check", Action::check, options.strict},
        {"--cut", "import", Action::import, options.cut},
        {"--dash", "import", Action::import, options.dash != nullptr},
        {"--columns", "import", Action::import, options.columns != nullptr},
        {"--with-rosters", "user remove", Action::userRemove, options.withRosters},
        {"--with-passwords", "export", Action::exportTable, options.withPasswords},
        {"--empty", "matchday close", Action::matchdayClose, options.empty},
        {"--matchday", "standings", Action::standings, options.matchday != nullptr},
        {"--format", "standings", Action::standings, options.format != nullptr},
        {"--output", "standings", Action::standings, options.output != nullptr},
    };
    for (const OwnOption& option : ownOptions) {
        if (option.given && form.action != option.owner) {
            return usage(quotedWord(option.name) + " is an option of " + option.ownerName +
                         ", not of " + quotedWord(form.words));
        }
    }
    return 0;
}

// The values of the standings' options.
int checkStandingsValues(const Options& options, Command& command) {
    // This runs for every command, but checkOwnOptions has already refused these options for the
    // others, which therefore pass through with null pointers.
    if (options.matchday != nullptr) {
        int matchday = 0;
        if (!parseCount(options.matchday, matchday)) {
            return usage("'--matchday' takes a matchday, 1 or more, not " +
                         quotedWord(options.matchday));
        }
        command.matchday = matchday;
    }
    // The assignment fills command.format and tests it at once. Without --format it is not
    // reached, and the format stays unset for runStandings to leave at its default.
    if (options.format != nullptr &&
        !(command.format = admin::standingsFormatNamed(options.format))) {
        return usage("'--format' takes text, csv or html, not " + quotedWord(options.format));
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
    // Three cases end here: a first word that is neither command nor group, a group named alone,
    // which is answered with its subcommands, and a group followed by a word it does not know.
    if (form == nullptr) {
        if (!isGroup(words[0])) {
            return usage("unknown command " + quotedWord(words[0]));
        }
        if (words.size() == 1) {
            return usage(quotedWord(words[0]) + " takes " + subcommandsOf(words[0]));
        }
        // There are at least two words at this point, because a group named alone has returned
        // above.
        return usage("unknown command " +
                     quotedWord(std::string(words[0]) + " " + std::string(words[1])));
    }
    // A command of a group takes two words and any other takes one: "user add" with three operands
    // leaves three arguments, and "check DIR" leaves one.
    std::size_t named = groupOf(form->words).empty() ? 1 : 2;
    command.action = form->action;
    command.arguments.assign(words.begin() + static_cast<std::ptrdiff_t>(named), words.end());
    std::size_t given = command.arguments.size();
    // run() and the functions it calls index the arguments without looking at their number, so
    // they rely on the form's least count. A form that lowers it needs a change there too.
    if (given < form->least) {
        return usage(quotedWord(form->words) + " takes " + form->operands);
    }
    if (given > form->most) {
        // The first argument too many is the one named: with at most 1 and 3 given, it is
        // arguments[1].
        return usage("unexpected argument " + quotedWord(command.arguments[form->most]));
    }
    // Options are checked after the operands, so a command with both wrong complains of its
    // operands first.
    if (int status = checkOwnOptions(options, *form); status != 0) {
        return status;
    }
    bool namesTable = form->action == Action::exportTable || form->action == Action::edit;
    // Reading the first argument needs forms of export and edit that demand at least one operand.
    if (namesTable && !(command.table = admin::exportTableNamed(command.arguments[0]))) {
        return usage(quotedWord(form->words) +
                     " takes users, configuration, rosters, membership, footballers or teams, "
                     "not " +
                     quotedWord(command.arguments[0]));
    }
    // Without an argument `carries` stays 0, and run() passes no number on. A 0 that was typed is
    // refused here, so it never reaches the command.
    if (form->action == Action::settingHistory && given == 1 &&
        !parseCount(command.arguments[0], command.carries)) {
        return usage("'setting history' takes a number of carries, 1 or more, not " +
                     quotedWord(command.arguments[0]));
    }
    return checkStandingsValues(options, command);
}

// `check DIR` works in DIR and names its files as seen from here.
int runCheck(const Command& command, bool strict) {
    admin::CheckOptions check;
    check.strict = strict;
    if (!command.arguments.empty()) {
        std::string folder(command.arguments[0]);
        // main has already entered the folder of the common option, if one was given, so a
        // relative DIR counts from there.
        if (!console::enterLeagueFolder(program.name, folder.c_str())) {
            return 1;
        }
        // The prefix ends in exactly one added slash at most: "leagues/a" becomes "leagues/a/",
        // and "leagues/a/" stays as it is.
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
    // An empty text means that no problem was found. The check comes before importTable, so that
    // unusable options end as a usage error and not in the middle of an import.
    if (std::string problem = admin::importOptionsProblem(import); !problem.empty()) {
        return usage(problem);
    }
    return admin::importTable(import);
}

int runExport(const Command& command, const Options& options) {
    // checkOwnOptions lets this option through for an export of any table; the table itself is
    // compared only here. Dereferencing it needs parseCommand to have set it.
    if (options.withPasswords && *command.table != admin::ExportTable::users) {
        return usage("'--with-passwords' is an option of export users");
    }
    admin::ExportOptions exported;
    exported.table = *command.table;
    // The first argument is the table and the second, which may be left out, the file; an absent
    // one is passed on as an empty text.
    exported.file = command.arguments.size() > 1 ? std::string(command.arguments[1]) : "";
    exported.withPasswords = options.withPasswords;
    return admin::exportTable(exported);
}

int runStandings(const Command& command, const Options& options) {
    admin::StandingsOptions standings;
    standings.matchday = command.matchday;
    // When no format was given, the one that StandingsOptions starts with stays in force.
    if (command.format) {
        standings.format = *command.format;
    }
    standings.output = options.output != nullptr ? options.output : "";
    return admin::standings(standings);
}

int run(const Command& command, const Options& options) {
    const std::vector<std::string_view>& a = command.arguments;
    // Every command but init and check works on a league: a folder with its users table.
    bool needsLeague = command.action != Action::init && command.action != Action::check;
    // The test looks at the current folder, so main must have entered the league's folder before
    // it calls run().
    if (needsLeague && !console::isLeague(program.name, console::Needs::usersTable)) {
        return 1;
    }
    switch (command.action) {
        case Action::init: {
            // Without an operand init works on the current folder. The copy into a string gives
            // the text the closing NUL that c_str() promises and a view does not.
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
            // The absence of a number is told by the missing argument and not by the value of
            // `carries`, and goes on as nullopt.
            return admin::settingHistory(a.empty() ? std::nullopt : std::optional(command.carries));
        case Action::matchdayStart:
            return admin::matchdayStart();
        case Action::matchdayLock:
            return admin::matchdayLock();
        case Action::matchdayClose:
            return admin::matchdayClose(options.empty);
        case Action::matchdayStatus:
            return admin::matchdayStatus();
        case Action::standings:
            return runStandings(command, options);
    }
    // Each case above returns, so only an action without a case gets here, and it ends as a
    // failure.
    return 1;
}

}  // namespace

// Memory that runs out ends the program with the store's message, under this program's name.
int main(int argc, char** argv) try {
    Options options;
    if (int status = parseOptions(argc, argv, options); status != 0) {
        return status;
    }
    // A status of 0 already means that help or version was answered, so going on is told by a
    // negative one, unlike in the steps before and after this one.
    if (int status = console::answerHelpOrVersion(program, options.common); status >= 0) {
        return status;
    }
    Command command;
    if (int status = parseCommand(options, command); status != 0) {
        return status;
    }
    // The league's paths are relative to its folder.
    const char* folder = options.common.directory;
    // The folder is entered after the command is parsed, so a mistyped command is reported even
    // when the folder does not exist.
    if (folder != nullptr && !console::enterLeagueFolder(program.name, folder)) {
        return 1;
    }
    return run(command, options);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}
