// Reads a written table back the way the program would: loaded with the store's own loader and
// written again, it must come out byte for byte the same.
#include "tableCheck.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "store/futbolistasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"

namespace fault {
namespace {

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Loads with `load`, writes with `write`; the writers that release their array do so only on
// success, so a failed write frees it here.
template <class Record>
std::string roundTrip(const std::string& path, const std::string& copy,
                      int (*load)(const char*, Record**), int (*write)(const char*, Record*),
                      bool writerReleases) {
    Record* records = nullptr;
    if (load(path.c_str(), &records) != 0) {
        return "cannot load " + path;
    }
    int written = write(copy.c_str(), records);
    if (!writerReleases || written != 0) {
        std::free(records);
    }
    if (written != 0) {
        return "cannot rewrite " + path;
    }
    return {};
}

}  // namespace

std::string rewriteDifference(Table table, const std::string& text) {
    std::string dir = (std::filesystem::temp_directory_path() / "league-reread-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        return "cannot make a scratch directory";
    }
    std::string path = dir + "/table.txt";
    std::string copy = dir + "/rewritten.txt";
    std::ofstream(path, std::ios::binary) << text;
    std::string why;
    switch (table) {
        case Table::plantillas:
            why = roundTrip(path, copy, loadPlantillas, writePlantillas, false);
            break;
        case Table::jugadoresPlantillas:
            why = roundTrip(path, copy, loadJugadoresPlantillas, writeJugadoresPlantillas, true);
            break;
        case Table::futbolistas:
            why = roundTrip(path, copy, loadFutbolistas, writeFutbolistas, true);
            break;
    }
    if (why.empty() && contents(copy) != text) {
        why = "the table does not rewrite identically:\n" + text + "--- rewritten:\n" +
              contents(copy);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return why;
}

}  // namespace fault
