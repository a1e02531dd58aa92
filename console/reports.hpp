// The run's reports on standard error: the table files that could not be read (held for after
// the next clear of the screen) or written, the run's other failures, and the record of the
// tables that could not be read, for the carry that follows a console.
//
// Joined into cleanScan.o with cleanString, so that participantMenu.o links with the delivered
// objects alone; loadOrEmpty is a template and lives here whole.
#pragma once

#include <string>

namespace console {

// Names a data file that could not be read on standard error, with errno's reason; the
// console goes on with an empty table. The clear that follows a console's loads would wipe the
// report off the terminal at once, so it is held until the next clearScreen and shown after it.
void reportUnreadable(const char* path);

// Names a problem of the tables read on standard error as "league: TEXT", held for the next
// clear as reportUnreadable's report is; the exit status stays as it is.
void reportAfterClear(const std::string& text);

// Shows the held reports now, after what standard output holds so far: where no clear follows
// the loads, and before the program ends.
void showHeldReports();

// Names an output file that could not be written on standard error, with errno's reason, and
// turns the program's exit status to 1.
void reportUnwritable(const char* path);

// Names a problem of the run on standard error as "league: TEXT", after the reports held so far,
// and turns the exit status to 1.
void reportFailure(const std::string& text);

// Whether the run reported the data file `path` as unreadable.
bool wasUnreadable(const char* path);

// Loads a table with `load`; a file that cannot be read is reported and gives an empty table,
// never a stale count over an unset pointer.
template <class Record>
void loadOrEmpty(int (*load)(const char*, Record**), const char* path, Record** array, int& count) {
    if (load(path, array) != 0) {
        reportUnreadable(path);
        count = 0;
    }
}

}  // namespace console
