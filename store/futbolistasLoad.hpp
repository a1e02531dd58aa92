// The footballers table: every real footballer with team, price and value.
#pragma once

#include <type_traits>

struct Futbolista {
    int id;
    int teamId;
    char name[24];
    int price;
    int value;
};
static_assert(std::is_trivially_copyable_v<Futbolista>);

// Number of records in the loaded footballers array; 0 at start.
extern int futbolistacount;

// Loads the file at `path` into a new zero-filled array stored through `futbolistas` and sets
// futbolistacount. Returns 0, or 1 when the file cannot be read (errno tells why): then nothing is
// allocated and neither *futbolistas nor futbolistacount is touched. The caller owns the new array.
int loadFutbolistas(const char* path, Futbolista** futbolistas);

// Replaces the file at `path` with futbolistacount records, all or nothing. Returns 0 and
// releases `futbolistas`, or 1 (errno tells why) with the old file untouched and the array
// still the caller's.
int writeFutbolistas(const char* path, Futbolista* futbolistas);

// Appends `futbolista` to *futbolistas, which may move; futbolistacount grows by one.
void addFutbolista(Futbolista futbolista, Futbolista** futbolistas);

// Replaces *futbolistas with a new array without the record at `index`, keeping the order of
// the rest, and releases the old one; futbolistacount drops by one. An index outside
// [0, futbolistacount) does nothing.
void rmFutbolista(int index, Futbolista** futbolistas);
