// The loads of a league's six tables on their own, as league's consoles load them, with nothing
// shown and nothing written: what `league-admin check` is measured against. Run in a league
// directory.
#include "store/configLoad.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/leagueFiles.hpp"
#include "store/plantillasLoad.hpp"
#include "store/table/records.hpp"
#include "store/usersLoad.hpp"

int main() {
    table::Array<User> users;
    Config* configs = nullptr;
    table::Array<Plantilla> rosters;
    table::Array<JugadoresPlantilla> links;
    table::Array<Futbolista> footballers;
    table::Array<Equipo> teams;
    int failed = loadUsers(leagueFiles::users, users.address()) +
                 loadConfigs(leagueFiles::configs, &configs) +
                 loadPlantillas(leagueFiles::rosters, rosters.address()) +
                 loadJugadoresPlantillas(leagueFiles::links, links.address()) +
                 loadFutbolistas(leagueFiles::footballers, footballers.address()) +
                 loadEquipos(leagueFiles::teams, teams.address());
    configTable::release(configs);
    return failed == 0 ? 0 : 1;
}
