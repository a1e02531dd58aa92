// Fuzzes the rosters table: any bytes as data/Plantillas.txt, loaded and written back.
#include "store/plantillasLoad.hpp"

#include "fuzz/roundTrip.hpp"

namespace {

struct Plantillas {
    using Record = Plantilla;
    using Plain = Plantilla;
    // The participant console keeps its rosters after saving them; the target frees them.
    static constexpr bool releases = false;
    static int load(const char* path, Plantilla** p) { return loadPlantillas(path, p); }
    static int write(const char* path, Plantilla* p) { return writePlantillas(path, p); }
    static int count() { return plantillacount; }
    static int countAfterLoad(int lines) { return lines; }
    static int entries(int lines) { return lines; }
    static int written(int lines) { return lines; }

    static Plain plain(const Plantilla& p, std::vector<void*>& /*owned*/) {
        fuzz::requireTerminated(p.name, "name not terminated");
        return p;
    }

    static Plain expected(std::string_view line) {
        fuzz::SplitLine f = fuzz::split(line, 4);
        Plantilla p;
        std::memset(&p, 0, sizeof p);
        p.userId = fuzz::number(f.middle[0]);
        p.id = fuzz::number(f.middle[1]);
        fuzz::text(p.name, f.middle[2]);
        p.funds = fuzz::number(f.middle[3]);
        p.rating = fuzz::number(f.last);
        return p;
    }

    static std::string line(const Plantilla& p) {
        return fuzz::formatted("%02d-%03d-%s-%d-%d\n", p.userId, p.id, p.name, p.funds, p.rating);
    }

    // A nameless roster is written with "--" before its funds, which the reader takes for one
    // separator; a negative number other than the rating loses its sign.
    static bool representable(const Plantilla& p) {
        return p.name[0] != '\0' && p.userId >= 0 && p.id >= 0 && p.funds >= 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<Plantillas>(data, size);
    return 0;
}
