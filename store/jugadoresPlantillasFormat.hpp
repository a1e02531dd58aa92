// The roster membership table's line format, as the table contract (store/tableFile.hpp) takes it:
// how one line is read into a record and one record written as a line. The module's operations
// read and write by it, and so does whatever else reads the table's lines as its loader does
// (league-admin, comparing a visit's output with its data).
#pragma once

#include "store/jugadoresPlantillasLoad.hpp"
#include "store/table/fields.hpp"
#include "store/table/lineWriter.hpp"

namespace tableFormat {

struct JugadoresPlantillas {
    using Record = JugadoresPlantilla;
    static int& count() { return jugadoresPlantillacount; }

    static void read(table::Fields& fields, JugadoresPlantilla& link) {
        fields.read(link.playerId, link.plantillaId);
    }

    // "%02d-%03d\n"
    static void write(table::LineWriter& line, const JugadoresPlantilla& link) {
        line.line(table::padded(link.playerId, 2), table::padded(link.plantillaId, 3));
    }
};

}  // namespace tableFormat
