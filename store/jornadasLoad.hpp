// The closed matchdays' results: the points each roster scored in each matchday that was
// closed, one record per matchday and roster.
#pragma once

#include <type_traits>

struct Jornada {
    int matchday;
    int rosterId;
    int points;
};
static_assert(std::is_trivially_copyable_v<Jornada>);

// Number of records in the loaded results array; 0 at start.
extern int jornadacount;

// Loads the file at `path` into a new zero-filled array stored through `jornadas` and sets
// jornadacount. Returns 0, or 1 when the file cannot be read (errno tells why): then nothing is
// allocated and neither *jornadas nor jornadacount is touched. The caller owns the new array.
int loadJornadas(const char* path, Jornada** jornadas);

// Replaces the file at `path` with jornadacount records, all or nothing. Returns 0 and releases
// `jornadas`, or 1 (errno tells why) with the old file untouched and the array still the
// caller's.
int writeJornadas(const char* path, Jornada* jornadas);

// Appends `jornada` to *jornadas, which may move; jornadacount grows by one.
void addJornada(Jornada jornada, Jornada** jornadas);

// Replaces *jornadas with a new array without the record at `index`, keeping the order of the
// rest, and releases the old one; jornadacount drops by one. An index outside
// [0, jornadacount) does nothing.
void rmJornada(int index, Jornada** jornadas);
