// league-admin sessions: the sessions that run in the league folder, so that the operator sees
// who plays, since when, and which process to signal to end a session (its work is kept).
#pragma once

namespace admin {

// Lists the sessions running on standard output, one a line: user, role, since when (local
// time), process id; a league where none runs says so. Reads only. Returns the exit status.
int listSessions();

}  // namespace admin
