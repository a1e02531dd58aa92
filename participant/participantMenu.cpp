// The participant console: rosters, their footballers, and the ranking of the league.
#include "participant/participantMenu.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "console/groups.hpp"
#include "console/input.hpp"
#include "console/reports.hpp"
#include "console/screen.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/lineWriter.hpp"
#include "store/table/records.hpp"
#include "store/table/utf8.hpp"

namespace {

// Configuration entries by their place in the file, counted from 0.
constexpr int maxRostersEntry = 0;
constexpr int startingFundsEntry = 1;
constexpr std::size_t rosterNameLength = 29;
// What of a typed name line is kept: the name, the rest of a UTF-8 character that its width
// would split, and the line feed.
constexpr std::size_t typedNameBytes = rosterNameLength + 4;

// The configuration entries, read by position; without a file every entry is 0.
class Configuration {
  public:
    Configuration() {
        if (loadConfigs(leagueFiles::configs, &configs_) != 0) {
            console::reportUnreadable(leagueFiles::configs);
        }
    }
    Configuration(const Configuration&) = delete;
    Configuration& operator=(const Configuration&) = delete;
    ~Configuration() { configTable::release(configs_); }

    const Config* get() const { return configs_ != nullptr ? configs_ : none_.data(); }

  private:
    Config* configs_ = nullptr;
    std::vector<Config> none_ = std::vector<Config>(static_cast<std::size_t>(configCount));
};

// The membership table, loaded when a roster configuration menu or a new roster's id first needs
// it.
class Membership {
  public:
    JugadoresPlantilla** links() {
        if (!loaded_) {
            console::loadOrEmpty(loadJugadoresPlantillas, leagueFiles::links, links_.address(),
                                 jugadoresPlantillacount);
            loaded_ = true;
        }
        return links_.address();
    }

    // The writer releases what it is given, and the membership keeps its table: it gets a copy.
    void write() const {
        const JugadoresPlantilla* links = links_.get();
        int count = links != nullptr ? jugadoresPlantillacount : 0;
        JugadoresPlantilla* copy = table::allocateRecords<JugadoresPlantilla>(count);
        if (count > 0) {
            std::memcpy(copy, links, static_cast<std::size_t>(count) * sizeof(JugadoresPlantilla));
        }
        if (writeJugadoresPlantillas(leagueFiles::linksOut, copy) != 0) {
            console::reportUnwritable(leagueFiles::linksOut);
            std::free(copy);
        } else {
            console::reportWritten(leagueFiles::linksOut);
        }
    }

