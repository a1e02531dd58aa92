// The rosters table: every participant's fantasy squads with their funds and rating.
#include "store/plantillasLoad.hpp"

#include "store/tableFile.hpp"

int plantillacount = 0;

namespace {

struct Plantillas {
    using Record = Plantilla;
    static int& count() { return plantillacount; }
    // The participant console goes on using its rosters after saving them.
    static constexpr bool releasesOnWrite = false;

    static void read(table::Fields& fields, Plantilla& p) {
        fields.read(p.userId, p.id, p.name, p.funds, p.rating);
    }

    // "%02d-%03d-%s-%d-%d\n"
    static void write(table::LineWriter& line, const Plantilla& p) {
        line.line(table::padded(p.userId, 2), table::padded(p.id, 3), p.name, p.funds, p.rating);
    }
};

}  // namespace

int loadPlantillas(const char* path, Plantilla** plantillas) {
    return table::load<Plantillas>(path, plantillas);
}

int writePlantillas(const char* path, Plantilla* plantillas) {
    return table::write<Plantillas>(path, plantillas);
}

void addPlantilla(Plantilla plantilla, Plantilla** plantillas) {
    table::add<Plantillas>(plantilla, plantillas);
}

void rmPlantilla(int index, Plantilla** plantillas) {
    table::remove<Plantillas>(index, plantillas);
}
