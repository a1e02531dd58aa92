// league-admin run end to end: the built program in a scratch league folder that holds the
// end-to-end cases' small league, a table or two replaced or left out, with a command line and
// standard input; what it printed, its status and the tables afterwards come back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "harness.hpp"

namespace adminRun {

// Tables replacing the small league's, by file name; a table set to nullopt is left out.
using Changes = std::map<std::string, std::optional<std::string>>;

// The small league's six tables with `changes` made.
harness::Files leagueWith(const Changes& changes = {});

// A run of league-admin with `arguments` in a league folder holding leagueWith(changes), and
// `input` on standard input.
harness::Setup setup(std::vector<std::string> arguments, const Changes& changes = {},
                     std::string input = "");

// The demo league's table `name` ("Usuarios.txt"), as the repository holds it.
std::string demoTable(const char* name);

// How many calls of each kind a traced run made: the table that strace -c wrote to the output
// `counts` of `result` ("counts" for -o outputfiles/counts), by the call's name.
std::map<std::string, int> callCounts(const harness::Result& result, const std::string& counts);

std::string adminBinary();
std::string leagueBinary();

}  // namespace adminRun
