// The participant's rules of the game, apart from any prompt.
#include "participant/rules.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "store/table/utf8.hpp"

namespace participant {
namespace {

// Goes through the whole table without stopping, so that the last of several matches wins. With a
// count of 0 it returns -1 and never reads `records`, which may then be null.
template <class Record, class Matches>
int lastMatch(const Record* records, int count, Matches matches) {
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (matches(records[i])) {
            found = i;
        }
    }
    return found;
}

// The smallest positive id that no roster bears and no link names: the one id left to give once
// the largest possible id is in use.
int unusedRosterId(const Plantilla* plantillas, const JugadoresPlantilla* links) {
    // R rosters and L links can mark at most R + L ids, so one of 1 to R + L + 1 stays free, and
    // the size of R + L + 2 makes that last one a valid index. With 2 rosters and 1 link the
    // indexes run from 0 to 4, and at most three of 1 to 4 are marked.
    std::vector<bool> used(static_cast<std::size_t>(plantillacount) +
                               static_cast<std::size_t>(jugadoresPlantillacount) + 2,
                           false);
    // Ids outside the vector are passed over: they are not positive, or too large to matter to the
    // search for the smallest free one.
    auto mark = [&used](int id) {
        if (id > 0 && static_cast<std::size_t>(id) < used.size()) {
            used[static_cast<std::size_t>(id)] = true;
        }
    };
    for (int i = 0; i < plantillacount; ++i) {
        mark(plantillas[i].id);
    }
    for (int i = 0; i < jugadoresPlantillacount; ++i) {
        mark(links[i].plantillaId);
    }
    int id = 1;
    // Needs no bounds check, because the vector's size guarantees a free entry. Shrinking it would
    // let this loop run past the end.
    while (used[static_cast<std::size_t>(id)]) {
        ++id;
    }
    return id;
}

// Funds and prices are 32-bit numbers that wrap as the machine's do.
int subtractWrapping(int funds, int price) {
    // Computed in unsigned because signed overflow is undefined. Funds of 100 less a price of
    // -2147483600 would be 2147483700, which wraps to -2147483596.
    return static_cast<int>(static_cast<unsigned>(funds) - static_cast<unsigned>(price));
}

}  // namespace

std::string rosterName(const std::string& line) {
    std::string_view typed(line);
    // At most one line feed is dropped, and a line without one is taken whole.
    if (!typed.empty() && typed.back() == '\n') {
        typed.remove_suffix(1);
    }
    // Without a NUL, find gives npos and substr keeps the whole text. The cut comes before the
    // width check, so bytes after a NUL do not count towards the length.
    typed = typed.substr(0, typed.find('\0'));
    if (typed.size() > rosterNameLength) {
        typed = typed.substr(0, table::cutWidth(typed, rosterNameLength));
    }
    return std::string(typed);
}

// The cast to unsigned char matters for the bytes of UTF-8 characters, which are negative where
// char is signed.
bool isStorableName(std::string_view name) {
    return !name.empty() && name.find('-') == std::string_view::npos &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return table::isControl(static_cast<unsigned char>(c)); });
}

int lastRosterWithId(const Plantilla* plantillas, int id) {
    return lastMatch(plantillas, plantillacount, [id](const Plantilla& p) { return p.id == id; });
}

int lastFootballerWithId(const Futbolista* futbolistas, int id) {
    return lastMatch(futbolistas, futbolistacount,
                     [id](const Futbolista& f) { return f.id == id; });
}

int lastLink(const JugadoresPlantilla* links, int rosterId, int playerId) {
    return lastMatch(links, jugadoresPlantillacount, [=](const JugadoresPlantilla& link) {
        return link.playerId == playerId && link.plantillaId == rosterId;
    });
}

// Stops at the first match, unlike lastLink, since only the existence of a link matters here and
// not its position.
bool rosterHolds(const JugadoresPlantilla* links, int rosterId, int playerId) {
    for (int i = 0; i < jugadoresPlantillacount; ++i) {
        if (links[i].playerId == playerId && links[i].plantillaId == rosterId) {
            return true;
        }
    }
    return false;
}

std::vector<int> linkedIds(int rosterId, const JugadoresPlantilla* links) {
    std::vector<int> ids;
    for (int i = 0; i < jugadoresPlantillacount; ++i) {
        if (links[i].plantillaId == rosterId) {
            ids.push_back(links[i].playerId);
        }
    }
    return ids;
}

// The comparison is strict: with a limit of 3, an owner of two may make another and an owner of
// three may not. A limit of 0 or less refuses everyone.
bool mayCreateRoster(const Plantilla* plantillas, int userId, int limit) {
    int owned = 0;
    for (int i = 0; i < plantillacount; ++i) {
        owned += plantillas[i].userId == userId ? 1 : 0;
    }
    return owned < limit;
}