  private:
    table::Array<JugadoresPlantilla> links_;
    bool loaded_ = false;
};

// What a participant's visit holds from the greeting to Exit, owned by participantMenu and
// passed down. The membership lives as long, so that each roster configuration menu sees what
// the earlier ones bought and removed, and a new roster's id every link.
struct Session {
    Configuration configs;
    table::Array<Plantilla> plantillas;
    Membership membership;
};

bool readId(int* id) {
    return console::readNumber(stdin, id) == console::Input::ok;
}

// The footballer ids that the roster's links name, in link order, duplicates kept.
std::vector<int> linkedIds(int rosterId, const JugadoresPlantilla* links) {
    std::vector<int> ids;
    for (int i = 0; i < jugadoresPlantillacount; ++i) {
        if (links[i].plantillaId == rosterId) {
            ids.push_back(links[i].playerId);
        }
    }
    return ids;
}

// What creating a roster needs to know of the table, gathered in one pass.
struct RosterSurvey {
    int owned = 0;
    int largestId = 0;
};

RosterSurvey surveyRosters(const Plantilla* plantillas, int userId) {
    RosterSurvey survey;
    for (int i = 0; i < plantillacount; ++i) {
        if (plantillas[i].userId == userId) {
            ++survey.owned;
        }
        survey.largestId = std::max(survey.largestId, plantillas[i].id);
    }
    return survey;
}

// The smallest positive id that no roster bears and no link names: the one id left to give once
// the largest possible id is in use.
int unusedRosterId(const Plantilla* plantillas, const JugadoresPlantilla* links) {
    std::vector<bool> used(static_cast<std::size_t>(plantillacount) +
                               static_cast<std::size_t>(jugadoresPlantillacount) + 2,
                           false);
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
    while (used[static_cast<std::size_t>(id)]) {
        ++id;
    }
    return id;
}

// A new roster's id: one more than the largest that a roster bears or a link names, so that a
// new roster never inherits the footballers of a deleted one.
int newRosterId(const Plantilla* plantillas, int largestRosterId, const JugadoresPlantilla* links) {
    int largest = largestRosterId;
    for (int i = 0; i < jugadoresPlantillacount; ++i) {
        largest = std::max(largest, links[i].plantillaId);
    }
    return largest < INT_MAX ? largest + 1 : unusedRosterId(plantillas, links);
}

// The name that a typed line gives: its first characters, as a stored text would hold them, cut
// as the loaders cut a text. Empty when the line holds nothing before its line end.
std::string rosterName(const std::string& line) {
    std::string_view typed(line);
    if (!typed.empty() && typed.back() == '\n') {
        typed.remove_suffix(1);
    }
    typed = typed.substr(0, typed.find('\0'));
    if (typed.size() > rosterNameLength) {
        typed = typed.substr(0, table::cutWidth(typed, rosterNameLength));
    }
    return std::string(typed);
}

// Control characters (C0 and DEL) would reach the terminal of everyone who lists the name.
bool isControl(char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// The rosters file cannot carry an empty name or one holding its field separator, and no name
// may hold a control character.
bool storable(const std::string& name) {
    return !name.empty() && name.find('-') == std::string::npos &&
           std::none_of(name.begin(), name.end(), isControl);
}

// Lookups by id walk the whole table and keep the last match; -1 when nothing matches.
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

// Funds and prices are 32-bit numbers that wrap as the machine's do.
int subtractWrapping(int funds, int price) {
    return static_cast<int>(static_cast<unsigned>(funds) - static_cast<unsigned>(price));
}

void buyFootballer(int rosterId, JugadoresPlantilla** links, const Futbolista& futbolista,
                   int typedId, Plantilla& roster) {
    if (futbolista.price < roster.funds) {
        addJugadoresPlantilla({typedId, rosterId}, links);
        roster.funds = subtractWrapping(roster.funds, futbolista.price);
        std::fputs("Player added!\n", stdout);
    } else {
        std::printf(
            "Not enough money. Player costs %d, your available funds for this roster are %d",
            futbolista.price, roster.funds);
    }
}

struct Place {
    int position = -1;
    int rating = INT_MIN;
};

// A place that no roster took is left out.
template <std::size_t N>
void printPlace(table::LineWriter& out, const char (&label)[N], const Place& place,
                const Plantilla* plantillas) {
    if (place.position >= 0) {
        const Plantilla& roster = plantillas[place.position];
        out.append(label, ":", roster.name, " with ", roster.rating, " points\n");
    }
}

// The roster configuration menu for one roster of the visit.
void rosterMenu(int rosterId, Plantilla* plantillas, Membership& membership) {
    JugadoresPlantilla** links = membership.links();
    {
        table::Array<Futbolista> futbolistas;
        console::loadOrEmpty(loadFutbolistas, leagueFiles::footballers, futbolistas.address(),
                             futbolistacount);
        console::clearScreen();
        for (bool back = false; !back;) {
            std::fputs(
                "*****Participant Menu*****\nSelect an option\n<1>List players on roster\n"
                "<2>List available players\n<3>Add player to roster\n"
                "<4>Delete player from roster\n<5>Back\n",
                stdout);
            int choice = 0;
            if (!console::readChoice(stdin, 5, &choice)) {
                continue;
            }
            switch (choice) {
                case 1:
                    listPlayersOnRoster(rosterId, *links, futbolistas.get());
                    break;
                case 2:
                    listAvailablePlayers(rosterId, *links, futbolistas.get());
                    break;
                case 3:
                    addPlayerToRoster(rosterId, links, futbolistas.get(), plantillas);
                    break;
                case 4:
                    deleteFromRoster(rosterId, links);
                    break;
                case 5:
                    back = true;
                    break;
                default:
                    break;
            }
        }
    }
    membership.write();
}

// Lists the user's rosters by position, asks for one and opens its menu.
void pickRoster(Plantilla* plantillas, User user, Membership& membership) {
    {
        table::LineWriter out(stdout);
        for (int i = 0; i < plantillacount; ++i) {
            if (plantillas[i].userId == user.id) {
                out.append("Index:", i, "\tRoster name:", plantillas[i].name, "\n");
            }
        }
        out.finish();
    }
    std::fputs("Input roster index\n", stdout);
    int index = -1;
    if (!readId(&index) || index < 0 || index >= plantillacount ||
        plantillas[index].userId != user.id) {
        std::fputs("That roster doesn't belong to you\n", stdout);
        return;
    }
    std::fputs("Going to cofig menu\n", stdout);
    rosterMenu(plantillas[index].id, plantillas, membership);
}

// Creating a roster in a visit, whose membership is loaded when first needed.
void addRoster(const Config* configs, Plantilla** plantillas, User user, Membership& membership) {
    std::fputs("Input roster name\n", stdout);
    std::string line;
    if (!console::readLine(stdin, line, typedNameBytes)) {
        return;
    }
    std::string name = rosterName(line);
    if (!storable(name)) {
        std::fputs("Invalid roster name\n", stdout);
        return;
    }
    int limit = configs[maxRostersEntry].value;
    std::printf("\n%sMax teams:%d\n", name.c_str(), limit);
    RosterSurvey survey = surveyRosters(*plantillas, user.id);
    if (survey.owned >= limit) {
        std::fputs("You have made too many rosters already\n", stdout);
        return;
    }
    Plantilla roster = {};
    roster.userId = user.id;
    const JugadoresPlantilla* links = *membership.links();
    // No clear follows here: a membership that could not be read is named at once.
    console::showHeldReports();
    roster.id = newRosterId(*plantillas, survey.largestId, links);
    std::memcpy(roster.name, name.data(), name.size());
    roster.funds = configs[startingFundsEntry].value;
    roster.rating = 0;
    addPlantilla(roster, plantillas);
}

}  // namespace

// Memory that runs out ends the program as the store's tables do, never by an escaping exception.
void participantMenu(User user) try {
    Session session;
    Configuration& configs = session.configs;
    table::Array<Plantilla>& plantillas = session.plantillas;
    console::loadOrEmpty(loadPlantillas, leagueFiles::rosters, plantillas.address(),
                         plantillacount);
    // This console never clears the screen: what could not be read is named at once.
    console::showHeldReports();
    std::printf("Welcome %s\n", user.name);
    for (bool leaving = false; !leaving;) {
        std::fputs(
            "*****Participant Menu*****\nSelect an option\n<1>Create roster\n<2>Configure roster\n"
            "<3>List rosters\n<4>Delete roster\n<5>Show ranking\n<6>Exit\n",
            stdout);
        int choice = 0;
        if (!console::readChoice(stdin, 6, &choice)) {
            continue;
        }
        switch (choice) {
            case 1:
                addRoster(configs.get(), plantillas.address(), user, session.membership);
                break;
            case 2:
                pickRoster(plantillas.get(), user, session.membership);
                break;
            case 3:
                listRosters(plantillas.get(), user);
                break;
            case 4:
                deleteRoster(plantillas.address(), user);
                break;
            case 5:
                printRanking(plantillas.get());
                break;
            case 6:
                leaving = true;
                break;
            default:
                break;
        }
    }
    if (writePlantillas(leagueFiles::rostersOut, plantillas.get()) != 0) {
        console::reportUnwritable(leagueFiles::rostersOut);
    } else {
        console::reportWritten(leagueFiles::rostersOut);
    }
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

// Called on its own, creating a roster reads the membership for that call alone, and leaves the
// caller's count of links as it found it: the table it counted is the caller's, not this one.
void createRoster(const Config* configs, Plantilla** plantillas, User user) {
    int callersLinks = jugadoresPlantillacount;
    {
        Membership membership;
        addRoster(configs, plantillas, user, membership);
    }
    jugadoresPlantillacount = callersLinks;
}

void listRosters(const Plantilla* plantillas, User user) {
    long long total = 0;
    table::LineWriter out(stdout);
    for (int i = 0; i < plantillacount; ++i) {
        const Plantilla& roster = plantillas[i];
        if (roster.userId == user.id) {
            out.append("Roster ID:", table::padded(roster.id, 3), "\nRoster name:", roster.name,
                       "\nRemaining funds:", roster.funds, "\nRating:", roster.rating, "\n\n");
            total += roster.rating;
        }
    }
    out.finish();
    std::printf("Total points of your teams:%lld\n", total);
}

void deleteRoster(Plantilla** plantillas, User user) {
    std::fputs("Input ID of roster to delete:\n", stdout);
    int id = 0;
    int found = readId(&id) ? lastRosterWithId(*plantillas, id) : -1;
    if (found < 0) {
        std::fputs("Error, there is no roster with this ID!\n", stdout);
    } else if ((*plantillas)[found].userId != user.id) {
        std::fputs("Error, roster of this ID does not belong to you!\n", stdout);
    } else {
        rmPlantilla(found, plantillas);
    }
}

void printRanking(const Plantilla* plantillas) {
    Place first;
    Place second;
    Place third;
    for (int i = 0; i < plantillacount; ++i) {
        Place here{i, plantillas[i].rating};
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
    table::LineWriter out(stdout);
    out.append("Top 3 rosters:\n");
    printPlace(out, "First", first, plantillas);
    printPlace(out, "Second", second, plantillas);
    printPlace(out, "Third", third, plantillas);
    out.finish();
}

// Called on their own, the roster configuration menus have a membership for that call alone.
void confRoster([[maybe_unused]] const Config* configs, Plantilla* plantillas, User user) {
    Membership membership;
    pickRoster(plantillas, user, membership);
}

void confRosterMenu([[maybe_unused]] int configValue, int rosterId, Plantilla* plantillas,
                    [[maybe_unused]] User user) {
    Membership membership;
    rosterMenu(rosterId, plantillas, membership);
}

void listPlayersOnRoster(int rosterId, const JugadoresPlantilla* links,
                         const Futbolista* futbolistas) {
    std::vector<int> ids = linkedIds(rosterId, links);
    if (ids.empty()) {
        return;
    }
    console::Groups byId(ids, futbolistas, futbolistacount,
                         [](const Futbolista& f) { return f.id; });
    table::LineWriter out(stdout);
    for (int id : ids) {
        for (int position : byId.of(id)) {
            const Futbolista& footballer = futbolistas[position];
            out.append("Player ID:", footballer.id, " Name:", footballer.name, "\n");
        }
    }
    out.finish();
}

int playerIsInRoster(int rosterId, const JugadoresPlantilla* links, Futbolista futbolista) {
    for (int i = 0; i < jugadoresPlantillacount; ++i) {
        if (links[i].playerId == futbolista.id && links[i].plantillaId == rosterId) {
            return 1;
        }
    }
    return 0;
}

void listAvailablePlayers(int rosterId, const JugadoresPlantilla* links,
                          const Futbolista* futbolistas) {
    std::fputs("Available players:", stdout);
    std::vector<int> ids = linkedIds(rosterId, links);
    console::KeySet held(ids);
    table::LineWriter out(stdout);
    for (int i = 0; i < futbolistacount; ++i) {
        const Futbolista& footballer = futbolistas[i];
        if (!held.has(footballer.id)) {
            out.append("Player ID:", footballer.id, "\nName:", footballer.name,
                       "\nPrice:", footballer.price, "\n\n");
        }
    }
    out.finish();
}

void addPlayerToRoster(int rosterId, JugadoresPlantilla** links, const Futbolista* futbolistas,
                       Plantilla* plantillas) {
    std::fputs("Input ID of player to add\n", stdout);
    int id = 0;
    int roster = -1;
    int footballer = -1;
    if (readId(&id)) {
        roster = lastRosterWithId(plantillas, rosterId);
        footballer = lastFootballerWithId(futbolistas, id);
    }
    if (roster < 0 || footballer < 0 ||
        playerIsInRoster(rosterId, *links, futbolistas[footballer]) != 0) {
        std::fputs("Player/Roster not found or player is already in roster\n", stdout);
        return;
    }
    buyFootballer(rosterId, links, futbolistas[footballer], id, plantillas[roster]);
}

void deleteFromRoster(int rosterId, JugadoresPlantilla** links) {
    std::fputs("Input ID of player to remove\n", stdout);
    int id = 0;
    int found = readId(&id) ? lastLink(*links, rosterId, id) : -1;
    if (found < 0) {
        std::fputs("Player not found in this roster\n", stdout);
        return;
    }
    rmJugadoresPlantilla(found, links);
}
