// league-admin matchday: a scored league's matchday from its start to its close, each change one
// transaction by the operator, and its status. Each returns the exit status: 0 when done, 1 when
// refused or failed (the reason on standard error, every table as it was).
#pragma once

namespace admin {

// Makes the league scored: the points, results and line-ups tables that are missing, made
// empty, as one carry (a plain league becomes a season league). A scored league is said so.
int matchdayStart();

// Records the line-ups of the open matchday (data/Alineaciones.txt): the footballers that each
// roster holds now. Refused when the matchday is locked already, or no roster holds anyone.
int matchdayLock();

// Scores the open matchday as one carry: the rosters' ratings, the footballers' values, the
// results, the points and line-ups without its lines. Refused beside a session whose carry would
// undo it (admin/sessionBeside.hpp), and when no footballer has points in it unless `empty`.
int matchdayClose(bool empty);

// Shows the open matchday, whether it is locked, and how many footballers of each team have
// points in it.
int matchdayStatus();

}  // namespace admin
