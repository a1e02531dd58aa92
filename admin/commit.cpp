// How an operator's change of a table reaches data/: season::transact, by the operator's
// account, in the mode that writes a plain league's tables in place.
#include "admin/commit.hpp"

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "admin/heldSignals.hpp"

namespace admin {
namespace {

void say(const std::string& text) {
    std::fprintf(stderr, "league-admin: %s\n", text.c_str());
}

// Matches what saidAlready() builds, so the two must change together. An ECANCELED failure that
// carries a path or a reason is still reported.
bool isSaidAlready(const season::Failure& failure) {
    return failure.error == ECANCELED && failure.path.empty() && failure.reason.empty();
}

// The writer takes a path and an array but no count, so `tableCount` is set just before it is
// called. If the writer fails, `records` still owns its array, while `tableCount` keeps the new
// value.
template <class Record>
season::Result<season::Done> writeWith(season::Transaction& transaction, const char* table,
                                       table::Array<Record>& records, int count, int& tableCount,
                                       int (*write)(const char*, Record*)) {
    return season::writeReplacement(transaction, table, [&](const char* path) {
        tableCount = count;
        int failed = write(path, records.get());
        // Without the release, `records` would free the array a second time when it is destroyed.
        if (failed == 0) {
            // The writer released the array.
            records.release();
        }
        return failed;
    });
}

}  // namespace

season::Failure saidAlready() {
    return season::failureAt("", ECANCELED);
}

// Setting `namesPath` makes commit print the sentence alone, without "cannot write" before it or
// `unchanged` after it.
season::Failure refusalOf(const char* table, std::string sentence) {
    season::Failure failure = season::failureBecause(table, std::move(sentence));
    failure.namesPath = true;
    return failure;
}

std::optional<season::CarryOutcome> commit(const season::Work& work, const char* unchanged) {
    // Declared before the check, so that no signal can slip in between the check and the
    // transaction; it lasts until commit returns, messages included.
    HeldSignals held;
    if (HeldSignals::arrived()) {
        say(std::string("stopped by a signal; ") + unchanged);
        return std::nullopt;
    }
    season::Result<season::CarryOutcome> result =
        season::transact(season::Author::operatorAccount(), season::Mode::inSeason, work);
    if (!result) {
        const season::Failure& failure = result.failure();
        if (!isSaidAlready(failure)) {
            say(failure.namesPath ? failure.text()
                                  : "cannot write " + failure.text() + "; " + unchanged);
        }
        return std::nullopt;
    }
    for (const std::string& warning : result->warnings) {
        say(warning);
    }
    // A table written in place is named with its flush error; any other unfinished outcome brings
    // its own text.
    if (result->unfinished && result->kind == season::CarryOutcome::Kind::written) {
        std::string tables;
        for (const std::string& table : result->tables) {
            // The first name gets no separator: two tables a and b give "a and b", three give "a
            // and b and c".
            tables += (tables.empty() ? "" : " and ") + table;
        }
        say("wrote " + tables + "; flushing it to the disk failed: " + result->unfinished->text());
    } else if (result->unfinished) {
        say(result->unfinishedText());
    }
    // `unfinished` stays set in the outcome, which is how edit's carry() knows to exit with 1.
    return std::move(*result);
}

// The record type picks the overload, which pairs the array with its own count variable and
// writer.
season::Result<season::Done> writeTable(season::Transaction& transaction, const char* table,
                                        table::Array<Futbolista>& records, int count) {
    return writeWith(transaction, table, records, count, futbolistacount, writeFutbolistas);
}

season::Result<season::Done> writeTable(season::Transaction& transaction, const char* table,
                                        table::Array<Equipo>& records, int count) {
    return writeWith(transaction, table, records, count, equipocount, writeEquipos);
}

season::Result<season::Done> writeTable(season::Transaction& transaction, const char* table,
                                        table::Array<User>& records, int count) {
    return writeWith(transaction, table, records, count, usercount, writeUsers);
}

}  // namespace admin
