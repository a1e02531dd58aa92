// The participant's rules of the game, apart from any prompt: roster ids, roster names, lookups
// by id, buying and removing footballers, removing rosters, the ranking order.
//
// Contract: each rule reads a table's records up to the store's count of it (plantillacount,
// jugadoresPlantillacount, futbolistacount) and prints nothing. A rule that changes a table does
// it through the store's add and remove, and returns what it did, so that the console can say
// it and a record of the outcomes can be replayed onto other tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/futbolistasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"

namespace participant {

// Configuration entries by their place in the file, counted from 0.
inline constexpr int maxRostersEntry = 0;
inline constexpr int startingFundsEntry = 1;

// The most bytes a roster name keeps.
inline constexpr std::size_t rosterNameLength = 29;
// What of a typed name line is kept: the name, the rest of a UTF-8 character that its width
// would split, and the line feed.
inline constexpr std::size_t typedNameBytes = rosterNameLength + 4;

// The name that a typed line gives: its first characters up to a NUL, as a stored text would
// hold them, cut as the loaders cut a text. Empty when the line holds nothing before its end.
std::string rosterName(const std::string& line);

// The rosters file cannot carry an empty name or one holding its field separator, and no name
// may hold a control character, which would reach the terminal of everyone who lists it.
bool isStorableName(std::string_view name);

// Lookups by id walk the whole table and keep the last match; -1 when nothing matches.
int lastRosterWithId(const Plantilla* plantillas, int id);
int lastFootballerWithId(const Futbolista* futbolistas, int id);
int lastLink(const JugadoresPlantilla* links, int rosterId, int playerId);

// Whether a link puts the footballer `playerId` on the roster `rosterId`.
bool rosterHolds(const JugadoresPlantilla* links, int rosterId, int playerId);

// The footballer ids that the roster's links name, in link order, duplicates kept.
std::vector<int> linkedIds(int rosterId, const JugadoresPlantilla* links);

// Whether `userId` owns fewer rosters than `limit`, as a new roster needs.
bool mayCreateRoster(const Plantilla* plantillas, int userId, int limit);

// A new roster's id: one more than the largest that a roster bears or a link names, so that a
// new roster never inherits the footballers of a deleted one; once the largest possible id is
// in use, the smallest positive id that no roster bears and no link names.
int newRosterId(const Plantilla* plantillas, const JugadoresPlantilla* links);

// Appends a roster of `userId` named `name` (storable, at most rosterNameLength bytes) with
// `funds`, no rating and the id newRosterId gives; returns its record.
Plantilla newRoster(Plantilla** plantillas, const JugadoresPlantilla* links, int userId,
                    std::string_view name, int funds);

// Removes the last roster with id `rosterId` when it is `userId`'s.
struct RosterRemoval {
    enum class Outcome { removed, noSuchRoster, notYours } outcome;
    Plantilla roster;  // the roster removed, or the one that is not the user's
};
RosterRemoval removeRoster(Plantilla** plantillas, int rosterId, int userId);

// Buys the footballer `footballerId` into the last roster with id `rosterId`: a link of the two,
// and the footballer's price taken from the roster's funds, when the price is below them.
struct Purchase {
    // notFound: no such roster or footballer, or the roster holds the footballer already.
    enum class Outcome { bought, notFound, tooDear } outcome;
    int price;  // the footballer's, when found
    int funds;  // the roster's funds after the purchase, or as they stand when it was not made
};
Purchase buyFootballer(Plantilla* plantillas, JugadoresPlantilla** links,
                       const Futbolista* futbolistas, int rosterId, int footballerId);
// The purchase once the footballer is found, at `price`: what buyFootballer does then, and what
// the replay of a session's purchase does again at its carry.
Purchase buyAtPrice(Plantilla* plantillas, JugadoresPlantilla** links, int rosterId,
                    int footballerId, int price);

// Removes the roster's last link to the footballer `playerId`; false when there is none.
bool removeFromRoster(JugadoresPlantilla** links, int rosterId, int playerId);

// The positions of the three best-rated rosters, best first, the earlier of equal ratings first;
// -1 for a place that no roster takes.
struct Podium {
    int first = -1;
    int second = -1;
    int third = -1;
};
Podium topThree(const Plantilla* plantillas);

}  // namespace participant
