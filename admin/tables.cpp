// The league's six tables as league-admin reads them: each table's fields, named as the man page
// names them, with what the program keeps of each; and the reading of a table, its loader and
// the walk of its lines.
#include "admin/tables.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <latch>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "admin/lineCheck.hpp"
#include "admin/text.hpp"
#include "store/leagueFiles.hpp"

namespace admin {
namespace {

constexpr Column<User> userColumns[] = {
    numberColumn<&User::id>("id"),
    textColumn<&User::name>("name"),
    holdingWhole(textColumn<&User::role>("role"), administrador.data(),
                 [](User& u) { storeRole(u, administrador); }),
    textColumn<&User::username>("username"),
    textColumn<&User::password>("password", true),
};

constexpr Column<Config> configColumns[] = {
    {.label = "name",
     .text =
         [](const Config& c) {
             return textOf(table::Bounded{c.name, configTable::nameSize});
         },
     .width = configTable::nameSize - 1},
    numberColumn<&Config::value>("value"),
};

constexpr Column<Plantilla> rosterColumns[] = {
    numberColumn<&Plantilla::userId>("userId"), numberColumn<&Plantilla::id>("id"),
    textColumn<&Plantilla::name>("name"),       numberColumn<&Plantilla::funds>("funds"),
    numberColumn<&Plantilla::rating>("rating"),
};

constexpr Column<JugadoresPlantilla> linkColumns[] = {
    numberColumn<&JugadoresPlantilla::playerId>("playerId"),
    numberColumn<&JugadoresPlantilla::plantillaId>("plantillaId"),
};

constexpr Column<Futbolista> footballerColumns[] = {
    numberColumn<&Futbolista::id>("id"),       numberColumn<&Futbolista::teamId>("teamId"),
    textColumn<&Futbolista::name>("name"),     numberColumn<&Futbolista::price>("price"),
    numberColumn<&Futbolista::value>("value"),
};

constexpr Column<Equipo> teamColumns[] = {
    numberColumn<&Equipo::id>("id"),
    textColumn<&Equipo::name>("name"),
};

constexpr Column<Punto> pointColumns[] = {
    numberColumn<&Punto::matchday>("matchday"),
    numberColumn<&Punto::footballerId>("footballerId"),
    numberColumn<&Punto::points>("points"),
};

constexpr Column<Jornada> resultColumns[] = {
    numberColumn<&Jornada::matchday>("matchday"),
    numberColumn<&Jornada::rosterId>("rosterId"),
    numberColumn<&Jornada::points>("points"),
};

constexpr Column<Alineacion> lineUpColumns[] = {
    numberColumn<&Alineacion::matchday>("matchday"),
    numberColumn<&Alineacion::rosterId>("rosterId"),
    numberColumn<&Alineacion::footballerId>("footballerId"),
};

// One table read: its file opened for the walk, its loader, the walk of its lines and their
// completion with the records. The load touches neither the report nor the walk, so that it
// may run beside them.
template <const auto& Columns, class Record, class Holder>
class Reading {
  public:
    // `count` is the table's process-wide count, which the loader sets; `checked` the lines
    // whose fields are checked (the configuration's loader reads only the first ones).
    Reading(const char* path, int (*load)(const char*, Record**), const int& count,
            Loaded<Record, Holder>& table, Report& report, int checked = INT_MAX)
        : path_(path),
          load_(load),
          count_(count),
          table_(table),
          walk_(path, report, checked),
          report_(report) {}

    // The file is read from `source` instead, its findings still said of the table.
    void readFrom(ReadInstead instead) {
        if (instead.table != nullptr && std::strcmp(instead.table, path_) == 0) {
            source_ = instead.path;
        }
    }

    void open() {
        report_.file(path_);
        file_ = openTable(source_, path_, report_);
    }

    void load() {
        if (!file_) {
            return;
        }
        loaded_ = load_(source_, table_.records.address()) == 0;
        error_ = errno;
        table_.count = loaded_ ? count_ : 0;
    }

    void walk() {
        if (file_) {
            table_.lines = walk_.walk(file_.get());
        }
    }

    void finish() {
        if (!file_) {
            return;
        }
        // A table that the walk could not read whole is reported as one the loader could not
        // read: nothing is said of its records.
        if (!loaded_ || walk_.error() != 0) {
            noteUnreadable(path_, loaded_ ? walk_.error() : error_, report_);
            table_.count = 0;
            return;
        }
        table_.read = true;
        walk_.finish(table_.records.get(), table_.count);
        table_.partial = std::move(walk_.partial());
    }

