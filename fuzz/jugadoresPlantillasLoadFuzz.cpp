// Fuzzes the roster membership table: any bytes as data/Jugadores_Plantillas.txt, loaded and
// written back.
#include "store/jugadoresPlantillasLoad.hpp"

#include "fuzz/roundTrip.hpp"

namespace {

struct JugadoresPlantillas {
    using Record = JugadoresPlantilla;
    using Plain = JugadoresPlantilla;
    // The writer frees the array, so loadAndWrite must not touch it after the write.
    static constexpr bool releases = true;
    static int load(const char* path, JugadoresPlantilla** links) {
        return loadJugadoresPlantillas(path, links);
    }
    static int write(const char* path, JugadoresPlantilla* links) {
        return writeJugadoresPlantillas(path, links);
    }
    static int count() { return jugadoresPlantillacount; }
    // Each line feed yields one record, even on an empty line, which loads as 0 and 0.
    static int countAfterLoad(int lines) { return lines; }
    static int entries(int lines) { return lines; }
    static int written(int lines) { return lines; }

    static Plain plain(const JugadoresPlantilla& link, std::vector<void*>& /*owned*/) {
        return link;
    }

    // roundTrip compares records with memcmp and link starts uninitialised, so every field of the
    // record must be set here.
    static Plain expected(std::string_view line) {
        fuzz::SplitLine f = fuzz::split(line, 1);
        JugadoresPlantilla link;
        link.playerId = fuzz::number(f.middle[0]);
        link.plantillaId = fuzz::number(f.last);
        return link;
    }

    static std::string line(const JugadoresPlantilla& link) {
        return fuzz::formatted("%02d-%03d\n", link.playerId, link.plantillaId);
    }

    // A negative playerId loses its sign: its minus joins the line's leading '-'.
    static bool representable(const JugadoresPlantilla& link) { return link.playerId >= 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<JugadoresPlantillas>(data, size);
    return 0;
}
