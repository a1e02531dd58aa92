// A matchday from its deadline to its close: which matchday is open, the line-ups that a lock
// records, and the close that scores the open matchday into the rosters' ratings, the
// footballers' values and the results table. Pure rules over loaded tables: nothing here reads
// or writes a file.
//
// Ids are not unique in any table. The rules read them as the store's lookups do:
//   - a roster's line-up is every link or line-up line that names its id, so two rosters that
//     bear one id hold one line-up and score alike;
//   - a footballer's points in a matchday are those of the last points line for that matchday
//     and footballer id; they count once per roster however often its line-up names him;
//   - the footballer whose value rises is the last record that bears the id.
// Memory: a failed allocation ends the program with a message, as the store's do.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "store/alineacionesLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jornadasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/puntosLoad.hpp"

namespace matchday {

// The matchday open for points: 1 + the last closed one, the largest matchday of the results
// table; 1 when none is closed. It saturates at the largest number a table holds.
int openMatchday(std::span<const Jornada> results);

// The line-up lines that lock `matchday`: for each roster id, in the order that the rosters
// table first names it, each distinct footballer id that the membership gives it, in
// membership order. A link to a roster that no roster bears records nothing.
std::vector<Alineacion> lineUpsAt(int matchday, std::span<const Plantilla> rosters,
                                  std::span<const JugadoresPlantilla> links);

// Whether `lineUps` holds any line of `matchday`: its line-ups were recorded.
bool isLocked(int matchday, std::span<const Alineacion> lineUps);

struct Close {
    // The results lines of the matchday: one per roster, in rosters-table order.
    std::vector<Jornada> results;
    // The matchday was never locked, so today's membership was scored.
    bool fromMembership = false;
};

// Scores `matchday`: a roster's points are the sum of the points of the distinct footballers of
// its recorded line-up, or of today's membership when the matchday was never locked. Each
// roster's rating rises by its points and each scored footballer's value by his, in place, both
// saturated (rules.hpp). Linear in the tables.
Close closeMatchday(int matchday, std::span<Plantilla> rosters, std::span<Futbolista> footballers,
                    std::span<const JugadoresPlantilla> links, std::span<const Punto> points,
                    std::span<const Alineacion> lineUps);

// What the points or the line-ups keep once `matchday` is closed: the lines of every other
// matchday, moved to the front in their order, in place; returns how many they are. The closed
// matchday's points live on in the ratings, the values and the results table.
std::size_t withoutMatchday(std::span<Punto> points, int matchday);
std::size_t withoutMatchday(std::span<Alineacion> lineUps, int matchday);

// The results table after a close: `results`, a block of `count` lines that the store's
// allocation made (or null), grown to hold the closed matchday's lines after its own. Returns
// the grown block, which may have moved: `results` is not to be used again.
Jornada* withResults(Jornada* results, int count, const Close& close);

}  // namespace matchday
