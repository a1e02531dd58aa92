// league-admin check of a scored league's tables: their lines, as the six tables' are checked, and
// what their records say of the footballers, the rosters, the matchdays and one another.
#pragma once

#include "admin/report.hpp"
#include "admin/tables.hpp"

namespace admin {

// Reads the points, results and line-ups tables of a scored league and reports their findings
// to `report`, against the footballers and rosters of `league`; nothing in a league that is not
// scored.
void checkScored(const League& league, Report& report);

}  // namespace admin
