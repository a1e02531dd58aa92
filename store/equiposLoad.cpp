// The teams table: the real teams that footballers play for.
#include "store/equiposLoad.hpp"

#include "store/tableFile.hpp"

int equipocount = 0;

namespace {

struct Equipos {
    using Record = Equipo;
    static int& count() { return equipocount; }

    // The name is the last field, so it may hold '-' and even begin with one.
    static void read(table::Fields& fields, Equipo& e) { fields.read(e.id, e.name); }

    // "%02d-%s\n"
    static void write(table::LineWriter& line, const Equipo& e) {
        line.line(table::padded(e.id, 2), e.name);
    }
};

}  // namespace

int loadEquipos(const char* path, Equipo** equipos) {
    return table::load<Equipos>(path, equipos);
}

int writeEquipos(const char* path, Equipo* equipos) {
    return table::write<Equipos>(path, equipos);
}

void addEquipo(Equipo equipo, Equipo** equipos) {
    table::add<Equipos>(equipo, equipos);
}

void rmEquipo(int index, Equipo** equipos) {
    table::remove<Equipos>(index, equipos);
}
