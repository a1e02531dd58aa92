// league-admin check: reads the league's six tables and reports, one line each, everything in
// them that will not work as the operator expects.
#pragma once

#include <string>

namespace admin {

struct CheckOptions {
    bool strict = false;      // warnings count as errors
    std::string shownFolder;  // put before every path in the report
};

// Checks the league in the working directory and prints the report on standard output and a
// count on standard error. Returns the exit status: 0 when nothing is an error (with `strict`,
// when nothing is found at all), else 1.
int check(const CheckOptions& options);

}  // namespace admin
