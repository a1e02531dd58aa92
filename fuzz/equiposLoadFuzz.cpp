// Fuzzes the teams table: any bytes as data/Equipos.txt, loaded and written back.
#include "store/equiposLoad.hpp"

#include "fuzz/roundTrip.hpp"

namespace {

struct Equipos {
    using Record = Equipo;
    using Plain = Equipo;
    static constexpr bool releases = true;
    static int load(const char* path, Equipo** e) { return loadEquipos(path, e); }
    static int write(const char* path, Equipo* e) { return writeEquipos(path, e); }
    static int count() { return equipocount; }
    static int countAfterLoad(int lines) { return lines; }
    static int entries(int lines) { return lines; }
    static int written(int lines) { return lines; }

    static Plain plain(const Equipo& e, std::vector<void*>& /*owned*/) {
        fuzz::requireTerminated(e.name, "name not terminated");
        return e;
    }

    static Plain expected(std::string_view line) {
        fuzz::SplitLine f = fuzz::split(line, 1);
        Equipo e;
        std::memset(&e, 0, sizeof e);
        e.id = fuzz::number(f.middle[0]);
        fuzz::text(e.name, f.last);
        return e;
    }

    static std::string line(const Equipo& e) { return fuzz::formatted("%02d-%s\n", e.id, e.name); }

    // A negative id loses its sign: its minus is taken for a leading '-'.
    static bool representable(const Equipo& e) { return e.id >= 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<Equipos>(data, size);
    return 0;
}
