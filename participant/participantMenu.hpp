// The participant console: rosters, their footballers, and the ranking of the league.
#pragma once

#include "participant/journal.hpp"
#include "store/configLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"
#include "store/usersLoad.hpp"

// The participant's menu: loads the configuration and the rosters, loops until Exit, then
// writes the rosters to outputfiles/newPlantillas.txt.
void participantMenu(User user);

namespace participant {
// The participant's menu as participantMenu runs it, with every change it makes recorded in
// `journal`, for the session's carry.
void play(User user, Journal& journal);
}  // namespace participant

// Asks for a name and appends a new roster of `user` when the configured limit allows it. Its id
// is one more than the largest that a roster bears or the membership names; the membership is
// read from data/Jugadores_Plantillas.txt for this call.
void createRoster(const Config* configs, Plantilla** plantillas, User user);

// Prints the rosters of `user` and the sum of their ratings.
void listRosters(const Plantilla* plantillas, User user);

// Asks for a roster id and removes that roster when it is the user's.
void deleteRoster(Plantilla** plantillas, User user);

// Prints the three best-rated rosters of the whole table.
void printRanking(const Plantilla* plantillas);

// Lists the user's rosters by position, asks for one and opens its configuration menu.
void confRoster(const Config* configs, Plantilla* plantillas, User user);

// The roster configuration menu for the roster `rosterId`: list, buy and remove footballers.
void confRosterMenu(int configValue, int rosterId, Plantilla* plantillas, User user);

// Prints the footballers that the roster holds, in the order of their links.
void listPlayersOnRoster(int rosterId, const JugadoresPlantilla* links,
                         const Futbolista* futbolistas);

// 1 when the roster holds `futbolista` (by id), else 0.
int playerIsInRoster(int rosterId, const JugadoresPlantilla* links, Futbolista futbolista);

// Prints the footballers that the roster does not hold, in table order.
void listAvailablePlayers(int rosterId, const JugadoresPlantilla* links,
                          const Futbolista* futbolistas);

// Asks for a footballer id and buys that footballer into the roster when its funds allow it.
void addPlayerToRoster(int rosterId, JugadoresPlantilla** links, const Futbolista* futbolistas,
                       Plantilla* plantillas);

// Asks for a footballer id and removes the roster's last link to it.
void deleteFromRoster(int rosterId, JugadoresPlantilla** links);
