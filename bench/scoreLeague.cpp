// Makes a benchmark league a scored one: scoreLeague DIRECTORY adds the scored tables to the
// league that leagueGenerate wrote there.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bench/scoredLeague.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: scoreLeague DIRECTORY\n", stderr);
        return 2;
    }
    if (!bench::writeScoredTables(argv[1])) {
        std::fprintf(stderr, "scoreLeague: cannot score %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    return 0;
}
