// Writes a benchmark league: leagueGenerate FOOTBALLERS DIRECTORY; or the footballers of an
// import, as CSV or as the table that the import gives.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "bench/leagueGenerator.hpp"

namespace {

// The result is the exit status for a misused command line, 2, which main returns as it is; a
// failed write gives 1 instead.
int usage() {
    std::fputs(
        "usage: leagueGenerate FOOTBALLERS DIRECTORY\n"
        "       leagueGenerate --csv FOOTBALLERS FILE     footballers to import, as CSV\n"
        "       leagueGenerate --table FOOTBALLERS FILE   the same as data/Futbolistas.txt\n",
        stderr);
    return 2;
}

// The whole text has to be a number: from_chars stops at the first character that does not fit, so
// "1e5" parses as 1 with the end pointer at 'e' and is refused. Empty text and a value too large
// for long long fail through ec. Zero is accepted.
bool countOf(std::string_view count, long long& footballers) {
    auto parsed = std::from_chars(count.data(), count.data() + count.size(), footballers);
    return parsed.ec == std::errc() && parsed.ptr == count.data() + count.size() &&
           footballers >= 0 && footballers <= 100000000;
}

}  // namespace

int main(int argc, char** argv) {
    long long footballers = 0;
    std::string_view form = argc == 4 ? argv[1] : "";
    bool written = false;
    if (argc == 3 && countOf(argv[1], footballers)) {
        written = bench::writeLeague(argv[2], footballers);
    } else if (argc == 4 && (form == "--csv" || form == "--table") &&
               countOf(argv[2], footballers)) {
        written = form == "--csv" ? bench::writeFootballersCsv(argv[3], footballers)
                                  : bench::writeFootballersTable(argv[3], footballers);
    } else {
        return usage();
    }
    if (!written) {
        // The destination is the last argument in both shapes of the command, DIRECTORY or FILE.
        std::fprintf(stderr, "leagueGenerate: cannot write %s: %s\n", argv[argc - 1],
                     std::strerror(errno));
        return 1;
    }
    return 0;
}