// Starting from 0 gives the first roster of an empty league the id 1. Links count as well: with
// rosters up to 5 and a link still naming a deleted roster 7, the new id is 8. INT_MAX is caught
// before adding 1, which would overflow.
int newRosterId(const Plantilla* plantillas, const JugadoresPlantilla* links) {
    int largest = 0;
    for (int i = 0; i < plantillacount; ++i) {
        largest = std::max(largest, plantillas[i].id);
    }
    for (int i = 0; i < jugadoresPlantillacount; ++i) {
        largest = std::max(largest, links[i].plantillaId);
    }
    return largest < INT_MAX ? largest + 1 : unusedRosterId(plantillas, links);
}

// The record starts zeroed, so the bytes of the name field after the copied ones stay zero. The id
// is worked out before the roster is added, and the caller gets a copy rather than a pointer into
// the table.
Plantilla newRoster(Plantilla** plantillas, const JugadoresPlantilla* links, int userId,
                    std::string_view name, int funds) {
    Plantilla roster = {};
    roster.userId = userId;
    roster.id = newRosterId(*plantillas, links);
    std::memcpy(roster.name, name.data(), std::min(name.size(), rosterNameLength));
    roster.funds = funds;
    roster.rating = 0;
    addPlantilla(roster, plantillas);
    return roster;
}

// The record is copied out before rmPlantilla so that the result can still show it. The roster's
// links are left in place, which is why newRosterId has to count the ids that links name.
RosterRemoval removeRoster(Plantilla** plantillas, int rosterId, int userId) {
    int found = lastRosterWithId(*plantillas, rosterId);
    if (found < 0) {
        return {RosterRemoval::Outcome::noSuchRoster, {}};
    }
    Plantilla roster = (*plantillas)[found];
    if (roster.userId != userId) {
        return {RosterRemoval::Outcome::notYours, roster};
    }
    rmPlantilla(found, plantillas);
    return {RosterRemoval::Outcome::removed, roster};
}

// An unknown footballer gives a price of 0, and the roster is then looked up only to report its
// funds, which are 0 when it is missing too.
Purchase buyFootballer(Plantilla* plantillas, JugadoresPlantilla** links,
                       const Futbolista* futbolistas, int rosterId, int footballerId) {
    int footballer = lastFootballerWithId(futbolistas, footballerId);
    if (footballer < 0) {
        int roster = lastRosterWithId(plantillas, rosterId);
        return {Purchase::Outcome::notFound, 0, roster < 0 ? 0 : plantillas[roster].funds};
    }
    return buyAtPrice(plantillas, links, rosterId, footballerId, futbolistas[footballer].price);
}

// Nothing is changed until both refusals are past, so a purchase that is not made leaves the two
// tables as they were.
Purchase buyAtPrice(Plantilla* plantillas, JugadoresPlantilla** links, int rosterId,
                    int footballerId, int price) {
    int roster = lastRosterWithId(plantillas, rosterId);
    if (roster < 0 || rosterHolds(*links, rosterId, footballerId)) {
        return {Purchase::Outcome::notFound, price, roster < 0 ? 0 : plantillas[roster].funds};
    }
    Plantilla& bought = plantillas[roster];
    // The price must be strictly below the funds: with funds of 100, a price of 100 is too dear
    // and a price of 99 leaves 1.
    if (price >= bought.funds) {
        return {Purchase::Outcome::tooDear, price, bought.funds};
    }
    addJugadoresPlantilla({footballerId, rosterId}, links);
    bought.funds = subtractWrapping(bought.funds, price);
    return {Purchase::Outcome::bought, price, bought.funds};
}

// Takes away one link per call, so a footballer linked twice to the roster is still on it
// afterwards.
bool removeFromRoster(JugadoresPlantilla** links, int rosterId, int playerId) {
    int found = lastLink(*links, rosterId, playerId);
    if (found < 0) {
        return false;
    }
    rmJugadoresPlantilla(found, links);
    return true;
}

Podium topThree(const Plantilla* plantillas) {
    struct Place {
        int position = -1;
        int rating = INT_MIN;
    };
    Place first;
    Place second;
    Place third;
    for (int i = 0; i < plantillacount; ++i) {
        Place here{i, plantillas[i].rating};
        // Strict comparisons keep the earlier of equal ratings ahead, and the lower places shift
        // down before the new one is set. Ratings 5, 9, 9 give positions 1, 2, 0: the second 9
        // does not beat the first, but pushes the 5 down to third.
        if (here.rating > first.rating) {
            third = second;
            second = first;
            first = here;
        } else if (here.rating > second.rating) {
            third = second;
            second = here;
        } else if (here.rating > third.rating) {
            third = here;
        }
    }
    return {first.position, second.position, third.position};
}

}  // namespace participant
