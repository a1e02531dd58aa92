// The league's six tables as league-admin reads them: each through the store's own loader, and
// its lines walked again with the store's line reader for the checks of admin/lineCheck.hpp.
#pragma once

#include <algorithm>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

#include "admin/report.hpp"
#include "admin/roles.hpp"
#include "store/alineacionesLoad.hpp"
#include "store/configLoad.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jornadasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/puntosLoad.hpp"
#include "store/table/records.hpp"
#include "store/usersLoad.hpp"

namespace admin {

// One loaded table: its records as the loader left them, how many, and how many lines its
// file holds. `read` is false when the file could not be read (the report says why), and the
// table then counts no record.
template <class Record, class Holder = table::Array<Record>>
struct Loaded {
    Holder records;
    int count = 0;
    int lines = 0;
    bool read = false;
    // The records whose lines lack fields, in order: what such a record names is no reference.
    std::vector<int> partial;

    const Record* begin() const { return records.get(); }
    const Record* end() const { return records.get() + count; }
    // A position past the count is no record: the references are found from the loaded records
    // before a walk that failed empties the table.
    bool whole(int i) const {
        return i < count && !std::binary_search(partial.begin(), partial.end(), i);
    }
};

// The six tables of a league.
struct League {
    Loaded<User> users;
    Loaded<Config, configTable::Array> config;
    Loaded<Plantilla> rosters;
    Loaded<JugadoresPlantilla> links;
    Loaded<Futbolista> footballers;
    Loaded<Equipo> teams;
};

// A scored league's three tables; one that is not there is not `read`.
struct ScoredLeague {
    Loaded<Punto> points;
    Loaded<Jornada> results;
    Loaded<Alineacion> lineUps;
};

// Loads the tables from their paths in the league folder (the working directory) and reports
// to `report` what their lines hold that the program reads otherwise than they are written.
// A line whose role is "administrador" has it whole in its record, as storeRole puts it, so
// that a rewrite keeps it.
void readUsers(Loaded<User>& users, Report& report);
// The league's loaders run beside the walks of its lines, each reading the files on its own;
// `loaded` runs once every table is loaded, beside the walks too, so it must touch neither the
// report nor anything but the loaded records. With `instead`, the data table it names is read
// from the file at its `path` (an edited copy), and reported as the table.
struct ReadInstead {
    const char* table = nullptr;  // store/leagueFiles.hpp's path
    const char* path = nullptr;
};
void readLeague(League& league, Report& report, const std::function<void()>& loaded,
                ReadInstead instead = {});

// Runs `work` in a thread of its own, or here and now when no thread can be had (the thread
// returned is then not joinable). The thread is joined when it goes, on every path: an exception
// of the thread that started it (memory that runs out) waits for it first.
std::jthread beside(const std::function<void()>& work);
// Loads and walks the scored tables as readLeague does the six. The results and the line-ups,
// which a league made scored by hand may lack, are passed over when they are not there.
void readScored(ScoredLeague& scored, Report& report);

}  // namespace admin
