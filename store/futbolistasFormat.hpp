// The footballers table's line format, as the table contract (store/tableFile.hpp) takes it:
// how one line is read into a record and one record written as a line. The module's operations
// read and write by it, and so does whatever else reads the table's lines as its loader does
// (league-admin, comparing a visit's output with its data).
#pragma once

#include "store/futbolistasLoad.hpp"
#include "store/table/fields.hpp"
#include "store/table/lineWriter.hpp"

namespace tableFormat {

struct Futbolistas {
    using Record = Futbolista;
    static int& count() { return futbolistacount; }

    static void read(table::Fields& fields, Futbolista& f) {
        fields.read(f.id, f.teamId, f.name, f.price, f.value);
    }

    // "%02d-%03d-%s-%d-%d\n"
    static void write(table::LineWriter& line, const Futbolista& f) {
        line.line(table::padded(f.id, 2), table::padded(f.teamId, 3), f.name, f.price, f.value);
    }
};

}  // namespace tableFormat
