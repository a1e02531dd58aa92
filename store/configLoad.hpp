// The configuration table: the league's adjustable numbers, taken by their position.
#pragma once

#include <cstddef>
#include <type_traits>

#include "store/table/records.hpp"

struct Config {
    char* name;  // a 30-byte buffer of its own, taken with std::malloc
    int value;
};
static_assert(std::is_trivially_copyable_v<Config>);

// Number of entries that writeConfigs writes and the consoles read: 3, never changed.
extern int configCount;

// Loads the file at `path` into a new array stored through `configs`: one entry per line, and
// at least configCount entries, the ones the file lacks with an empty name and the value 0.
// Each entry's name is a 30-byte buffer of its own. configCount is not changed. Returns 0, or 1
// when the file cannot be read (errno tells why): then nothing is allocated and *configs is not
// touched. The caller owns the array and the name buffers.
int loadConfigs(const char* path, Config** configs);

// Replaces the file at `path` with the first configCount entries, but never more entries than
// the last loaded file held, all or nothing. Returns 0 and releases the array (not the name
// buffers), or 1 (errno tells why) with the old file untouched and the array still the caller's.
int writeConfigs(const char* path, Config* configs);

namespace configTable {

// The size of an entry's name buffer: a name keeps at most nameSize - 1 bytes.
inline constexpr std::size_t nameSize = 30;

// Releases an array that the last loadConfigs made, with every name buffer it took.
void release(Config* configs);

// Owns an array that loadConfigs made, released with its name buffers on every path.
using Array = table::Array<Config, release>;

}  // namespace configTable
