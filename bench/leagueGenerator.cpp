// Makes benchmark leagues: every table of a league whose size grows with its footballers, the
// same files for the same size on every machine.
#include "bench/leagueGenerator.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace bench {

namespace {

// splitmix64: the same numbers on every platform, unlike the standard distributions.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // A number in [low, low + span).
    long long in(long long low, long long span) {
        return low + static_cast<long long>(next() % static_cast<std::uint64_t>(span));
    }

  private:
    std::uint64_t state_;
};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// A table file written through a large buffer; close() reports whether every byte got there.
class TableOut {
  public:
    explicit TableOut(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
        if (file_) {
            std::setvbuf(file_.get(), nullptr, _IOFBF, 1 << 20);
        }
    }

    FILE* get() const { return file_.get(); }
    bool isOpen() const { return file_ != nullptr; }

    bool close() {
        bool ok = std::ferror(file_.get()) == 0;
        ok = std::fclose(file_.release()) == 0 && ok;
        return ok;
    }

  private:
    std::unique_ptr<FILE, FileCloser> file_;
};

// A name of two invented words, at most 19 characters: it fits every name field and holds no
// '-', so that a line reads back as it was written.
void inventName(Random& random, char* name) {
    static constexpr const char* syllables[] = {"ba", "ko",  "ri", "den", "mar", "tu",  "vel",
                                                "so", "qua", "li", "ner", "do",  "fen", "zo",
                                                "ka", "mil", "ro", "sta", "ve",  "gu",  "tor"};
    constexpr long long syllableCount = sizeof syllables / sizeof syllables[0];
    char* at = name;
    for (int word = 0; word < 2; ++word) {
        if (word > 0) {
            *at++ = ' ';
        }
        char* start = at;
        long long length = random.in(2, 2);
        for (long long s = 0; s < length; ++s) {
            for (const char* c = syllables[random.in(0, syllableCount)]; *c != '\0'; ++c) {
                *at++ = *c;
            }
        }
        *start = static_cast<char>(*start - 'a' + 'A');
    }
    *at = '\0';
}

bool writeUsers(const std::string& path, const LeagueSize& size) {
    TableOut out(path);
    if (!out.isOpen()) {
        return false;
    }
    std::fprintf(out.get(), "01-Ines Marlow-participante-%s-%s\n", participantUsername,
                 participantPassword);
    std::fprintf(out.get(), "02-Tomas Quell-cronista-%s-%s\n", cronistaUsername, cronistaPassword);
    std::fputs("03-Odile Brant-administrador-admin-keeper9\n", out.get());
    for (long long u = 3; u < size.users; ++u) {
        std::fprintf(out.get(), "%02lld-Member %lld-%s-u%04lld-pass%lld\n", u + 1, u + 1,
                     u % 2 == 0 ? "participante" : "administrador", u % 10000, u);
    }
    return out.close();
}

bool writeConfigs(const std::string& path) {
    TableOut out(path);
    if (!out.isOpen()) {
        return false;
    }
    std::fputs("maxRosters-5\ninitialFunds-1000\nmaxPlayers-20\n", out.get());
    return out.close();
}

bool writeTeams(const std::string& path, const LeagueSize& size, Random& random) {
    TableOut out(path);
    if (!out.isOpen()) {
        return false;
    }
    char name[24];
    for (long long t = 0; t < size.teams; ++t) {
        inventName(random, name);
        // The name is the last field, so a '-' in it reads back whole.
        std::fprintf(out.get(), t % 17 == 5 ? "%02lld-%s-FC\n" : "%02lld-%s\n", t + 1, name);
    }
    return out.close();
}

// Most lines in the written form, some without their zero padding and some with extra zeros,
// so that loading and writing back re-formats them. No number is negative: the one-liner
// splits at every '-', so only such a file is one that it re-formats as the program does.
bool writeFootballers(const std::string& path, const LeagueSize& size, Random& random) {
    TableOut out(path);
    if (!out.isOpen()) {
        return false;
    }
    char name[24];
    for (long long i = 0; i < size.footballers; ++i) {
        long long id = i % 1000 == 999 ? i : i + 1;  // now and then an id held twice
        long long team = i % 100 == 42 ? size.teams + random.in(1, 100) : random.in(1, size.teams);
        inventName(random, name);
        long long price = random.in(1, 300);
        long long value = random.in(0, 100);
        const char* format = i % 5 == 1    ? "%lld-%lld-%s-%lld-%lld\n"
                             : i % 11 == 3 ? "%05lld-%05lld-%s-%lld-%lld\n"
                                           : "%02lld-%03lld-%s-%lld-%lld\n";
        std::fprintf(out.get(), format, id, team, name, price, value);
    }
    return out.close();
}

