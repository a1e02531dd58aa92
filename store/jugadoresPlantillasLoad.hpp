// The roster membership table: which footballers are in which rosters.
#pragma once

#include <type_traits>

struct JugadoresPlantilla {
    int playerId;
    int plantillaId;
};
static_assert(std::is_trivially_copyable_v<JugadoresPlantilla>);

// Number of records in the loaded membership array; 0 at start.
extern int jugadoresPlantillacount;

// Loads the file at `path` into a new zero-filled array stored through `links` and sets
// jugadoresPlantillacount. Returns 0, or 1 when the file cannot be read (errno tells why): then
// nothing is allocated and neither *links nor jugadoresPlantillacount is touched. The caller owns
// the array.
int loadJugadoresPlantillas(const char* path, JugadoresPlantilla** links);

// Replaces the file at `path` with jugadoresPlantillacount records, all or nothing. Returns 0
// and releases `links`, or 1 (errno tells why) with the old file untouched and `links` still
// the caller's.
int writeJugadoresPlantillas(const char* path, JugadoresPlantilla* links);

// Appends `link` to *links, which may move; jugadoresPlantillacount grows by one.
void addJugadoresPlantilla(JugadoresPlantilla link, JugadoresPlantilla** links);

// Replaces *links with a new array without the record at `index`, keeping the order of the
// rest, and releases the old one; jugadoresPlantillacount drops by one. An index outside
// [0, jugadoresPlantillacount) does nothing.
void rmJugadoresPlantilla(int index, JugadoresPlantilla** links);
