// The program's entry point: the options, then one sign-in and the console of the signed-in
// user's role.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "console/commandLine.hpp"
#include "console/exitStatus.hpp"
#include "console/input.hpp"
#include "console/reports.hpp"
#include "entry/login.hpp"
#include "entry/persist.hpp"

#ifndef LEAGUE_VERSION
#define LEAGUE_VERSION "unknown"
#endif

namespace {

void printHelp() {
    std::fputs(
        "Usage: league [OPTION]...\n"
        "Run a fantasy football league at this terminal: sign in, then use the console of\n"
        "your role. The league's tables are read from data/ and what a console changes is\n"
        "written to outputfiles/, both in the league folder.\n"
        "\n"
        "  -C, --directory=DIR  use the league folder DIR instead of the working directory\n"
        "      --persist        carry what the session changed into data/ when it ends,\n"
        "                       for the next run to start from; a season league always\n"
        "                       does, and a league folder becomes one by its first carry\n"
        "      --no-persist     carry nothing, even in a season league: what the session\n"
        "                       changed is only in outputfiles/\n"
        "      --history        list the carries kept, which --restore can undo, and exit\n"
        "      --restore=ID     put every table back as it was before carry ID, and exit\n"
        "      --help           display this help and exit\n"
        "      --version        output version information and exit\n"
        "\n"
        "Exit status: 0 when all went well, 1 when an output file could not be written or\n"
        "carried, another session holds the league or the league folder could not be used,\n"
        "2 for a usage error, 128+N when signal N ended the session.\n"
        "The menus and the tables are described in league(1).\n",
        stdout);
}

const console::Program program = {"league", LEAGUE_VERSION, printHelp};

int usage(const char* problem, const char* word) {
    return console::usageError(program, problem + (" " + console::quotedWord(word)));
}

// What the command line asks for, parsed before anything is shown or loaded.
struct Options {
    console::CommonOptions common;
    bool persist = false;
    bool noPersist = false;
    bool history = false;
    const char* restore = nullptr;
    int restoreId = 0;
};

// A carry's id: a decimal number, nothing around it.
bool parseId(const char* text, int& id) {
    std::string_view word = text;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    return error == std::errc() && end == word.data() + word.size() && id >= 0;
}

// --persist and --no-persist start a session, one way or the other; --history and --restore run
// instead of one.
int checkCombination(const Options& options) {
    if (options.history && options.restore != nullptr) {
        return usage("conflicting option", "--restore");
    }
    if (options.persist && options.noPersist) {
        return usage("conflicting option", "--no-persist");
    }
    for (auto [given, name] :
         {std::pair{options.persist, "--persist"}, std::pair{options.noPersist, "--no-persist"}}) {
        if (given && (options.history || options.restore != nullptr)) {
            return usage("conflicting option", name);
        }
    }
    return 0;
}

// Returns 0 when the options are usable, else the exit status of the usage error it reported.
int parseOptions(int argc, char** argv, Options& options) {
    enum : int {
        persistOption = console::ownOption,
        noPersistOption,
        historyOption,
        restoreOption
    };
    static constexpr option ownOptions[] = {
        {"persist", no_argument, nullptr, persistOption},
        {"no-persist", no_argument, nullptr, noPersistOption},
        {"history", no_argument, nullptr, historyOption},
        {"restore", required_argument, nullptr, restoreOption},
    };
    static constexpr auto longOptions = console::withCommonOptions(ownOptions);
    console::OptionParser parser(program, argc, argv, longOptions, options.common);
    for (int option; (option = parser.next()) != -1;) {
        switch (option) {
            case persistOption:
                options.persist = true;
                break;
            case noPersistOption:
                options.noPersist = true;
                break;
            case historyOption:
                options.history = true;
                break;
            case restoreOption:
                if (!parseId(parser.argument(), options.restoreId)) {
                    return usage("invalid carry ID", parser.argument());
                }
                options.restore = parser.argument();
                break;
            default:
                break;
        }
    }
    if (parser.status() != 0) {
        return parser.status();
    }
    if (optind < argc) {
        return usage("unexpected argument", argv[optind]);
    }
    return checkCombination(options);
}

// What ends a run that ran a session: the signal that ended it, else what its outputs and its
// carry gave.
int sessionStatus() {
    int signal = console::endingSignal();
    return signal != 0 ? 128 + signal : console::exitStatus();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int status = parseOptions(argc, argv, options); status != 0) {
        return status;
    }
    if (int status = console::answerHelpOrVersion(program, options.common); status >= 0) {
        return status;
    }
    const char* folder = options.common.directory;
    if (folder != nullptr && !console::enterLeagueFolder(program.name, folder)) {
        return 1;
    }
    // A report still held when the program ends, by return or by exit (out of memory), is shown.
    std::atexit(console::showHeldReports);
    // Every start finds the league whole, whatever the sign-in then gives.
    entry::recoverLeague();
    // A folder that is no league is said at once, before anything is shown or asked.
    bool session = !options.history && options.restore == nullptr;
    if (!console::isLeague(program.name,
                           session ? console::Needs::users : console::Needs::dataFolder)) {
        return 1;
    }
    if (options.history) {
        return entry::printHistory();
    }
    if (options.restore != nullptr) {
        return entry::restoreCarry(options.restoreId);
    }
    entry::signIn({options.persist, options.noPersist});
    return sessionStatus();
}
