// What every league-admin command that rewrites a table needs: the locks it holds while it reads
// and writes, and the rule of which tables may be written back at all.
#pragma once

#include "admin/report.hpp"
#include "season/season.hpp"

namespace admin {

// Takes the lock of the one data table `table` into `locks`, against a second command that would
// change it meanwhile (an import, an edit). False, with the reason on standard error ending in
// "; `unchanged`", when another process holds it or it cannot be taken.
bool lockTable(season::Locks& locks, const char* table, const char* unchanged);

// Whether `attempt` to take a lock failed; the reason is then on standard error, ending in
// "; `unchanged`" unless the failure names a path of the season that is not what it should be.
bool refusedLock(const season::Result<season::Locks>& attempt, const char* unchanged);

// What a rewrite of a loaded table would lose: a line that the loader reads otherwise than it
// is written, or a text that it cuts.
bool lostOnRewrite(const Finding& finding);

}  // namespace admin
