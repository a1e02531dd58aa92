// The cronista's scoring of a scored league: the points that a team's footballers earned in the
// open matchday, typed one footballer at a time, and the journal of what was typed, which the
// session's carry replays onto the points table as it stands then.
#pragma once

#include <optional>
#include <span>

#include "matchday/pointsBook.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/puntosLoad.hpp"
#include "store/table/records.hpp"

namespace cronista {

// What the cronista typed for one footballer.
struct Scored {
    int footballerId;
    int matchday;
    int points;
};

// A scored league as the cronista's console holds it. It stays where it is made: the book
// holds the points table.
struct Scoring {
    table::Array<Punto> points;
    int matchday = 1;  // the open one
    // Whether the results table could be read, and so the open matchday is known.
    bool known = true;
    std::optional<matchday::PointsBook> book;
};

// In a scored league, loads the points and the results tables into `scoring` and returns true;
// a table that cannot be read, or lines of it that its loader reads otherwise than they are
// written, are named on standard error after the next clear. False, with nothing loaded, in a
// league that is not scored.
bool openScoring(Scoring& scoring);

// The console's "Evaluate Teams": asks for a team's id, then goes through the team's footballers
// in table order, each with its points in the open matchday so far, and reads its new points:
// an empty line keeps them, a whole number from -20 to 40 replaces them, anything else is
// refused and asked again. Returns false when the input ended (or a signal ended it): the
// console then leaves, keeping what was entered.
bool evaluateTeam(Scoring& scoring, const Equipo* equipos, const Futbolista* futbolistas);

// Writes the points table to outputfiles/newPuntos.txt, reported as every output is; the array
// is released once it is written.
void writePoints(Scoring& scoring);

// Everything the cronista typed in this run, in order, each entry one that changed the table.
std::span<const Scored> journal();

}  // namespace cronista
