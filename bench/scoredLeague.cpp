// Makes the scored tables of a benchmark league from its rosters and membership.
#include "bench/scoredLeague.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "matchday/close.hpp"
#include "matchday/heapLines.hpp"
#include "store/alineacionesLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jornadasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/puntosLoad.hpp"
#include "store/table/records.hpp"

namespace bench {

namespace {

// A number for each (matchday, id) of its own, whatever order the lines are made in: the
// finaliser of splitmix64 over the pair.
std::uint64_t mix(long long matchday, long long id) {
    std::uint64_t z = static_cast<std::uint64_t>(matchday) << 32U ^ static_cast<std::uint64_t>(id);
    z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31U);
}

int inRange(std::uint64_t number, int low, int high) {
    return low + static_cast<int>(number % static_cast<std::uint64_t>(high - low + 1));
}

// Each roster's points in each closed matchday: a line-up of twenty scores some -40 to 160.
bool writeResults(const std::string& path, std::span<const Plantilla> rosters) {
    std::vector<Jornada> lines;
    lines.reserve(static_cast<std::size_t>(closedMatchdays) * rosters.size());
    for (int m = 1; m <= closedMatchdays; ++m) {
        for (const Plantilla& r : rosters) {
            lines.push_back(Jornada{m, r.id, inRange(mix(m, r.id), -40, 160)});
        }
    }
    jornadacount = static_cast<int>(lines.size());
    Jornada* block = matchday::heapLines(lines);
    if (writeJornadas(path.c_str(), block) != 0) {
        std::free(block);
        return false;
    }
    return true;
}

// The points of the open matchday: footballers spread over the whole table, a step prime to its
// size apart, so that no position is taken twice.
bool writePoints(const std::string& path, std::span<const Futbolista> footballers, int open) {
    auto size = static_cast<long long>(footballers.size());
    long long scored = scoredFootballers(size);
    std::vector<Punto> lines;
    lines.reserve(static_cast<std::size_t>(scored));
    for (long long k = 0; k < scored; ++k) {
        int id = footballers[static_cast<std::size_t>(k * 7919 % size)].id;
        lines.push_back(Punto{open, id, inRange(mix(open, id), -20, 40)});
    }
    puntocount = static_cast<int>(lines.size());
    Punto* block = matchday::heapLines(lines);
    if (writePuntos(path.c_str(), block) != 0) {
        std::free(block);
        return false;
    }
    return true;
}

bool writeLineUps(const std::string& path, std::span<const Plantilla> rosters,
                  std::span<const JugadoresPlantilla> links, int open) {
    std::vector<Alineacion> lines = matchday::lineUpsAt(open, rosters, links);
    alineacioncount = static_cast<int>(lines.size());
    Alineacion* block = matchday::heapLines(lines);
    if (writeAlineaciones(path.c_str(), block) != 0) {
        std::free(block);
        return false;
    }
    return true;
}

}  // namespace

long long scoredFootballers(long long footballers) {
    return footballers / 10;
}

bool writeScoredTables(const std::string& directory) {
    std::string data = directory + "/data/";
    table::Array<Plantilla> rosters;
    table::Array<JugadoresPlantilla> links;
    table::Array<Futbolista> footballers;
    if (loadPlantillas((data + "Plantillas.txt").c_str(), rosters.address()) != 0 ||
        loadJugadoresPlantillas((data + "Jugadores_Plantillas.txt").c_str(), links.address()) !=
            0 ||
        loadFutbolistas((data + "Futbolistas.txt").c_str(), footballers.address()) != 0) {
        return false;
    }
    std::span<const Plantilla> allRosters(rosters.get(), static_cast<std::size_t>(plantillacount));
    std::span<const JugadoresPlantilla> allLinks(links.get(),
                                                 static_cast<std::size_t>(jugadoresPlantillacount));
    std::span<const Futbolista> allFootballers(footballers.get(),
                                               static_cast<std::size_t>(futbolistacount));
    int open = closedMatchdays + 1;
    return writeResults(data + "Jornadas.txt", allRosters) &&
           writePoints(data + "Puntos.txt", allFootballers, open) &&
           writeLineUps(data + "Alineaciones.txt", allRosters, allLinks, open);
}

}  // namespace bench