  private:
    const char* path_;
    const char* source_ = path_;
    int (*load_)(const char*, Record**);
    const int& count_;
    Loaded<Record, Holder>& table_;
    LineWalk<Columns> walk_;
    Report& report_;
    table::TableFile file_;
    bool loaded_ = false;
    int error_ = 0;
};

}  // namespace

std::jthread beside(const std::function<void()>& work) {
    // An exception would end the program without a word from a thread of its own.
    auto guarded = [work] {
        try {
            work();
        } catch (const std::bad_alloc&) {
            table::outOfMemory();
        }
    };
    try {
        return std::jthread(guarded);
    } catch (const std::system_error&) {
        work();
        return {};
    }
}

void readUsers(Loaded<User>& users, Report& report) {
    Reading<userColumns, User, table::Array<User>> reading(leagueFiles::users, loadUsers, usercount,
                                                           users, report);
    reading.open();
    reading.load();
    reading.walk();
    reading.finish();
}

void readLeague(League& league, Report& report, const std::function<void()>& loaded,
                ReadInstead instead) {
    Reading<userColumns, User, table::Array<User>> users(leagueFiles::users, loadUsers, usercount,
                                                         league.users, report);
    Reading<configColumns, Config, configTable::Array> config(
        leagueFiles::configs, loadConfigs, configCount, league.config, report, configCount);
    Reading<rosterColumns, Plantilla, table::Array<Plantilla>> rosters(
        leagueFiles::rosters, loadPlantillas, plantillacount, league.rosters, report);
    Reading<linkColumns, JugadoresPlantilla, table::Array<JugadoresPlantilla>> links(
        leagueFiles::links, loadJugadoresPlantillas, jugadoresPlantillacount, league.links, report);
    Reading<footballerColumns, Futbolista, table::Array<Futbolista>> footballers(
        leagueFiles::footballers, loadFutbolistas, futbolistacount, league.footballers, report);
    Reading<teamColumns, Equipo, table::Array<Equipo>> teams(leagueFiles::teams, loadEquipos,
                                                             equipocount, league.teams, report);
    auto each = [&](auto step) {
        step(users);
        step(config);
        step(rosters);
        step(links);
        step(footballers);
        step(teams);
    };
    auto eachSmall = [&](auto step) {
        step(users);
        step(config);
        step(rosters);
        step(links);
        step(teams);
    };
    each([&](auto& table) {
        table.readFrom(instead);
        table.open();
    });
    // Three hands: the footballers' loader, then what the records say of one another; the other
    // tables loaded, then their lines walked; and here the walk of the footballers, the largest.
    std::latch othersLoaded(1);
    std::jthread others = beside([&] {
        eachSmall([](auto& table) { table.load(); });
        othersLoaded.count_down();
        eachSmall([](auto& table) { table.walk(); });
    });
    std::jthread largest = beside([&] {
        footballers.load();
        othersLoaded.wait();
        loaded();
    });
    footballers.walk();
    for (std::jthread* hand : {&others, &largest}) {
        if (hand->joinable()) {
            hand->join();
        }
    }
    each([](auto& table) { table.finish(); });
}

void readScored(ScoredLeague& scored, Report& report) {
    auto read = [](auto& reading) {
        reading.open();
        reading.load();
        reading.walk();
        reading.finish();
    };
    Reading<pointColumns, Punto, table::Array<Punto>> points(leagueFiles::points, loadPuntos,
                                                             puntocount, scored.points, report);
    read(points);
    struct stat status = {};
    if (lstat(leagueFiles::results, &status) == 0 || errno != ENOENT) {
        Reading<resultColumns, Jornada, table::Array<Jornada>> results(
            leagueFiles::results, loadJornadas, jornadacount, scored.results, report);
        read(results);
    }
    if (lstat(leagueFiles::lineUps, &status) == 0 || errno != ENOENT) {
        Reading<lineUpColumns, Alineacion, table::Array<Alineacion>> lineUps(
            leagueFiles::lineUps, loadAlineaciones, alineacioncount, scored.lineUps, report);
        read(lineUps);
    }
}

}  // namespace admin
