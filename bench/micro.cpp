// Microbenchmarks: the load and the write of every table, and every listing of the consoles,
// on generated leagues of 10^5 and 10^6 footballers.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "bench/leagueGenerator.hpp"
#include "cronista/cronistaMenu.hpp"
#include "participant/participantMenu.hpp"
#include "store/configLoad.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/usersLoad.hpp"
#include "tests/perf/stdoutRedirect.hpp"

namespace {

// One generated league per size, in a scratch directory removed when the run ends.
class Leagues {
  public:
    // Runs at static destruction, after main has returned, because the one instance is global. The
    // error_code overload keeps a failed removal from throwing out of a destructor.
    ~Leagues() {
        for (const auto& [size, directory] : directories_) {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    }

    // Generates the league of a size on the first request and returns the remembered directory
    // afterwards, so benchmarks of the same size share one league. The reference stays valid while
    // other sizes are added, since a std::map does not move its elements.
    const std::string& of(long long footballers) {
        auto found = directories_.find(footballers);
        if (found != directories_.end()) {
            return found->second;
        }
        std::string directory =
            (std::filesystem::temp_directory_path() / "league-micro-XXXXXX").string();
        // mkdtemp replaces the six X's inside the string's own buffer, so from here on the string
        // holds the real name. writeLeague accepts a directory that already exists.
        if (mkdtemp(directory.data()) == nullptr || !bench::writeLeague(directory, footballers)) {
            std::perror("league-micro: cannot generate a league");
            std::exit(1);
        }
        return directories_.emplace(footballers, directory).first->second;
    }

  private:
    std::map<long long, std::string> directories_;
};

// Global, so that the leagues outlive every benchmark that reads them.
Leagues leagues;

std::string dataPath(const benchmark::State& state, const char* file) {
    // range(0) is the footballer count given through Arg, such as 100000. The first call for a
    // size generates the league, so call this before the timed loop.
    return leagues.of(state.range(0)) + "/data/" + file;
}

std::string outputPath(const benchmark::State& state, const char* file) {
    // Writes go beside the data tables and not over them, which keeps the input of later
    // benchmarks as it was generated.
    return leagues.of(state.range(0)) + "/outputfiles/" + file;
}

// The configuration's names are blocks of their own, which the array does not own.
void release(Config* configs, int entries) {
    // Each name has to be freed before the array that holds the pointers to it.
    for (int i = 0; i < entries; ++i) {
        std::free(configs[i].name);
    }
    std::free(configs);
}

// Serves the other record types, where one block is freed; for a Config pointer, overload
// resolution prefers the non-template function above.
template <class Record>
void release(Record* records, int /*entries*/) {
    std::free(records);
}

template <class Record>
Record* copyOf(const Record* records, int count) {
    // One zeroed record follows the copied ones, so even a count of 0 asks for a block that is not
    // empty.
    auto* copy =
        static_cast<Record*>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(Record)));
    if (copy == nullptr) {
        std::abort();
    }
    std::memcpy(copy, records, static_cast<std::size_t>(count) * sizeof(Record));
    return copy;
}

// A table as the benchmarks see it: its record, file, count and operations.
template <class R, int (*Load)(const char*, R**), int (*Write)(const char*, R*), int& Count,
          bool WriterReleases = true>
struct Table {
    using Record = R;
    static int load(const char* path, R** records) { return Load(path, records); }
    static int write(const char* path, R* records) { return Write(path, records); }
    // Reads the table's global counter at the moment of the call, so it describes the latest load
    // and is of use only after one.
    static int count() { return Count; }
    // False for the rosters alone: their writer leaves the array to the caller, who has to free
    // it.
    static constexpr bool writerReleases = WriterReleases;
};

using Users = Table<User, loadUsers, writeUsers, usercount>;
using Configs = Table<Config, loadConfigs, writeConfigs, configCount>;
using Rosters = Table<Plantilla, loadPlantillas, writePlantillas, plantillacount, false>;
using Links = Table<JugadoresPlantilla, loadJugadoresPlantillas, writeJugadoresPlantillas,
                    jugadoresPlantillacount>;
