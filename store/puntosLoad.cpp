// The matchday points of footballers: what each footballer earned in a matchday not closed yet.
#include "store/puntosLoad.hpp"

#include "store/tableFile.hpp"

int puntocount = 0;

namespace {

struct Puntos {
    using Record = Punto;
    static int& count() { return puntocount; }

    static void read(table::Fields& fields, Punto& p) {
        fields.read(p.matchday, p.footballerId, p.points);
    }

    // "%02d-%03d-%d\n": the points are the last field, so a negative score keeps its sign.
    static void write(table::LineWriter& line, const Punto& p) {
        line.line(table::padded(p.matchday, 2), table::padded(p.footballerId, 3), p.points);
    }
};

}  // namespace

int loadPuntos(const char* path, Punto** puntos) {
    return table::load<Puntos>(path, puntos);
}

int writePuntos(const char* path, Punto* puntos) {
    return table::write<Puntos>(path, puntos);
}

void addPunto(Punto punto, Punto** puntos) {
    table::add<Puntos>(punto, puntos);
}

void rmPunto(int index, Punto** puntos) {
    table::remove<Puntos>(index, puntos);
}
