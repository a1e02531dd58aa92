// The roster membership table: which footballers are in which rosters.
#include "store/jugadoresPlantillasLoad.hpp"

#include "store/jugadoresPlantillasFormat.hpp"
#include "store/tableFile.hpp"

// Each operation forwards to the shared table templates with the membership format, which gives
// them this counter by reference. A load, add or remove therefore moves the counter along with the
// array, and a write relies on it for its length.
int jugadoresPlantillacount = 0;

int loadJugadoresPlantillas(const char* path, JugadoresPlantilla** links) {
    return table::load<tableFormat::JugadoresPlantillas>(path, links);
}

int writeJugadoresPlantillas(const char* path, JugadoresPlantilla* links) {
    return table::write<tableFormat::JugadoresPlantillas>(path, links);
}

void addJugadoresPlantilla(JugadoresPlantilla link, JugadoresPlantilla** links) {
    table::add<tableFormat::JugadoresPlantillas>(link, links);
}

void rmJugadoresPlantilla(int index, JugadoresPlantilla** links) {
    table::remove<tableFormat::JugadoresPlantillas>(index, links);
}
