// The footballers table: every real footballer with team, price and value.
#include "store/futbolistasLoad.hpp"

#include "store/tableFile.hpp"

int futbolistacount = 0;

namespace {

struct Futbolistas {
    using Record = Futbolista;
    static int& count() { return futbolistacount; }

    static void read(table::Fields& fields, Futbolista& f) {
        fields.read(f.id, f.teamId, f.name, f.price, f.value);
    }

    // "%02d-%03d-%s-%d-%d\n"
    static void write(table::LineWriter& line, const Futbolista& f) {
        line.line(table::padded(f.id, 2), table::padded(f.teamId, 3), f.name, f.price, f.value);
    }
};

}  // namespace

int loadFutbolistas(const char* path, Futbolista** futbolistas) {
    return table::load<Futbolistas>(path, futbolistas);
}

int writeFutbolistas(const char* path, Futbolista* futbolistas) {
    return table::write<Futbolistas>(path, futbolistas);
}

void addFutbolista(Futbolista futbolista, Futbolista** futbolistas) {
    table::add<Futbolistas>(futbolista, futbolistas);
}

void rmFutbolista(int index, Futbolista** futbolistas) {
    table::remove<Futbolistas>(index, futbolistas);
}
