// The line-ups recorded at a matchday's deadline: which footballers each roster held when the
// matchday was locked, one record per matchday, roster and footballer.
#pragma once

#include <type_traits>

struct Alineacion {
    int matchday;
    int rosterId;
    int footballerId;
};
static_assert(std::is_trivially_copyable_v<Alineacion>);

// Number of records in the loaded line-ups array; 0 at start.
extern int alineacioncount;

// Loads the file at `path` into a new zero-filled array stored through `alineaciones` and sets
// alineacioncount. Returns 0, or 1 when the file cannot be read (errno tells why): then nothing
// is allocated and neither *alineaciones nor alineacioncount is touched. The caller owns the new
// array.
int loadAlineaciones(const char* path, Alineacion** alineaciones);

// Replaces the file at `path` with alineacioncount records, all or nothing. Returns 0 and
// releases `alineaciones`, or 1 (errno tells why) with the old file untouched and the array
// still the caller's.
int writeAlineaciones(const char* path, Alineacion* alineaciones);

// Appends `alineacion` to *alineaciones, which may move; alineacioncount grows by one.
void addAlineacion(Alineacion alineacion, Alineacion** alineaciones);

// Replaces *alineaciones with a new array without the record at `index`, keeping the order of
// the rest, and releases the old one; alineacioncount drops by one. An index outside
// [0, alineacioncount) does nothing.
void rmAlineacion(int index, Alineacion** alineaciones);
