// Fuzzes the configuration table: any bytes as data/Configuracion.txt, loaded and written back.
#include "store/configLoad.hpp"

#include "fuzz/roundTrip.hpp"

namespace {

constexpr std::size_t nameSize = 30;

// An entry with its name copied out of its 30-byte buffer; 32 bytes keep the struct unpadded.
struct Entry {
    char name[32];
    int value;
};

struct Configs {
    using Record = Config;
    using Plain = Entry;
    static constexpr bool releases = true;
    static int load(const char* path, Config** configs) { return loadConfigs(path, configs); }
    static int write(const char* path, Config* configs) { return writeConfigs(path, configs); }
    static int count() { return configCount; }
    static int countAfterLoad(int /*lines*/) { return 3; }
    // The consoles read entries 1 to 3 by position, whatever the file holds.
    static int entries(int lines) { return std::max(lines, 3); }
    static int written(int lines) { return std::min(lines, 3); }

    static Plain plain(const Config& c, std::vector<void*>& owned) {
        fuzz::require(c.name != nullptr, "an entry without its name buffer");
        fuzz::require(std::memchr(c.name, '\0', nameSize) != nullptr, "name not terminated");
        Entry e;
        std::memset(&e, 0, sizeof e);
        std::memcpy(e.name, c.name, strnlen(c.name, nameSize));
        e.value = c.value;
        owned.push_back(c.name);
        return e;
    }

    static Plain expected(std::string_view line) {
        fuzz::SplitLine f = fuzz::split(line, 1);
        Entry e;
        std::memset(&e, 0, sizeof e);
        f.middle[0].copy(e.name, fuzz::kept(f.middle[0], nameSize));
        e.value = fuzz::number(f.last);
        return e;
    }

    static std::string line(const Entry& e) { return fuzz::formatted("%s-%d\n", e.name, e.value); }

    // A nameless entry is written as "-%d", whose number the reader takes for the name.
    static bool representable(const Entry& e) { return e.name[0] != '\0'; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<Configs>(data, size);
    return 0;
}