bool writeRosters(const std::string& path, const LeagueSize& size, Random& random) {
    TableOut out(path);
    if (!out.isOpen()) {
        return false;
    }
    for (long long r = 0; r < size.rosters; ++r) {
        long long owner = r % 500 == 0 ? 1 : 4 + r % 997;
        std::fprintf(out.get(), "%02lld-%03lld-Squad %lld-%lld-%lld\n", owner, r + 1, r + 1,
                     random.in(100, 5000), random.in(0, 900));
    }
    return out.close();
}

// The participant's roster (id 1) holds a share of the footballers that grows with the league;
// the other links spread over the other rosters, a few dangling or held twice.
bool writeLinks(const std::string& path, const LeagueSize& size, Random& random) {
    TableOut out(path);
    if (!out.isOpen()) {
        return false;
    }
    long long own = std::max(1LL, size.footballers / 1000);
    long long player = 1;
    long long roster = 1;
    for (long long k = 0; k < size.links; ++k) {
        if (k % 97 != 96) {
            roster = k < own || size.rosters < 2 ? 1 : random.in(2, size.rosters - 1);
            player = k % 200 == 13 ? size.footballers + random.in(1, 1000)
                                   : random.in(1, std::max(1LL, size.footballers));
        }
        std::fprintf(out.get(), "%02lld-%03lld\n", player, roster);
    }
    return out.close();
}

// The footballers of an import, each given to `take` (id, team, name, price, value), ids 1 to
// `count` in order.
template <class Take>
void eachImportedFootballer(long long count, Take take) {
    Random random(0x696d706f7274ULL);
    long long teams = leagueSize(count).teams;
    char name[24];
    for (long long id = 1; id <= count; ++id) {
        long long team = id % 100 == 42 ? teams + random.in(1, 100) : random.in(1, teams);
        inventName(random, name);
        if (id % 50 == 7) {
            // "Kori Denmar" becomes "Kori, Denmar": a comma that the CSV must quote.
            char* blank = std::strchr(name, ' ');
            std::memmove(blank + 1, blank, std::strlen(blank) + 1);
            *blank = ',';
        }
        long long price = random.in(1, 300);
        long long value = id % 31 == 5 ? -random.in(1, 50) : random.in(0, 100);
        take(id, team, name, price, value);
    }
}

bool makeDirectory(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace

LeagueSize leagueSize(long long footballers) {
    LeagueSize size{};
    size.footballers = footballers;
    size.teams = std::max(1LL, footballers / 25);
    size.rosters = std::max(2LL, footballers / 100);
    size.links = std::max(1LL, footballers / 5);
    size.users = 3 + footballers / 10000;
    return size;
}

bool writeLeague(const std::string& directory, long long footballers) {
    LeagueSize size = leagueSize(footballers);
    std::string data = directory + "/data/";
    if (!makeDirectory(directory) || !makeDirectory(data) ||
        !makeDirectory(directory + "/outputfiles")) {
        return false;
    }
    // One stream per table, so that a table's contents do not depend on the sizes of the others.
    Random teams(0x7465616d73ULL);
    Random footballersRandom(0x706c6179ULL);
    Random rosters(0x726f73ULL);
    Random links(0x6c696e6bULL);
    return writeUsers(data + "Usuarios.txt", size) && writeConfigs(data + "Configuracion.txt") &&
           writeTeams(data + "Equipos.txt", size, teams) &&
           writeFootballers(data + "Futbolistas.txt", size, footballersRandom) &&
           writeRosters(data + "Plantillas.txt", size, rosters) &&
           writeLinks(data + "Jugadores_Plantillas.txt", size, links);
}

bool writeFootballersCsv(const std::string& path, long long footballers) {
    TableOut out(path);
    if (!out.isOpen()) {
        return false;
    }
    std::fputs("id,team,name,price,value\r\n", out.get());
    eachImportedFootballer(footballers, [&](long long id, long long team, const char* name,
                                            long long price, long long value) {
        const char* format = std::strchr(name, ',') != nullptr || id % 7 == 3
                                 ? "%lld,%lld,\"%s\",%lld,%lld\r\n"
                                 : "%lld,%lld,%s,%lld,%lld\r\n";
        std::fprintf(out.get(), format, id, team, name, price, value);
    });
    return out.close();
}

bool writeFootballersTable(const std::string& path, long long footballers) {
    TableOut out(path);
    if (!out.isOpen()) {
        return false;
    }
    eachImportedFootballer(footballers, [&](long long id, long long team, const char* name,
                                            long long price, long long value) {
        const char* format = id % 5 == 1    ? "%lld-%lld-%s-%lld-%lld\n"
                             : id % 11 == 3 ? "%05lld-%05lld-%s-%lld-%lld\n"
                                            : "%02lld-%03lld-%s-%lld-%lld\n";
        std::fprintf(out.get(), format, id, team, name, price, value);
    });
    return out.close();
}

}  // namespace bench
