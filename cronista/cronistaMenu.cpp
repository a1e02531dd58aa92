// The cronista console: the real teams with their footballers' values.
#include "cronista/cronistaMenu.hpp"

#include <cstdio>
#include <new>
#include <vector>

#include "console/groups.hpp"
#include "console/input.hpp"
#include "console/reports.hpp"
#include "console/screen.hpp"
#include "cronista/scoring.hpp"
#include "store/leagueFiles.hpp"
#include "store/plantillasLoad.hpp"
#include "store/table/lineWriter.hpp"
#include "store/table/records.hpp"

namespace {

// The array is released only after a successful write. On failure errno still holds the reason, so
// reportUnwritable has to come straight after the write; it also turns the exit status to 1.
void writeFootballers(table::Array<Futbolista>& futbolistas) {
    if (writeFutbolistas(leagueFiles::footballersOut, futbolistas.get()) == 0) {
        futbolistas.release();
    } else {
        console::reportUnwritable(leagueFiles::footballersOut);
    }
}

}  // namespace

// Memory that runs out ends the program as the store's tables do, never by an escaping exception.
void cronistaMenu(User user) try {
    // The rosters are read as the console always has, and not used further.
    table::Array<Plantilla> plantillas;
    console::loadOrEmpty(loadPlantillas, leagueFiles::rosters, plantillas.address(),
                         plantillacount);
    // Declared outside the inner block because it is written after the menu loop, while the teams
    // are needed only inside it.
    table::Array<Futbolista> futbolistas;
    // A scored league's points, which choice 2 changes; in any other league choice 2 does
    // nothing.
    cronista::Scoring scoring;
    bool scored = false;
    {
        table::Array<Equipo> equipos;
        console::loadOrEmpty(loadEquipos, leagueFiles::teams, equipos.address(), equipocount);
        console::loadOrEmpty(loadFutbolistas, leagueFiles::footballers, futbolistas.address(),
                             futbolistacount);
        // Opened before the clear, since the reports it makes about the points and results tables
        // are held until clearScreen shows them.
        scored = cronista::openScoring(scoring);
        console::clearScreen();
        std::printf("Welcome %s\n", user.name);
        for (bool running = true; running;) {
            std::fputs(
                "*****Cronista Menu*****\nSelect an option\n<1>List Teams\n<2>Evaluate Teams\n"
                "<6>Exit\n",
                stdout);
            int choice = 0;
            // A line that is no number shows the menu again. The end of the input, or a signal,
            // arrives here as choice 6, so the loop ends and the outputs below are still written.
            if (!console::readChoice(stdin, 6, &choice)) {
                continue;
            }
            if (choice == 1) {
                listTeams(equipos.get(), futbolistas.get());
            }
            // Set before choice 2 is handled, because evaluateTeam then replaces it: false when
            // the input ended in the middle of its dialogue. An unlisted choice such as 7 leaves
            // it true and the menu returns.
            running = choice != 6;
            if (choice == 2 && scored) {
                running = cronista::evaluateTeam(scoring, equipos.get(), futbolistas.get());
            }
        }
    }
    writeFootballers(futbolistas);
    if (scored) {
        cronista::writePoints(scoring);
    }
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

void listTeams(const Equipo* equipos, const Futbolista* futbolistas) {
    std::fputs("TEAMS:\n", stdout);
    // Returning here also keeps a negative count from turning into a huge size in the reserve
    // below.
    if (equipocount <= 0) {
        return;
    }
    std::vector<int> teamIds;
    teamIds.reserve(static_cast<std::size_t>(equipocount));
    for (int i = 0; i < equipocount; ++i) {
        teamIds.push_back(equipos[i].id);
    }
    console::Groups byTeam(teamIds, futbolistas, futbolistacount,
                           [](const Futbolista& f) { return f.teamId; });
    table::LineWriter out(stdout);
    for (int i = 0; i < equipocount; ++i) {
        out.append("ID:", equipos[i].id, " Team name:", equipos[i].name, "\n\tPlayers:\n");
        // The team's heading is already appended, so a team without footballers is still listed.
        byTeam.forEach(equipos[i].id, futbolistas, [&out](const Futbolista& footballer) {
            out.append("\tName:", footballer.name, " Value:", footballer.value, "\n");
        });
    }
    out.finish();
}
