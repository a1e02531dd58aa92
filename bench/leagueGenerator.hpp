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

}  // namespace bench
