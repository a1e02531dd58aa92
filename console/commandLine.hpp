// The command lines of league and league-admin: the options both answer alike (-C, --help,
// --version) parsed beside each program's own, the usage errors in one voice, and the league
// folder entered once, at the start, so that everything after works relative to it.
#pragma once

#include <getopt.h>

#include <functional>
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

// The values that a program's own long options may take in getopt_long: from ownOption on.
inline constexpr int ownOption = 258;

// A program's own option as getopt_long gave it, with its argument or null; returns 0, or the
// exit status of the usage error it reported.
using TakeOption = std::function<int(int option, const char* argument)>;

// Parses the options of `argv` with getopt_long, in the order given: -C, --help and --version
// into `common`, and each of `own` (long options alone, their values from ownOption on) handed
// to `take`. An option that getopt_long turns down or that lacks its argument is a usage error.
// Returns 0, or the exit status of the usage error, reported; optind is then past the options.
int parseOptions(const Program& program, int argc, char** argv, std::span<const option> own,
                 CommonOptions& common, const TakeOption& take);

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

}  // namespace console
