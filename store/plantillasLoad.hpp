// The rosters table: every participant's fantasy squads with their funds and rating.
#pragma once

#include <type_traits>

struct Plantilla {
    int userId;
    int id;
    char name[32];
    int funds;
    int rating;
};
static_assert(std::is_trivially_copyable_v<Plantilla>);

// Number of records in the loaded rosters array; 0 at start.
extern int plantillacount;

// Loads the file at `path` into a new zero-filled array stored through `plantillas` and sets
// plantillacount. Returns 0, or 1 when the file cannot be read (errno tells why): then nothing is
// allocated and neither *plantillas nor plantillacount is touched. The caller owns the new array.
int loadPlantillas(const char* path, Plantilla** plantillas);

// Replaces the file at `path` with plantillacount records, all or nothing. Returns 0, or 1
// (errno tells why) with the old file untouched. Unlike the other writers it never releases
// the array: the caller keeps using it.
int writePlantillas(const char* path, Plantilla* plantillas);

// Appends `plantilla` to *plantillas, which may move; plantillacount grows by one.
void addPlantilla(Plantilla plantilla, Plantilla** plantillas);

// Replaces *plantillas with a new array without the record at `index`, keeping the order of
// the rest, and releases the old one; plantillacount drops by one. An index outside
// [0, plantillacount) does nothing.
void rmPlantilla(int index, Plantilla** plantillas);