using Footballers = Table<Futbolista, loadFutbolistas, writeFutbolistas, futbolistacount>;
using Teams = Table<Equipo, loadEquipos, writeEquipos, equipocount>;

// Times the load alone: freeing the records happens while the clock is paused. The release comes
// before the next load because it needs the count that belongs to these records.
template <class T>
void loadTable(benchmark::State& state, const char* file) {
    std::string path = dataPath(state, file);
    while (state.KeepRunning()) {
        typename T::Record* records = nullptr;
        T::load(path.c_str(), &records);
        // Keeps the compiler from treating the loaded records as unused.
        benchmark::DoNotOptimize(records);
        state.PauseTiming();
        release(records, T::count());
        state.ResumeTiming();
    }
    // Every iteration reads the same file, so the last count stands for all: 10 loads of 100000
    // records make 1000000 items.
    state.SetItemsProcessed(state.iterations() * T::count());
}

// Each write gets a fresh copy of the table, since the writer releases what it wrote.
template <class T>
void writeTable(benchmark::State& state, const char* file) {
    typename T::Record* master = nullptr;
    // Loading, and generating the league if need be, happens before the first KeepRunning and so
    // is not timed.
    T::load(dataPath(state, file).c_str(), &master);
    std::string path = outputPath(state, file);
    while (state.KeepRunning()) {
        state.PauseTiming();
        // Copying is done with the clock paused. A writer that leaves its array alone can be given
        // the master again and again, which is then freed once after the loop.
        typename T::Record* copy = T::writerReleases ? copyOf(master, T::count()) : master;
        state.ResumeTiming();
        T::write(path.c_str(), copy);
    }
    state.SetItemsProcessed(state.iterations() * T::count());
    release(master, T::count());
}

// The tables that the listings read, loaded once, with standard output thrown away.
struct ListingTables {
    // The descriptor is opened before the redirect that takes it, an order set by the declaration
    // of the members below and not by this list. Building this before the timed loop keeps the
    // four loads out of the measurement.
    explicit ListingTables(benchmark::State& state)
        : devNull(open("/dev/null", O_WRONLY)), redirect(devNull) {
        loadFutbolistas(dataPath(state, "Futbolistas.txt").c_str(), &futbolistas);
        loadJugadoresPlantillas(dataPath(state, "Jugadores_Plantillas.txt").c_str(), &links);
        loadEquipos(dataPath(state, "Equipos.txt").c_str(), &equipos);
        loadPlantillas(dataPath(state, "Plantillas.txt").c_str(), &plantillas);
    }
    // A copy would free the same four arrays and close the same descriptor a second time.
    ListingTables(const ListingTables&) = delete;
    ListingTables& operator=(const ListingTables&) = delete;
    ~ListingTables() {
        std::free(futbolistas);
        std::free(links);
        std::free(equipos);
        std::free(plantillas);
        close(devNull);
    }

    // Has to stay declared ahead of redirect, which is initialised from it.
    int devNull;
    perf::StdoutRedirect redirect;
    Futbolista* futbolistas = nullptr;
    JugadoresPlantilla* links = nullptr;
    Equipo* equipos = nullptr;
    Plantilla* plantillas = nullptr;
};

// The participant of every generated league, who owns the roster with id 1.
User participant() {
    // Zeroes the fields that are not set here; the id, name and role repeat the first line that
    // writeLeague puts in Usuarios.txt.
    User user{};
    user.id = 1;
    std::strcpy(user.name, "Ines Marlow");
    std::strcpy(user.role, "participante");
    return user;
}

