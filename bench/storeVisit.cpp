// The table work of a cronista's visit on its own, without the console: the rosters, teams
// and footballers loaded, the footballers written back. Run in a league directory; it tells
// the store's share of a visit from the console's.
#include <cstdlib>

#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/plantillasLoad.hpp"

int main() {
    Plantilla* plantillas = nullptr;
    Equipo* equipos = nullptr;
    Futbolista* futbolistas = nullptr;
    loadPlantillas("data/Plantillas.txt", &plantillas);
    loadEquipos("data/Equipos.txt", &equipos);
    loadFutbolistas("data/Futbolistas.txt", &futbolistas);
    std::free(equipos);
    std::free(plantillas);
    if (writeFutbolistas("outputfiles/newFutbolistas.txt", futbolistas) != 0) {
        std::free(futbolistas);
        return 1;
    }
    return 0;
}
