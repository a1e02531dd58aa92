// The configuration table: the league's adjustable numbers, taken by their position.
#include "store/configLoad.hpp"

#include "store/tableFile.hpp"

int configCount = 3;

namespace {

using configTable::nameSize;

// How many lines the last loaded file held: the writer never writes entries it did not have.
// Before any load, an array built by hand is taken to hold configCount entries.
int loadedLines = -1;
// How many entries, each with a name buffer, the last load made.
int loadedEntries = 0;

struct Configs {
    using Record = Config;
    static int& count() { return configCount; }
    static constexpr bool setsCount = false;

    // The consoles read the first configCount entries by position, whatever the file holds.
    static int allocated(int lines) { return lines > configCount ? lines : configCount; }

    static void read(table::Fields& fields, Config& c) {
        c.name = table::allocateText(nameSize);
        fields.read(table::Bounded{c.name, nameSize}, c.value);
    }

    static void discard(Config* configs, int records) {
        for (int i = 0; i < records; ++i) {
            std::free(configs[i].name);
        }
    }

    // Entries the file did not hold get an empty name of their own.
    static void loaded(Config* configs, int records, int lines) {
        for (int i = 0; i < records; ++i) {
            if (configs[i].name == nullptr) {
                configs[i].name = table::allocateText(nameSize);
            }
        }
        loadedLines = lines;
        loadedEntries = records;
    }

    static int written() {
        return loadedLines >= 0 && loadedLines < configCount ? loadedLines : configCount;
    }

    // "%s-%d\n"
    static void write(table::LineWriter& line, const Config& c) {
        line.line(table::Bounded{c.name, nameSize}, c.value);
    }
};

}  // namespace

int loadConfigs(const char* path, Config** configs) {
    return table::load<Configs>(path, configs);
}

int writeConfigs(const char* path, Config* configs) {
    return table::write<Configs>(path, configs);
}

namespace configTable {

void release(Config* configs) {
    if (configs == nullptr) {
        return;
    }
    for (int i = 0; i < loadedEntries; ++i) {
        std::free(configs[i].name);
    }
    std::free(configs);
}

}  // namespace configTable