// Asks for roster 1, which holds a thousandth of the footballers: 100 links in the league of
// 100000. An item is a footballer or a link, so one call there counts 100000 + 20000 = 120000.
void listAvailable(benchmark::State& state) {
    ListingTables tables(state);
    while (state.KeepRunning()) {
        listAvailablePlayers(1, tables.links, tables.futbolistas);
    }
    state.SetItemsProcessed(state.iterations() * (futbolistacount + jugadoresPlantillacount));
}

void listOnRoster(benchmark::State& state) {
    ListingTables tables(state);
    while (state.KeepRunning()) {
        listPlayersOnRoster(1, tables.links, tables.futbolistas);
    }
    state.SetItemsProcessed(state.iterations() * (futbolistacount + jugadoresPlantillacount));
}

void isInRoster(benchmark::State& state) {
    ListingTables tables(state);
    // Generated links hold player ids from 1 upwards, so -1 matches none of them and no early hit
    // can shorten the search.
    Futbolista absent{};
    absent.id = -1;
    while (state.KeepRunning()) {
        benchmark::DoNotOptimize(playerIsInRoster(1, tables.links, absent));
    }
    state.SetItemsProcessed(state.iterations() * jugadoresPlantillacount);
}

void listAllTeams(benchmark::State& state) {
    ListingTables tables(state);
    while (state.KeepRunning()) {
        listTeams(tables.equipos, tables.futbolistas);
    }
    // With 100000 footballers there are 100000 / 25 = 4000 teams, so a call counts 104000 items.
    state.SetItemsProcessed(state.iterations() * (futbolistacount + equipocount));
}

// Every 500th generated roster belongs to user 1, so the 1000 rosters of the smaller league give
// two to list, ids 1 and 501. The rate counts all rosters, not just those two.
void listOwnRosters(benchmark::State& state) {
    ListingTables tables(state);
    while (state.KeepRunning()) {
        listRosters(tables.plantillas, participant());
    }
    state.SetItemsProcessed(state.iterations() * plantillacount);
}

void rankRosters(benchmark::State& state) {
    ListingTables tables(state);
    while (state.KeepRunning()) {
        printRanking(tables.plantillas);
    }
    state.SetItemsProcessed(state.iterations() * plantillacount);
}

// Each Arg becomes state.range(0) and so picks the league; a size added here is generated when a
// benchmark first asks for it.
void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// Registers a pair of benchmarks, such as "load/users" and "write/users"; the file name is handed
// on as the argument after the state.
template <class T>
void registerTable(const char* name, const char* file) {
    benchmark::RegisterBenchmark((std::string("load/") + name).c_str(), loadTable<T>, file)
        ->Apply(sizes);
    benchmark::RegisterBenchmark((std::string("write/") + name).c_str(), writeTable<T>, file)
        ->Apply(sizes);
}

// The file names have to match those that writeLeague creates under data/, since the benchmarks
// open them by these names.
void registerAll() {
    registerTable<Users>("users", "Usuarios.txt");
    registerTable<Configs>("configs", "Configuracion.txt");
    registerTable<Rosters>("rosters", "Plantillas.txt");
    registerTable<Links>("links", "Jugadores_Plantillas.txt");
    registerTable<Footballers>("footballers", "Futbolistas.txt");
    registerTable<Teams>("teams", "Equipos.txt");
    benchmark::RegisterBenchmark("listAvailablePlayers", listAvailable)->Apply(sizes);
    benchmark::RegisterBenchmark("listPlayersOnRoster", listOnRoster)->Apply(sizes);
    benchmark::RegisterBenchmark("playerIsInRoster", isInRoster)->Apply(sizes);
    benchmark::RegisterBenchmark("listTeams", listAllTeams)->Apply(sizes);
    benchmark::RegisterBenchmark("listRosters", listOwnRosters)->Apply(sizes);
    benchmark::RegisterBenchmark("printRanking", rankRosters)->Apply(sizes);
}

}  // namespace

// Registration has to come before the run. Initialize takes the flags it knows out of argv, so
// whatever is left counts as unrecognised and ends the program with 1, before any league has been
// generated.
int main(int argc, char** argv) {
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
