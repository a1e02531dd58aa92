// The table work of a matchday's close and of the standings, without a console or a carry, and
// the loads that each needs on their own: what bench/matchday.sh times. Run in a league folder:
//   matchdayWork close            load, score the open matchday, write the five changed tables
//   matchdayWork close-loads      the loads of the close alone
//   matchdayWork standings FORMAT load, rank after the last closed matchday, write text|csv|html
//   matchdayWork standings-loads  the loads of the standings alone
// What is written goes to outputfiles/, under the data tables' names.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "matchday/close.hpp"
#include "matchday/standings.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/records.hpp"

namespace {

template <class Record>
std::span<Record> all(table::Array<Record>& records, int count) {
    return {records.get(), static_cast<std::size_t>(count)};
}

struct CloseTables {
    table::Array<Plantilla> rosters;
    table::Array<JugadoresPlantilla> links;
    table::Array<Futbolista> footballers;
    table::Array<Punto> points;
    table::Array<Alineacion> lineUps;
    table::Array<Jornada> results;

    bool load() {
        return loadPlantillas(leagueFiles::rosters, rosters.address()) +
                   loadJugadoresPlantillas(leagueFiles::links, links.address()) +
                   loadFutbolistas(leagueFiles::footballers, footballers.address()) +
                   loadPuntos(leagueFiles::points, points.address()) +
                   loadAlineaciones(leagueFiles::lineUps, lineUps.address()) +
                   loadJornadas(leagueFiles::results, results.address()) ==
               0;
    }
};

// A writer that succeeded released the array it was handed; one that failed left it.
template <class Record>
bool handedOver(int (*write)(const char*, Record*), const char* path,
                table::Array<Record>& records) {
    if (write(path, records.get()) != 0) {
        return false;
    }
    records.release();
    return true;
}

int close() {
    CloseTables tables;
    if (!tables.load()) {
        return 1;
    }
    std::span<const Jornada> results = all(tables.results, jornadacount);
    std::span<const Punto> points = all(tables.points, puntocount);
    std::span<const Alineacion> lineUps = all(tables.lineUps, alineacioncount);
    int open = matchday::openMatchday(results);
    matchday::Close closed = matchday::closeMatchday(
        open, all(tables.rosters, plantillacount), all(tables.footballers, futbolistacount),
        all(tables.links, jugadoresPlantillacount), points, lineUps);
    puntocount = static_cast<int>(matchday::withoutMatchday(all(tables.points, puntocount), open));
    alineacioncount =
        static_cast<int>(matchday::withoutMatchday(all(tables.lineUps, alineacioncount), open));
    Jornada* grown = matchday::withResults(tables.results.release(), jornadacount, closed);
    jornadacount += static_cast<int>(closed.results.size());
    *tables.results.address() = grown;
    bool written =
        writePlantillas("outputfiles/Plantillas.txt", tables.rosters.get()) == 0 &&
        handedOver(writeFutbolistas, "outputfiles/Futbolistas.txt", tables.footballers) &&
        handedOver(writeJornadas, "outputfiles/Jornadas.txt", tables.results) &&
        handedOver(writePuntos, "outputfiles/Puntos.txt", tables.points) &&
        handedOver(writeAlineaciones, "outputfiles/Alineaciones.txt", tables.lineUps);
    return written ? 0 : 1;
}

struct StandingsTables {
    table::Array<User> users;
    table::Array<Plantilla> rosters;
    table::Array<Jornada> results;

    bool load() {
        return loadUsers(leagueFiles::users, users.address()) +
                   loadPlantillas(leagueFiles::rosters, rosters.address()) +
                   loadJornadas(leagueFiles::results, results.address()) ==
               0;
    }
};

int standings(std::string_view format) {
    auto* write = format == "text"   ? matchday::writeText
                  : format == "csv"  ? matchday::writeCsv
                  : format == "html" ? matchday::writeHtml
                                     : nullptr;
    StandingsTables tables;
    if (write == nullptr || !tables.load()) {
        return 1;
    }
    std::span<const Jornada> results = all(tables.results, jornadacount);
    matchday::Standings ranked =
        matchday::standingsAfter(matchday::openMatchday(results) - 1, all(tables.users, usercount),
                                 all(tables.rosters, plantillacount), results);
    std::string path = "outputfiles/standings." + std::string(format);
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        return 1;
    }
    bool written = write(out, ranked);
    return std::fclose(out) == 0 && written ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view mode = argc >= 2 ? argv[1] : "";
    if (mode == "close" && argc == 2) {
        return close();
    }
    if (mode == "close-loads" && argc == 2) {
        return CloseTables().load() ? 0 : 1;
    }
    if (mode == "standings" && argc == 3) {
        return standings(argv[2]);
    }
    if (mode == "standings-loads" && argc == 2) {
        return StandingsTables().load() ? 0 : 1;
    }
    std::fputs("usage: matchdayWork close|close-loads|standings text|csv|html|standings-loads\n",
               stderr);
    return 2;
}
