// The command lines of league and league-admin, as getopt_long leaves them.
#include "console/commandLine.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace console {
namespace {

enum : int { helpOption = 256, versionOption };
static_assert(ownOption > versionOption);

// The option that getopt_long turned down: a short one inside a cluster of them is named alone.
std::string turnedDownWord(char** argv) {
    const char* word = argv[optind - 1];
    if (std::strncmp(word, "--", 2) == 0 || optopt <= 0 || optopt > 127) {
        return quotedWord(word);
    }
    const char shortWord[3] = {'-', static_cast<char>(optopt), '\0'};
    return quotedWord(shortWord);
}

// Why getopt_long turned an option down: a long option it knows names itself in optopt, and
// was then given an argument it does not take.
const char* turnedDownWhy(char** argv) {
    bool known = optopt != 0 && std::strncmp(argv[optind - 1], "--", 2) == 0;
    return known ? "no argument allowed to" : "unrecognized option";
}

// Text that did not reach standard output (--help >/dev/full) is a failure like any other
// unwritten output: named on standard error, and status 1.
int outputStatus(const Program& program) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", program.name,
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace

int parseOptions(const Program& program, int argc, char** argv, std::span<const option> own,
                 CommonOptions& common, const TakeOption& take) {
    std::vector<option> longOptions = {
        {"directory", required_argument, nullptr, 'C'},
        {"help", no_argument, nullptr, helpOption},
        {"version", no_argument, nullptr, versionOption},
    };
    longOptions.insert(longOptions.end(), own.begin(), own.end());
    longOptions.push_back({nullptr, 0, nullptr, 0});
    opterr = 0;
    for (int option;
         (option = getopt_long(argc, argv, ":C:", longOptions.data(), nullptr)) != -1;) {
        switch (option) {
            case 'C':
                common.directory = optarg;
                break;
            case helpOption:
                common.help = true;
                break;
            case versionOption:
                common.version = true;
                break;
            case ':':
                return usageError(program, "missing argument to " + turnedDownWord(argv));
            case '?':
                return usageError(program,
                                  std::string(turnedDownWhy(argv)) + " " + turnedDownWord(argv));
            default:
                if (int status = take(option, optarg); status != 0) {
                    return status;
                }
                break;
        }
    }
    return 0;
}

int usageError(const Program& program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s; try '%s --help' for more information\n", program.name,
                 problem.c_str(), program.name);
    return 2;
}

std::string quotedWord(std::string_view word) {
    return "'" + std::string(word) + "'";
}

int answerHelpOrVersion(const Program& program, const CommonOptions& common) {
    if (common.help) {
        program.printHelp();
    } else if (common.version) {
        std::printf("%s %s\n", program.name, program.version);
    } else {
        return -1;
    }
    return outputStatus(program);
}

bool enterLeagueFolder(const char* program, const char* folder) {
    if (chdir(folder) != 0) {
        std::fprintf(stderr, "%s: cannot use the league folder %s: %s\n", program, folder,
                     std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace console
