// The closed matchdays' results: the points each roster scored in each closed matchday.
#include "store/jornadasLoad.hpp"

#include "store/tableFile.hpp"

int jornadacount = 0;

namespace {

struct Jornadas {
    using Record = Jornada;
    static int& count() { return jornadacount; }

    static void read(table::Fields& fields, Jornada& j) {
        fields.read(j.matchday, j.rosterId, j.points);
    }

    // "%02d-%03d-%d\n": the points are the last field, so a negative score keeps its sign.
    static void write(table::LineWriter& line, const Jornada& j) {
        line.line(table::padded(j.matchday, 2), table::padded(j.rosterId, 3), j.points);
    }
};

}  // namespace

int loadJornadas(const char* path, Jornada** jornadas) {
    return table::load<Jornadas>(path, jornadas);
}

int writeJornadas(const char* path, Jornada* jornadas) {
    return table::write<Jornadas>(path, jornadas);
}

void addJornada(Jornada jornada, Jornada** jornadas) {
    table::add<Jornadas>(jornada, jornadas);
}

void rmJornada(int index, Jornada** jornadas) {
    table::remove<Jornadas>(index, jornadas);
}
