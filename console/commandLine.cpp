// The command lines of league and league-admin, as getopt_long leaves them.
#include "console/commandLine.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "console/shownText.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/lineReader.hpp"

namespace console {
namespace {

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

// The working directory as a message names it: its whole path, escaped.
std::string workingDirectory() {
    std::unique_ptr<char, decltype(&std::free)> path(getcwd(nullptr, 0), &std::free);
    return path ? escaped(path.get()) : std::string("the working directory");
}

// Whether the table at `path` reads as no byte at all: a file whose size says nothing of what
// it reads (one of /proc) is read, and one that cannot be is no empty table.
bool isEmpty(const char* path) {
    table::TableFile file(table::openTableFile(path));
    return file && std::fgetc(file.get()) == EOF && std::ferror(file.get()) == 0;
}

// Says that the working directory is no league, for `lacks`; false.
bool noLeague(const char* program, const char* lacks) {
    std::fprintf(stderr,
                 "%s: %s is no league: it has %s; run %s in a league folder, name one with -C "
                 "DIR, or make one with league-admin init\n",
                 program, workingDirectory().c_str(), lacks, program);
    return false;
}

}  // namespace

OptionParser::OptionParser(const Program& program, int argc, char** argv,
                           std::span<const option> longOptions, CommonOptions& common,
                           const char* shortOptions)
    : program_(program),
      argc_(argc),
      argv_(argv),
      longOptions_(longOptions.data()),
      common_(common),
      shortOptions_(std::string(":C:") + shortOptions) {
    opterr = 0;
}

int OptionParser::next() {
    while (status_ == 0) {
        int option = getopt_long(argc_, argv_, shortOptions_.c_str(), longOptions_, nullptr);
        switch (option) {
            case -1:
                return -1;
            case 'C':
                common_.directory = optarg;
                break;
            case helpOption:
                common_.help = true;
                break;
            case versionOption:
                common_.version = true;
                break;
            case ':':
                status_ = usageError(program_, "missing argument to " + turnedDownWord(argv_));
                break;
            case '?':
                status_ = usageError(
                    program_, std::string(turnedDownWhy(argv_)) + " " + turnedDownWord(argv_));
                break;
            default:
                argument_ = optarg;
                return option;
        }
    }
    return -1;
}

int usageError(const Program& program, const std::string& problem) {
    std::fprintf(stderr, "%s: %s; try '%s --help' for more information\n", program.name,
                 problem.c_str(), program.name);
    return 2;
}

std::string quotedWord(std::string_view word) {
    std::string quoted;
    quoted.reserve(word.size() + 2);
    quoted.append(1, '\'').append(word).append(1, '\'');
    return quoted;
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

bool isLeague(const char* program, Needs needs) {
    struct stat data = {};
    bool hasData = stat("data", &data) == 0 ? S_ISDIR(data.st_mode) : errno != ENOENT;
    if (!hasData) {
        return noLeague(program, "no data/ folder");
    }
    if (needs == Needs::dataFolder) {
        return true;
    }
    struct stat users = {};
    if (stat(leagueFiles::users, &users) != 0) {
        return errno != ENOENT || noLeague(program, "no users table (data/Usuarios.txt)");
    }
    if (needs == Needs::users && isEmpty(leagueFiles::users)) {
        std::fprintf(stderr,
                     "%s: %s has no users yet: data/Usuarios.txt is empty; add one with "
                     "league-admin user add\n",
                     program, workingDirectory().c_str());
        return false;
    }
    return true;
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
