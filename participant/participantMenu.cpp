// The participant console: its prompts and menus, and the listings they print. The game's rules
// are in participant/rules.hpp, the visit's state in participant/session.hpp.
#include "participant/participantMenu.hpp"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "console/groups.hpp"
#include "console/input.hpp"
#include "console/reports.hpp"
#include "console/screen.hpp"
#include "participant/journal.hpp"
#include "participant/rules.hpp"
#include "participant/session.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/lineWriter.hpp"
#include "store/table/records.hpp"

using participant::Change;
using participant::Journal;
using participant::Membership;

namespace {

// Gives true for Input::ok alone. Whatever else readNumber reports counts as no id, and each
// caller answers it with the message it has for an id that is not found.
bool readId(int* id) {
    return console::readNumber(stdin, id) == console::Input::ok;
}

// A change of the session, for its carry to make again; operations called on their own keep no
// journal.
void record(Journal* journal, Change change) {
    if (journal != nullptr) {
        // Changes are appended in the order they were made, which is the order a replay has to
        // follow. Callers come here after the operation has succeeded, so a refusal leaves no
        // entry.
        journal->changes.push_back(std::move(change));
    }
}

// Asks for an id and lets removeRoster decide whether it exists and belongs to the user. The
// dialogue is shared by the session, which passes its journal, and by deleteRoster, which passes
// null.
void askRosterRemoval(Plantilla** plantillas, User user, Journal* journal) {
    std::fputs("Input ID of roster to delete:\n", stdout);
    int id = 0;
    using Outcome = participant::RosterRemoval::Outcome;
    // The conditional calls removeRoster only once an id was read. Input that is no number
    // therefore touches no roster and ends in the same message as an unknown id.
    Outcome outcome = readId(&id) ? participant::removeRoster(plantillas, id, user.id).outcome
                                  : Outcome::noSuchRoster;
    if (outcome == Outcome::noSuchRoster) {
        std::fputs("Error, there is no roster with this ID!\n", stdout);
    } else if (outcome == Outcome::notYours) {
        std::fputs("Error, roster of this ID does not belong to you!\n", stdout);
    } else {
        // Both refusals are handled above, so this branch means that the roster is gone and the
        // removal belongs in the journal.
        record(journal, Change::rosterRemoved(id));
    }
}

// The purchase itself, with its checks of id and funds, is buyFootballer's. This function supplies
// the typed id, turns the outcome into a message and journals a success.
void askPurchase(int rosterId, JugadoresPlantilla** links, const Futbolista* futbolistas,
                 Plantilla* plantillas, Journal* journal) {
    std::fputs("Input ID of player to add\n", stdout);
    int id = 0;
    using Outcome = participant::Purchase::Outcome;
    // Starting from notFound lets an unreadable id fall through to the switch and get the ordinary
    // refusal, with no purchase attempted.
    participant::Purchase purchase = {Outcome::notFound, 0, 0};
    if (readId(&id)) {
        purchase = participant::buyFootballer(plantillas, links, futbolistas, rosterId, id);
    }
    switch (purchase.outcome) {
        case Outcome::notFound:
            std::fputs("Player/Roster not found or player is already in roster\n", stdout);
            break;
        case Outcome::bought:
            // The price comes from the purchase's own result, so the journal holds what was
            // charged in this session without a second look at the footballers.
            record(journal, Change::footballerBought(rosterId, id, purchase.price));
            std::fputs("Player added!\n", stdout);
            break;
        case Outcome::tooDear:
            std::printf(
                "Not enough money. Player costs %d, your available funds for this roster are %d",
                purchase.price, purchase.funds);
            break;
    }
}

void askFootballerRemoval(int rosterId, JugadoresPlantilla** links, Journal* journal) {
    std::fputs("Input ID of player to remove\n", stdout);
    int id = 0;
    // The order of the two tests matters: removeFromRoster runs only with an id that was read, and
    // both failures share one message and leave the journal alone.
    if (!readId(&id) || !participant::removeFromRoster(links, rosterId, id)) {
        std::fputs("Player not found in this roster\n", stdout);
        return;
    }
    record(journal, Change::footballerRemoved(rosterId, id));
}

// A place that no roster took is left out.
template <std::size_t N>
void printPlace(table::LineWriter& out, const char (&label)[N], int position,
                const Plantilla* plantillas) {
    // Position 0 is a real place, the first roster of the table, so the test is for negative
    // values and not for zero.
    if (position >= 0) {
        const Plantilla& roster = plantillas[position];
        out.append(label, ":", roster.name, " with ", roster.rating, " points\n");
    }
}

// The roster configuration menu for one roster of the visit.
void rosterMenu(int rosterId, Plantilla* plantillas, Membership& membership, Journal* journal) {
    // This is the address of the membership's link pointer, not the links themselves. Buying and
    // removing work through it, and the listings dereference it again at each choice, so they show
    // the links as the last change left them.
    JugadoresPlantilla** links = membership.links();
    {
        // The footballers are loaded anew each time the menu opens and live until this block ends,
        // before the membership is written. The listing of available players walks them by
        // futbolistacount, which must keep matching this table meanwhile.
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
            // The 5 is the highest option printed above and has to change with the menu. A refused
            // choice prints the menu again.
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
                    askPurchase(rosterId, links, futbolistas.get(), plantillas, journal);
                    break;
                case 4:
                    askFootballerRemoval(rosterId, links, journal);
                    break;
                case 5:
                    back = true;
                    break;
                default:
                    break;
            }
        }
    }
    // Reached through Back, so the links are written once per visit to this menu, however many
    // footballers were bought or removed in it.
    membership.write();
}

