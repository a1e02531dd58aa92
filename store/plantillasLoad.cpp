// The rosters table: every participant's fantasy squads with their funds and rating.
#include "store/plantillasLoad.hpp"

#include "store/plantillasFormat.hpp"
#include "store/tableFile.hpp"

// One count serves whichever array was loaded last, so two loaded rosters arrays cannot be used
// side by side.
int plantillacount = 0;

int loadPlantillas(const char* path, Plantilla** plantillas) {
    return table::load<tableFormat::Plantillas>(path, plantillas);
}

int writePlantillas(const char* path, Plantilla* plantillas) {
    // The format's false releasesOnWrite is what keeps the array alive here.
    return table::write<tableFormat::Plantillas>(path, plantillas);
}

void addPlantilla(Plantilla plantilla, Plantilla** plantillas) {
    table::add<tableFormat::Plantillas>(plantilla, plantillas);
}

void rmPlantilla(int index, Plantilla** plantillas) {
    // After removing index 2, the old record 3 is at 2, so a removing loop must not advance then.
    table::remove<tableFormat::Plantillas>(index, plantillas);
}
