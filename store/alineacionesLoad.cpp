// The line-ups recorded at a matchday's deadline: which footballers each roster held then.
#include "store/alineacionesLoad.hpp"

#include "store/tableFile.hpp"

int alineacioncount = 0;

namespace {

struct Alineaciones {
    using Record = Alineacion;
    static int& count() { return alineacioncount; }

    static void read(table::Fields& fields, Alineacion& a) {
        fields.read(a.matchday, a.rosterId, a.footballerId);
    }

    // "%02d-%03d-%d\n": the first two numbers padded, as every table pads them.
    static void write(table::LineWriter& line, const Alineacion& a) {
        line.line(table::padded(a.matchday, 2), table::padded(a.rosterId, 3), a.footballerId);
    }
};

}  // namespace

int loadAlineaciones(const char* path, Alineacion** alineaciones) {
    return table::load<Alineaciones>(path, alineaciones);
}

int writeAlineaciones(const char* path, Alineacion* alineaciones) {
    return table::write<Alineaciones>(path, alineaciones);
}

void addAlineacion(Alineacion alineacion, Alineacion** alineaciones) {
    table::add<Alineaciones>(alineacion, alineaciones);
}

void rmAlineacion(int index, Alineacion** alineaciones) {
    table::remove<Alineaciones>(index, alineaciones);
}