// Lists the user's rosters by position, asks for one and opens its menu.
void pickRoster(Plantilla* plantillas, User user, Membership& membership, Journal* journal) {
    {
        table::LineWriter out(stdout);
        // The index shown is the position in the whole table, not a running number. If the user's
        // rosters stand at positions 1 and 4, they are listed as 1 and 4, and the typed number can
        // serve directly as a subscript below.
        for (int i = 0; i < plantillacount; ++i) {
            if (plantillas[i].userId == user.id) {
                out.append("Index:", i, "\tRoster name:", plantillas[i].name, "\n");
            }
        }
        // The listing is finished before the prompt goes to the same stdout, which keeps the two
        // in order.
        out.finish();
    }
    std::fputs("Input roster index\n", stdout);
    int index = -1;
    // The range tests must precede the subscript: with 5 rosters only 0 to 4 may reach
    // plantillas[index]. The owner is tested last, since a valid position may hold another user's
    // roster that was not listed.
    if (!readId(&index) || index < 0 || index >= plantillacount ||
        plantillas[index].userId != user.id) {
        std::fputs("That roster doesn't belong to you\n", stdout);
        return;
    }
    std::fputs("Going to cofig menu\n", stdout);
    // From here on the roster is known by its id, which is what the links refer to, and no longer
    // by its position.
    rosterMenu(plantillas[index].id, plantillas, membership, journal);
}

// Creating a roster in a visit, whose membership is loaded when first needed.
void askNewRoster(const Config* configs, Plantilla** plantillas, User user, Membership& membership,
                  Journal* journal) {
    std::fputs("Input roster name\n", stdout);
    std::string line;
    if (!console::readLine(stdin, line, participant::typedNameBytes)) {
        return;
    }
    std::string name = participant::rosterName(line);
    // The test is on what rosterName made of the typed line, because that is the text that will be
    // stored.
    if (!participant::isStorableName(name)) {
        std::fputs("Invalid roster name\n", stdout);
        return;
    }
    int limit = configs[participant::maxRostersEntry].value;
    std::printf("\n%sMax teams:%d\n", name.c_str(), limit);
    // The limit is tested before the membership is asked for, so a refused roster does not cause
    // the links to be read.
    if (!participant::mayCreateRoster(*plantillas, user.id, limit)) {
        std::fputs("You have made too many rosters already\n", stdout);
        return;
    }
    const JugadoresPlantilla* links = *membership.links();
    // No clear follows here: a membership that could not be read is named at once.
    console::showHeldReports();
    int funds = configs[participant::startingFundsEntry].value;
    // The links are passed along because the new id has to lie above the ids they name as well as
    // those of the rosters. If the largest roster id is 8 and a link still names 11, the new
    // roster gets 12.
    Plantilla made = participant::newRoster(plantillas, links, user.id, name, funds);
    record(journal, Change::rosterMade(made.id, name, funds, limit));
}

}  // namespace

