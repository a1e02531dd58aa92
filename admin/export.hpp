// league-admin export: any table of data/ as CSV, with a header row that names its fields as
// the man page does and CRLF line ends, for a spreadsheet; teams and footballers come back
// through league-admin import as they were.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace admin {

enum class ExportTable { users, configuration, rosters, membership, footballers, teams };

// The table a command line names ("users", "footballers", ...), or none.
std::optional<ExportTable> exportTableNamed(std::string_view name);

// The table's path in the league folder ("data/Usuarios.txt").
const char* pathOf(ExportTable table);

struct ExportOptions {
    ExportTable table = ExportTable::footballers;
    std::string file;            // empty: standard output
    bool withPasswords = false;  // the users' passwords, which are kept in the clear, go too
};

// Exports the table of the league folder (the working directory) as its loader reads it, to
// the file (replaced whole or not at all; a FIFO or a device is written as a stream) or to
// standard output. Without `withPasswords` the users' export has no password column; with it,
// a new file is readable by its owner alone. Returns the exit status: 0, or 1 with the reason on
// standard error when the table cannot be read or the CSV written.
int exportTable(const ExportOptions& options);

}  // namespace admin
