// How an imported table reaches data/: the one step that replaces it, so that every other part
// of an import is the same however a table is committed.
#pragma once

#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/table/records.hpp"

namespace admin {

// Replaces the data table `table` (store/leagueFiles.hpp's path) with the `count` records of
// `records`, whole or not at all. SIGINT, SIGTERM and SIGHUP wait while it writes: one that came
// before the write began stops it, with nothing written; one that comes during the write is taken
// after it. Returns true with `records` released, or false, with the reason on standard error,
// the table as it was and `records` still the caller's.
bool commitTable(const char* table, table::Array<Futbolista>& records, int count);
bool commitTable(const char* table, table::Array<Equipo>& records, int count);

}  // namespace admin