namespace participant {

// Memory that runs out ends the program as the store's tables do, never by an escaping exception.
void play(User user, Journal& journal) try {
    // Set before anything else, so that even a session without changes leaves a journal that says
    // whose it is.
    journal.userId = user.id;
    participant::Session session;
    const participant::Configuration& configs = session.configs;
    // A reference to the session's own table. Creating and deleting receive the address of its
    // pointer, so the other options fetch the pointer again at each choice; a copy kept across
    // choices could go stale.
    table::Array<Plantilla>& plantillas = session.plantillas;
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
                askNewRoster(configs.get(), plantillas.address(), user, session.membership,
                             &journal);
                break;
            case 2:
                pickRoster(plantillas.get(), user, session.membership, &journal);
                break;
            case 3:
                listRosters(plantillas.get(), user);
                break;
            case 4:
                askRosterRemoval(plantillas.address(), user, &journal);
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
    // The rosters are written once, on Exit, whereas the links were already written each time a
    // roster's menu was left. Running out of memory jumps past this write.
    session.writeRosters();
} catch (const std::bad_alloc&) {
    table::outOfMemory();
}

}  // namespace participant

void participantMenu(User user) {
    // play needs a journal to fill; this one is dropped on return.
    Journal unkept;
    participant::play(user, unkept);
}

// Called on its own, creating a roster reads the membership for that call alone, and leaves the
// caller's count of links as it found it: the table it counted is the caller's, not this one.
void createRoster(const Config* configs, Plantilla** plantillas, User user) {
    // The count is global and loading a membership changes it. With 40 links counted by the caller
    // and 55 in the file, the caller must find 40 again. The inner block ends the membership
    // before the count is put back, so nothing it does can overwrite the restored value.
    int callersLinks = jugadoresPlantillacount;
    {
        Membership membership;
        askNewRoster(configs, plantillas, user, membership, nullptr);
    }
    jugadoresPlantillacount = callersLinks;
}

void listRosters(const Plantilla* plantillas, User user) {
    // The sum is wider than the int ratings it adds: two ratings of 2,000,000,000 already exceed
    // 32 bits. A user without rosters gets a total of 0.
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
    askRosterRemoval(plantillas, user, nullptr);
}

void printRanking(const Plantilla* plantillas) {
    // The podium holds positions in this table, not copies of rosters, so the table must stay as
    // it is until the places are printed. With two rosters the third position is negative and its
    // line is left out.
    participant::Podium podium = participant::topThree(plantillas);
    table::LineWriter out(stdout);
    out.append("Top 3 rosters:\n");
    printPlace(out, "First", podium.first, plantillas);
    printPlace(out, "Second", podium.second, plantillas);
    printPlace(out, "Third", podium.third, plantillas);
    out.finish();
}

// Called on their own, the roster configuration menus have a membership for that call alone.
void confRoster([[maybe_unused]] const Config* configs, Plantilla* plantillas, User user) {
    // The menu writes this membership when it is left through Back. If the pick is refused, the
    // menu does not open and that write does not happen.
    Membership membership;
    pickRoster(plantillas, user, membership, nullptr);
}

void confRosterMenu([[maybe_unused]] int configValue, int rosterId, Plantilla* plantillas,
                    [[maybe_unused]] User user) {
    // The id is taken as given and the user is not consulted, so the caller has to settle whose
    // roster it is, as pickRoster does before it opens the same menu.
    Membership membership;
    rosterMenu(rosterId, plantillas, membership, nullptr);
}

void listPlayersOnRoster(int rosterId, const JugadoresPlantilla* links,
                         const Futbolista* futbolistas) {
    std::vector<int> ids = participant::linkedIds(rosterId, links);
    if (ids.empty()) {
        return;
    }
    // Groups the table's positions by footballer id, so each link finds its footballers without a
    // walk over the table. Links to 12 and then 5 print 12 first, whatever the table's order; an
    // id that the table lacks prints nothing.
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
    return participant::rosterHolds(links, rosterId, futbolista.id) ? 1 : 0;
}

void listAvailablePlayers(int rosterId, const JugadoresPlantilla* links,
                          const Futbolista* futbolistas) {
    std::fputs("Available players:", stdout);
    std::vector<int> ids = participant::linkedIds(rosterId, links);
    // The held ids become a set once, and each footballer then costs one lookup. If the table has
    // 3, 5 and 8 and the roster holds 5, then 3 and 8 are printed; an empty roster gets the whole
    // table.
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
    // The same dialogue as in the session, working on the caller's tables; the null journal means
    // that the purchase is not recorded for a replay.
    askPurchase(rosterId, links, futbolistas, plantillas, nullptr);
}

void deleteFromRoster(int rosterId, JugadoresPlantilla** links) {
    askFootballerRemoval(rosterId, links, nullptr);
}
