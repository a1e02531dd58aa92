// The command lines of league and league-admin, as getopt_long leaves them: the word of an option
// that it turned down and why, whether what the program printed reached standard output, and
// the options both answer alike (--help, --version, -C).
#pragma once

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace console {

// The option that getopt_long turned down: a short one inside a cluster of them is named alone,
// in `shortWord`.
inline const char* optionWord(char** argv, char (&shortWord)[3]) {
    const char* word = argv[optind - 1];
    if (std::strncmp(word, "--", 2) == 0 || optopt <= 0 || optopt > 127) {
        return word;
    }
    shortWord[0] = '-';
    shortWord[1] = static_cast<char>(optopt);
    shortWord[2] = '\0';
    return shortWord;
}

// Why getopt_long turned an option down: a long option it knows names itself in optopt, and
// was then given an argument it does not take.
inline const char* refusal(char** argv) {
    bool known = optopt != 0 && std::strncmp(argv[optind - 1], "--", 2) == 0;
    return known ? "no argument allowed to" : "unrecognized option";
}

// Text that did not reach standard output (--help >/dev/full) is a failure like any other
// unwritten output: named on standard error by `program`, and status 1.
inline int outputStatus(const char* program) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", program,
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

// Answers --help (with `printHelp`) or --version (with `program` and `version`) when asked, on
// standard output; returns the status to end with, or -1 when neither was asked.
inline int answerHelpOrVersion(const char* program, const char* version, bool help,
                               bool versionAsked, void (*printHelp)()) {
    if (help) {
        printHelp();
    } else if (versionAsked) {
        std::printf("%s %s\n", program, version);
    } else {
        return -1;
    }
    return outputStatus(program);
}

// Enters the league folder `folder`, whose paths every table's are relative to; false, the
// reason named on standard error by `program`, when it cannot be entered.
inline bool enterLeagueFolder(const char* program, const char* folder) {
    if (chdir(folder) != 0) {
        std::fprintf(stderr, "%s: cannot use the league folder %s: %s\n", program, folder,
                     std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace console
