// What a change of the users table does to the rosters.
#include "admin/userRosters.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "admin/commit.hpp"
#include "admin/text.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/leagueFiles.hpp"
#include "store/plantillasLoad.hpp"
#include "store/table/records.hpp"

namespace admin {
namespace {

// Both entry points load the tables through the caller's transaction. A removal edits the loaded
// arrays first, rosters and then links, and hands them over for writing only once it is known not
// to be refused. The record counts are kept apart from the arrays, so each loop relies on the
// count as the latest load or removal left it.
constexpr const char* unchanged = "nothing was changed";

// A table that the change needs but cannot read.
season::Failure unreadable(const char* table, const season::Failure& why) {
    return refusalOf(table, "cannot read " + why.text() + "; " + unchanged);
}

// The refusal of a removal that would leave the user's rosters `owned` without their owner.
season::Failure ownsRosters(std::string_view username, const std::vector<int>& owned) {
    std::string ids;
    for (std::size_t i = 0; i < owned.size(); ++i) {
        // Ids 3, 5 and 9 come out as "3, 5 and 9": the last one takes " and ", the first takes
        // nothing, even when it is alone.
        ids += (i == 0 ? "" : i + 1 == owned.size() ? " and " : ", ") + std::to_string(owned[i]);
    }
    return refusalOf(leagueFiles::rosters,
                     quoted(username) + " owns " + (owned.size() == 1 ? "roster " : "rosters ") +
                         ids +
                         "; 'user remove --with-rosters' removes them and their links with the "
                         "user; " +
                         unchanged);
}

}  // namespace

season::Result<int> largestOwner(const season::Transaction& transaction) {
    table::Array<Plantilla> rosters;
    season::Result<season::Done> read = season::readCurrent(
        transaction, leagueFiles::rosters, loadPlantillas, rosters, plantillacount);
    if (!read) {
        return unreadable(leagueFiles::rosters, read.failure());
    }
    // Starting from 0 gives an empty table an answer too; userAdd then raises it by the users' own
    // ids and adds one.
    int largest = 0;
    for (int i = 0; i < plantillacount; ++i) {
        largest = std::max(largest, rosters.get()[i].userId);
    }
    return largest;
}

season::Result<season::Done> removeRostersOf(season::Transaction& transaction, int owner,
                                             std::string_view username, bool withRosters) {
    table::Array<Plantilla> rosters;
    table::Array<JugadoresPlantilla> links;
    season::Result<season::Done> read = season::readCurrent(
        transaction, leagueFiles::rosters, loadPlantillas, rosters, plantillacount);
    if (!read) {
        return unreadable(leagueFiles::rosters, read.failure());
    }
    read = season::readCurrent(transaction, leagueFiles::links, loadJugadoresPlantillas, links,
                               jugadoresPlantillacount);
    if (!read) {
        return unreadable(leagueFiles::links, read.failure());
    }
    std::vector<int> owned;
    // Walking down from the end keeps a removal at `i` from disturbing the positions still to be
    // visited. The ids are therefore gathered backwards and reversed below into table order.
    for (int i = plantillacount - 1; i >= 0; --i) {
        if (rosters.get()[i].userId == owner) {
            owned.push_back(rosters.get()[i].id);
            rmPlantilla(i, rosters.address());
        }
    }
    // A user without rosters needs no permission and causes no write, whatever `withRosters` says.
    if (owned.empty()) {
        return season::Done{};
    }
    std::ranges::reverse(owned);
    if (!withRosters) {
        return ownsRosters(username, owned);
    }
    // This is asked after the owner's rosters have left the array, so a match is someone else's.
    // If two owners each have a roster 7, removing one owner leaves the links to 7 in place.
    auto stillBorne = [&rosters](int id) {
        return std::any_of(rosters.get(), rosters.get() + plantillacount,
                           [id](const Plantilla& r) { return r.id == id; });
    };
    bool linksChanged = false;
    for (int i = jugadoresPlantillacount - 1; i >= 0; --i) {
        int id = links.get()[i].plantillaId;
        if (std::ranges::find(owned, id) != owned.end() && !stillBorne(id)) {
            rmJugadoresPlantilla(i, links.address());
            linksChanged = true;
        }
    }
    season::Result<season::Done> written = season::writeReplacement(
        transaction, leagueFiles::rosters,
        [&rosters](const char* path) { return writePlantillas(path, rosters.get()); });
    if (!written || !linksChanged) {
        return written;
    }
    return season::writeReplacement(transaction, leagueFiles::links, [&links](const char* path) {
        // The writer releases what it wrote.
        int failed = writeJugadoresPlantillas(path, links.get());
        if (failed == 0) {
            // Only a successful write has freed the records, so only then must the array let go of
            // them, or they would be freed twice; after a failure it still owns them.
            links.release();
        }
        return failed;
    });
}

}  // namespace admin
