// How an imported table reaches data/: today the store's own writer, which writes the whole
// table beside the old one and renames it over it, while no carry runs.
#include "admin/commit.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "admin/heldSignals.hpp"
#include "admin/tableChange.hpp"
#include "season/season.hpp"

namespace admin {
namespace {

template <class Record>
bool commitWith(const char* table, table::Array<Record>& records, int count, int& tableCount,
                int (*write)(const char*, Record*)) {
    HeldSignals held;
    if (HeldSignals::arrived()) {
        std::fprintf(stderr, "league-admin: stopped by a signal; nothing was imported\n");
        return false;
    }
    // A carry that ran meanwhile would take the table's old file into its generation, past the
    // import: none runs while the table is replaced.
    season::Result<season::Locks> carries = season::lockCarries();
    if (refusedLock(carries, "nothing was imported")) {
        return false;
    }
    tableCount = count;
    if (write(table, records.get()) != 0) {
        std::fprintf(stderr, "league-admin: cannot write %s: %s; nothing was imported\n", table,
                     std::strerror(errno));
        return false;
    }
    records.release();
    return true;
}

}  // namespace

bool commitTable(const char* table, table::Array<Futbolista>& records, int count) {
    return commitWith(table, records, count, futbolistacount, writeFutbolistas);
}

bool commitTable(const char* table, table::Array<Equipo>& records, int count) {
    return commitWith(table, records, count, equipocount, writeEquipos);
}

}  // namespace admin
