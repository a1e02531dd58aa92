// Makes the scored tables of a benchmark league: the results of its closed matchdays, the
// points of the open one and the line-ups locked for it, the same files for the same size on
// every machine.
#pragma once

#include <string>

namespace bench {

// The closed matchdays of every scored league; the open one is the next.
inline constexpr int closedMatchdays = 38;

// How many footballers have points in the open matchday: a tenth of them, so that a league four
// times larger scores four times as many.
long long scoredFootballers(long long footballers);

// Writes data/Jornadas.txt, data/Puntos.txt and data/Alineaciones.txt into `directory`, a league
// that writeLeague made, from its rosters, membership and footballers: every roster's result in
// each closed matchday, the scored footballers' points in the open one, and its line-ups as the
// membership holds them. Returns false with errno set when a table cannot be read or written.
bool writeScoredTables(const std::string& directory);

}  // namespace bench
