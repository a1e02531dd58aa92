// The roster membership table: which footballers are in which rosters.
#include "store/jugadoresPlantillasLoad.hpp"

#include "store/tableFile.hpp"

int jugadoresPlantillacount = 0;

namespace {

struct JugadoresPlantillas {
    using Record = JugadoresPlantilla;
    static int& count() { return jugadoresPlantillacount; }

    static void read(table::Fields& fields, JugadoresPlantilla& link) {
        fields.read(link.playerId, link.plantillaId);
    }

    // "%02d-%03d\n"
    static void write(table::LineWriter& line, const JugadoresPlantilla& link) {
        line.line(table::padded(link.playerId, 2), table::padded(link.plantillaId, 3));
    }
};

}  // namespace

int loadJugadoresPlantillas(const char* path, JugadoresPlantilla** links) {
    return table::load<JugadoresPlantillas>(path, links);
}

int writeJugadoresPlantillas(const char* path, JugadoresPlantilla* links) {
    return table::write<JugadoresPlantillas>(path, links);
}

void addJugadoresPlantilla(JugadoresPlantilla link, JugadoresPlantilla** links) {
    table::add<JugadoresPlantillas>(link, links);
}

void rmJugadoresPlantilla(int index, JugadoresPlantilla** links) {
    table::remove<JugadoresPlantillas>(index, links);
}
