// The teams table: the real teams that footballers play for.
#pragma once

#include <type_traits>

struct Equipo {
    int id;
    char name[24];
};
static_assert(std::is_trivially_copyable_v<Equipo>);

// Number of records in the loaded teams array; 0 at start.
extern int equipocount;

// Loads the file at `path` into a new zero-filled array stored through `equipos` and sets
// equipocount. Returns 0, or 1 when the file cannot be read (errno tells why): then nothing is
// allocated and neither *equipos nor equipocount is touched. The caller owns the new array.
int loadEquipos(const char* path, Equipo** equipos);

// Replaces the file at `path` with equipocount records, all or nothing. Returns 0 and releases
// `equipos`, or 1 (errno tells why) with the old file untouched and the array still the caller's.
int writeEquipos(const char* path, Equipo* equipos);

// Appends `equipo` to *equipos, which may move; equipocount grows by one.
void addEquipo(Equipo equipo, Equipo** equipos);

// Replaces *equipos with a new array without the record at `index`, keeping the order of the
// rest, and releases the old one; equipocount drops by one. An index outside [0, equipocount)
// does nothing.
void rmEquipo(int index, Equipo** equipos);
