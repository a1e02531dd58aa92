// The matchday points of footballers: what each footballer earned in a matchday that is not
// closed yet, one record per matchday and footballer.
#pragma once

#include <type_traits>

struct Punto {
    int matchday;
    int footballerId;
    int points;
};
static_assert(std::is_trivially_copyable_v<Punto>);

// Number of records in the loaded points array; 0 at start.
extern int puntocount;

// Loads the file at `path` into a new zero-filled array stored through `puntos` and sets
// puntocount. Returns 0, or 1 when the file cannot be read (errno tells why): then nothing is
// allocated and neither *puntos nor puntocount is touched. The caller owns the new array.
int loadPuntos(const char* path, Punto** puntos);

// Replaces the file at `path` with puntocount records, all or nothing. Returns 0 and releases
// `puntos`, or 1 (errno tells why) with the old file untouched and the array still the caller's.
int writePuntos(const char* path, Punto* puntos);

// Appends `punto` to *puntos, which may move; puntocount grows by one.
void addPunto(Punto punto, Punto** puntos);

// Replaces *puntos with a new array without the record at `index`, keeping the order of the
// rest, and releases the old one; puntocount drops by one. An index outside [0, puntocount)
// does nothing.
void rmPunto(int index, Punto** puntos);
