// What makes a league scored: its points table is there. A league without one is played as it
// always was, with no matchday, no points and no standings.
#pragma once

#include <sys/stat.h>

#include "store/leagueFiles.hpp"

namespace matchday {

// Whether the league in the working directory has a points table: any entry at its path, a
// link or a folder too, whose reading then fails as a table's does. A path that cannot be
// looked at (data/ no folder, or not searchable) is no scored league's.
inline bool isScoredLeague() {
    struct stat status = {};
    return lstat(leagueFiles::points, &status) == 0;
}

}  // namespace matchday
