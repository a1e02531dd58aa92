// What every league-admin command does first: a carry of league --persist that a crash left
// unfinished is finished or rolled back before a table is read or written.
#pragma once

namespace admin {

// Finishes or rolls back a carry that league --persist left unfinished in the league folder
// (the working directory). False, with the reason on standard error, when it cannot.
bool finishEarlierCarry();

}  // namespace admin
