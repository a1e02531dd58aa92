// The cronista console: the real teams with their footballers' values.
#include "cronista/cronistaMenu.hpp"

#include <cstdio>
#include <new>
#include <span>
#include <unordered_map>
#include <vector>

#include "store/cleanScan.hpp"
#include "store/plantillasLoad.hpp"
#include "store/tableFile.hpp"

namespace {

constexpr const char* rostersPath = "data/Plantillas.txt";
constexpr const char* teamsPath = "data/Equipos.txt";
constexpr const char* footballersPath = "data/Futbolistas.txt";
constexpr const char* footballersOutPath = "outputfiles/newFutbolistas.txt";

// A table that cannot be read is an empty one, never a stale count over an unset pointer.
template <class Record>
void loadOrEmpty(int (*load)(const char*, Record**), const char* path, table::Array<Record>& array,
                 int& count) {
    if (load(path, array.address()) != 0) {
        console::reportUnreadable(path);
        count = 0;
    }
}

// The positions of the records whose key is among `keys`, grouped by key, each group in table
// order: one pass counts the groups, one places the positions.
class Groups {
  public:
    template <class Record, class KeyOf>
    Groups(const std::vector<int>& keys, const Record* records, int count, KeyOf keyOf) {
        group_.reserve(keys.size());
        for (int key : keys) {
            group_.try_emplace(key, static_cast<int>(group_.size()));
        }
        start_.assign(group_.size() + 1, 0);
        for (int i = 0; i < count; ++i) {
            auto found = group_.find(keyOf(records[i]));
            if (found != group_.end()) {
                ++start_[static_cast<std::size_t>(found->second) + 1];
            }
        }
        for (std::size_t g = 1; g < start_.size(); ++g) {
            start_[g] += start_[g - 1];
        }
        positions_.resize(static_cast<std::size_t>(start_.back()));
        std::vector<int> next(start_.begin(), start_.end() - 1);
        for (int i = 0; i < count; ++i) {
            auto found = group_.find(keyOf(records[i]));
            if (found != group_.end()) {
                positions_[static_cast<std::size_t>(next[found->second]++)] = i;
            }
        }
    }

    std::span<const int> of(int key) const {
        auto found = group_.find(key);
        if (found == group_.end()) {
            return {};
        }
        std::size_t g = static_cast<std::size_t>(found->second);
        return std::span<const int>(positions_)
            .subspan(static_cast<std::size_t>(start_[g]),
                     static_cast<std::size_t>(start_[g + 1] - start_[g]));
    }

  private:
    std::unordered_map<int, int> group_;
    std::vector<int> start_;
    std::vector<int> positions_;
};

// Reads a menu choice; at the end of the input Exit stands in for it. False when no number was
// typed: the menu is shown again.
bool readChoice(int* choice) {
    switch (console::readNumber(stdin, choice)) {
        case console::Input::ok:
            return true;
        case console::Input::end:
            *choice = 6;
            return true;
        case console::Input::notNumber:
            break;
    }
    return false;
}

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
    loadOrEmpty(loadPlantillas, rostersPath, plantillas, plantillacount);
    table::Array<Futbolista> futbolistas;
    {
        table::Array<Equipo> equipos;
        loadOrEmpty(loadEquipos, teamsPath, equipos, equipocount);
        loadOrEmpty(loadFutbolistas, footballersPath, futbolistas, futbolistacount);
        console::clearScreen();
        std::printf("Welcome %s\n", user.name);
        for (bool running = true; running;) {
            std::fputs(
                "*****Cronista Menu*****\nSelect an option\n<1>List Teams\n<2>Evaluate Teams\n"
                "<6>Exit\n",
                stdout);
            int choice = 0;
            if (!readChoice(&choice)) {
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
    Groups byTeam(teamIds, futbolistas, futbolistacount,
                  [](const Futbolista& f) { return f.teamId; });
    for (int i = 0; i < equipocount; ++i) {
        std::printf("ID:%d Team name:%s\n\tPlayers:\n", equipos[i].id, equipos[i].name);
        for (int position : byTeam.of(equipos[i].id)) {
            std::printf("\tName:%s Value:%d\n", futbolistas[position].name,
                        futbolistas[position].value);
        }
    }
}
