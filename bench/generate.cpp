// Writes a benchmark league: leagueGenerate FOOTBALLERS DIRECTORY.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "bench/leagueGenerator.hpp"

int main(int argc, char** argv) {
    long long footballers = 0;
    std::string_view count = argc == 3 ? argv[1] : "";
    auto parsed = std::from_chars(count.data(), count.data() + count.size(), footballers);
    if (argc != 3 || parsed.ec != std::errc() || parsed.ptr != count.data() + count.size() ||
        footballers < 0 || footballers > 100000000) {
        std::fputs("usage: leagueGenerate FOOTBALLERS DIRECTORY\n", stderr);
        return 2;
    }
    if (!bench::writeLeague(argv[2], footballers)) {
        std::fprintf(stderr, "leagueGenerate: cannot write %s: %s\n", argv[2],
                     std::strerror(errno));
        return 1;
    }
    return 0;
}
