// league-admin import: a CSV file of teams or footballers into its table in data/. A line whose
// id the table holds replaces that record where it stands; a new id is added after the others,
// in the file's order. A file with any line that the table cannot hold whole imports nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace admin {

enum class ImportTable { teams, footballers };

// The table a command line names ("teams", "footballers"), or none.
std::optional<ImportTable> importTableNamed(std::string_view name);

struct ImportOptions {
    ImportTable table = ImportTable::footballers;
    std::string file;     // "-" for standard input
    bool cut = false;     // a text longer than its field is cut at its width, with a warning
    std::string dash;     // when not empty, takes the place of '-' in a footballer's name
    std::string columns;  // header names for the columns: KEY=NAME,...
};

// Why the options cannot be used (--columns that names no column, a --dash that is not one
// character a name may hold), or empty: a usage error.
std::string importOptionsProblem(const ImportOptions& options);

// Imports in the league folder (the working directory). Every line the table cannot hold is
// reported on standard error as FILE:LINE: error: ..., and then nothing is changed; what was
// imported is said on standard output. Returns the exit status: 0 when imported, else 1.
int importTable(const ImportOptions& options);

}  // namespace admin
