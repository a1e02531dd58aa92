// The entries of a league's data/ folder that are none of its tables: files that league never
// reads, and the temporaries that a killed writer left, which may hold a table's lines.
#pragma once

#include "admin/report.hpp"

namespace admin {

// Reports to `report` each entry of data/ (in the league folder, the working directory) that
// is none of the league's tables, in the order of their names; the temporary of a writer at
// work is left alone. A data/ that cannot be listed is reported as such.
void reportStrays(Report& report);

}  // namespace admin
