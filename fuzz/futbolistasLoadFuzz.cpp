// Fuzzes the footballers table: any bytes as data/Futbolistas.txt, loaded and written back.
#include "store/futbolistasLoad.hpp"

#include "fuzz/roundTrip.hpp"

namespace {

struct Futbolistas {
    using Record = Futbolista;
    using Plain = Futbolista;
    static constexpr bool releases = true;
    static int load(const char* path, Futbolista** f) { return loadFutbolistas(path, f); }
    static int write(const char* path, Futbolista* f) { return writeFutbolistas(path, f); }
    static int count() { return futbolistacount; }
    static int countAfterLoad(int lines) { return lines; }
    static int entries(int lines) { return lines; }
    static int written(int lines) { return lines; }

    static Plain plain(const Futbolista& f, std::vector<void*>& /*owned*/) {
        fuzz::requireTerminated(f.name, "name not terminated");
        return f;
    }

    static Plain expected(std::string_view line) {
        fuzz::SplitLine s = fuzz::split(line, 4);
        Futbolista f;
        std::memset(&f, 0, sizeof f);
        f.id = fuzz::number(s.middle[0]);
        f.teamId = fuzz::number(s.middle[1]);
        fuzz::text(f.name, s.middle[2]);
        f.price = fuzz::number(s.middle[3]);
        f.value = fuzz::number(s.last);
        return f;
    }

    static std::string line(const Futbolista& f) {
        return fuzz::formatted("%02d-%03d-%s-%d-%d\n", f.id, f.teamId, f.name, f.price, f.value);
    }

    // A nameless footballer is written with "--" before the price, which the reader takes for
    // one separator; a negative number other than the value loses its sign.
    static bool representable(const Futbolista& f) {
        return f.name[0] != '\0' && f.id >= 0 && f.teamId >= 0 && f.price >= 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<Futbolistas>(data, size);
    return 0;
}
