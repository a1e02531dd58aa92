// The cronista console: the real teams with their footballers' values.
#include "cronista/cronistaMenu.hpp"

#include <cstdio>
#include <new>
#include <vector>

#include "store/cleanScan.hpp"
#include "store/plantillasLoad.hpp"
#include "store/tableFile.hpp"

namespace {

constexpr const char* rostersPath = "data/Plantillas.txt";
constexpr const char* teamsPath = "data/Equipos.txt";
constexpr const char* footballersPath = "data/Futbolistas.txt";
constexpr const char* footballersOutPath = "outputfiles/newFutbolistas.txt";

void writeFootballers(table::Array<Futbolista>& futbolistas) {
    if (writeFutbolistas(footballersOutPath, futbolistas.get()) == 0) {
        futbolistas.release();
    } else {
        console::reportUnwritable(footballersOutPath);
    }
}

}  // namespace

// Memory that runs out ends the program as the store's tables do, never by an escaping exception.
void cronistaMenu(User user) try {
    // The rosters are read as the console always has, and not used further.
    table::Array<Plantilla> plantillas;
    console::loadOrEmpty(loadPlantillas, rostersPath, plantillas.address(), plantillacount);
    table::Array<Futbolista> futbolistas;
    {
        table::Array<Equipo> equipos;
        console::loadOrEmpty(loadEquipos, teamsPath, equipos.address(), equipocount);
        console::loadOrEmpty(loadFutbolistas, footballersPath, futbolistas.address(),
                             futbolistacount);
        console::clearScreen();
        std::printf("Welcome %s\n", user.name);
        for (bool running = true; running;) {
            std::fputs(
                "*****Cronista Menu*****\nSelect an option\n<1>List Teams\n<2>Evaluate Teams\n"
                "<6>Exit\n",
                stdout);
            int choice = 0;
            if (!console::readChoice(stdin, 6, &choice)) {
                continue;
            }
            if (choice == 1) {
                listTeams(equipos.get(), futbolistas.get());
            }
            running = choice != 6;
        }
    }
    writeFootballers(futbolistas);
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

void listTeams(const Equipo* equipos, const Futbolista* futbolistas) {
    std::fputs("TEAMS:\n", stdout);
    if (equipocount <= 0) {
        return;
    }
    std::vector<int> teamIds;
    teamIds.reserve(static_cast<std::size_t>(equipocount));
    for (int i = 0; i < equipocount; ++i) {
        teamIds.push_back(equipos[i].id);
    }
    table::Groups byTeam(teamIds, futbolistas, futbolistacount,
                         [](const Futbolista& f) { return f.teamId; });
    for (int i = 0; i < equipocount; ++i) {
        std::printf("ID:%d Team name:%s\n\tPlayers:\n", equipos[i].id, equipos[i].name);
        for (int position : byTeam.of(equipos[i].id)) {
            std::printf("\tName:%s Value:%d\n", futbolistas[position].name,
                        futbolistas[position].value);
        }
    }
}
