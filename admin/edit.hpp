// league-admin edit: any table of data/ edited by hand, safely, as vipw and crontab -e edit
// theirs: the table's lock taken, a private copy given to the operator's editor, check's rules
// run on the result, and the new table committed as one transaction by the operator.
#pragma once

namespace admin {

// Edits the data table `table` (store/leagueFiles.hpp's path) of the league folder (the working
// directory). What went wrong, the findings of a check that failed and the question whether to
// edit again are on standard error; what was done is on standard output. Returns the exit
// status: 0 when the table was carried or written, or the edit changed nothing; else 1. A
// signal that ends the edit leaves nothing of it behind and then ends the program.
int editTable(const char* table);

}  // namespace admin
