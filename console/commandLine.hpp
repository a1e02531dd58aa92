// The command lines of league and league-admin: the options both answer alike (-C, --help,
// --version) parsed beside each program's own, the usage errors in one voice, and the league
// folder entered once, at the start, so that everything after works relative to it.
#pragma once

#include <getopt.h>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace console {

// A program as its command line shows it.
struct Program {
    const char* name;  // "league", as every message starts
    const char* version;
    void (*printHelp)();
};

struct CommonOptions {
    const char* directory = nullptr;  // -C DIR, --directory=DIR
    bool help = false;
    bool version = false;
};

// getopt_long's values of the common long options; a program's own take theirs from ownOption on.
enum : int { helpOption = 256, versionOption, ownOption };

// The long options of a program: the common ones, then the program's own `own` (long options
// alone), then the zeros that end them; made when the program is compiled.
template <std::size_t N>
constexpr std::array<option, N + 4> withCommonOptions(const option (&own)[N]) {
    std::array<option, N + 4> all = {{
        {"directory", required_argument, nullptr, 'C'},
        {"help", no_argument, nullptr, helpOption},
        {"version", no_argument, nullptr, versionOption},
    }};
    for (std::size_t i = 0; i < N; ++i) {
        all[3 + i] = own[i];
    }
    return all;
}

// The options of `argv`, parsed with getopt_long in the order given: -C, --help and --version
// into `common`, and each of the program's own handed out by next(). `longOptions` comes from
// withCommonOptions. An option that getopt_long turns down or that lacks its argument is a usage
// error: reported, it ends the options, and status() is then its exit status. Once the options
// are over, optind is past them. `shortOptions` are the program's own short options, as
// getopt_long spells them ("o:"), each handed out by next() as its letter.
class OptionParser {
  public:
    OptionParser(const Program& program, int argc, char** argv, std::span<const option> longOptions,
                 CommonOptions& common, const char* shortOptions = "");

    // The next of the program's own options, its argument in argument(); -1 once the options
    // are over or a usage error ended them.
    int next();
    const char* argument() const { return argument_; }
    // 0, or the exit status of the usage error that ended the options.
    int status() const { return status_; }

  private:
    const Program& program_;
    int argc_;
    char** argv_;
    const option* longOptions_;
    CommonOptions& common_;
    std::string shortOptions_;
    const char* argument_ = nullptr;
    int status_ = 0;
};

// Reports a usage error on standard error ("league: PROBLEM; try 'league --help' for more
// information") and returns its exit status, 2.
int usageError(const Program& program, const std::string& problem);

// `word` as a usage error names it: in single quotes.
std::string quotedWord(std::string_view word);

// Answers --help or --version when asked, on standard output; returns the status to end with
// (1 when the text did not reach standard output), or -1 when neither was asked.
int answerHelpOrVersion(const Program& program, const CommonOptions& common);

// Enters the league folder `folder`, whose paths every table's are relative to; false, the
// reason named on standard error by `program` ("league"), when it cannot be entered.
bool enterLeagueFolder(const char* program, const char* folder);

// What a command needs of the league folder before it starts: a data/ folder; that, and a users
// table in it; that, and a user in the table.
enum class Needs { dataFolder, usersTable, users };

// Whether the working directory is a league as far as `needs` goes. When it is not, one line on
// standard error, from `program`, names the folder, what it lacks and what to do ("league:
// /srv/x is no league: it has no data/ folder; ..."), and false is returned. Only what is
// missing makes no league: a data/ or a users table that is there but cannot be read is left
// for the command to report as it reads it, and only an empty users table has no user.
bool isLeague(const char* program, Needs needs);

}  // namespace console
