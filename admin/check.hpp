// league-admin check: reads the league's six tables and reports, one line each, everything in
// them that will not work as the operator expects.
#pragma once

#include <string>

#include "admin/report.hpp"

namespace admin {

struct CheckOptions {
    bool strict = false;      // warnings count as errors
    std::string shownFolder;  // put before every path in the report
};

// Checks the league in the working directory and prints the report on standard output and a
// count on standard error. Returns the exit status: 0 when nothing is an error (with `strict`,
// when nothing is found at all), else 1.
int check(const CheckOptions& options);

// What check finds of the data table `table` (store/leagueFiles.hpp's path) read from the file at
// `path` in its place, the other tables as data/ holds them: its lines, its texts' widths, and
// what its records and the other tables' say of one another. Only the findings about the table
// come back, said of the table; nothing is printed.
Report checkTableAt(const char* table, const char* path);

}  // namespace admin
