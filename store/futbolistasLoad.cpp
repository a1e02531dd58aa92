// The footballers table: every real footballer with team, price and value.
#include "store/futbolistasLoad.hpp"

#include "store/futbolistasFormat.hpp"
#include "store/tableFile.hpp"

// Binds the shared table templates to the footballers' line format, whose count() hands them this
// counter by reference, so the array and the counter must change together: a write takes its
// number of records from the counter.
int futbolistacount = 0;

int loadFutbolistas(const char* path, Futbolista** futbolistas) {
    return table::load<tableFormat::Futbolistas>(path, futbolistas);
}

int writeFutbolistas(const char* path, Futbolista* futbolistas) {
    return table::write<tableFormat::Futbolistas>(path, futbolistas);
}

void addFutbolista(Futbolista futbolista, Futbolista** futbolistas) {
    table::add<tableFormat::Futbolistas>(futbolista, futbolistas);
}

void rmFutbolista(int index, Futbolista** futbolistas) {
    table::remove<tableFormat::Futbolistas>(index, futbolistas);
}
