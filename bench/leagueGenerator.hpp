// Makes benchmark leagues: every table of a league whose size grows with its footballers, the
// same files for the same size on every machine.
#pragma once

#include <string>

namespace bench {

// How many records each table of a generated league holds. Every table but the users and the
// configuration grows in proportion to the footballers, so that a league four times larger is
// four times larger everywhere.
struct LeagueSize {
    long long footballers;
    long long teams;
    long long rosters;
    long long links;
    long long users;
};

LeagueSize leagueSize(long long footballers);

// The sign-ins of every generated league; the participant owns the roster at position 0.
inline constexpr const char* participantUsername = "part1";
inline constexpr const char* participantPassword = "kickoff1";
inline constexpr const char* cronistaUsername = "cron1";
inline constexpr const char* cronistaPassword = "ledger22";

// Writes the six tables of a league of `footballers` footballers into `directory`/data and
// makes an empty `directory`/outputfiles. Returns false with errno set when a file cannot be
// written.
bool writeLeague(const std::string& directory, long long footballers);

// Writes `footballers` footballers for league-admin import as a CSV file, as a spreadsheet saves
// one: a header row, CRLF line ends, ids 1 to `footballers` each once, the teams of a league of
// that size (now and then one that it lacks), some names quoted, some holding a comma, some
// negative values. Returns false with errno set when the file cannot be written.
bool writeFootballersCsv(const std::string& path, long long footballers);

// The same footballers as lines of data/Futbolistas.txt, some of them in other forms than the
// written one (no zero padding, extra zeros), as writeLeague gives them.
bool writeFootballersTable(const std::string& path, long long footballers);

}  // namespace bench
