// The rosters table's line format, as the table contract (store/tableFile.hpp) takes it:
// how one line is read into a record and one record written as a line. The module's operations
// read and write by it, and so does whatever else reads the table's lines as its loader does
// (league-admin, comparing a visit's output with its data).
#pragma once

#include "store/plantillasLoad.hpp"
#include "store/table/fields.hpp"
#include "store/table/lineWriter.hpp"

namespace tableFormat {

struct Plantillas {
    using Record = Plantilla;
    static int& count() { return plantillacount; }
    // The participant console goes on using its rosters after saving them.
    static constexpr bool releasesOnWrite = false;

    static void read(table::Fields& fields, Plantilla& p) {
        fields.read(p.userId, p.id, p.name, p.funds, p.rating);
    }

    // "%02d-%03d-%s-%d-%d\n"
    static void write(table::LineWriter& line, const Plantilla& p) {
        line.line(table::padded(p.userId, 2), table::padded(p.id, 3), p.name, p.funds, p.rating);
    }
};

}  // namespace tableFormat
