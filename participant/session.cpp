// What a participant's visit holds, loaded from the league's files and written to its outputs.
#include "participant/session.hpp"

#include <cstdlib>
#include <cstring>

#include "console/reports.hpp"
#include "store/leagueFiles.hpp"

namespace participant {

Configuration::Configuration() {
    if (loadConfigs(leagueFiles::configs, configs_.address()) != 0) {
        console::reportUnreadable(leagueFiles::configs);
    }
}

JugadoresPlantilla** Membership::links() {
    if (!loaded_) {
        console::loadOrEmpty(loadJugadoresPlantillas, leagueFiles::links, links_.address(),
                             jugadoresPlantillacount);
        // Set whatever the load gave, so the file is tried once per Membership, and later calls
        // return the same table with the changes made to it.
        loaded_ = true;
    }
    return links_.address();
}

void Membership::write() const {
    const JugadoresPlantilla* links = links_.get();
    // A table not loaded yet counts as empty here, and the memcpy below is then skipped.
    int count = links != nullptr ? jugadoresPlantillacount : 0;
    JugadoresPlantilla* copy = table::allocateRecords<JugadoresPlantilla>(count);
    if (count > 0) {
        std::memcpy(copy, links, static_cast<std::size_t>(count) * sizeof(JugadoresPlantilla));
    }
    // On success the writer has released the copy, so only a failure frees it here; freeing it in
    // both cases would free it twice.
    if (writeJugadoresPlantillas(leagueFiles::linksOut, copy) != 0) {
        console::reportUnwritable(leagueFiles::linksOut);
        std::free(copy);
    }
}

Session::Session() {
    // The configuration is a member and so is loaded before this body runs.
    console::loadOrEmpty(loadPlantillas, leagueFiles::rosters, plantillas.address(),
                         plantillacount);
}

void Session::writeRosters() const {
    if (writePlantillas(leagueFiles::rostersOut, plantillas.get()) != 0) {
        console::reportUnwritable(leagueFiles::rostersOut);
    }
}

}  // namespace participant
