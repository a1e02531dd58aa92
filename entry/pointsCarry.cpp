// The cronista's points at the end of a session that keeps its work.
#include "entry/pointsCarry.hpp"

#include <span>

#include "console/reports.hpp"
#include "cronista/scoring.hpp"
#include "entry/persist.hpp"
#include "matchday/pointsBook.hpp"
#include "season/season.hpp"
#include "store/leagueFiles.hpp"
#include "store/puntosLoad.hpp"
#include "store/table/records.hpp"

namespace entry {
namespace {

// The current points table with the journal put into it, written whole to the carry's
// replacement.
season::Result<season::Done> replayJournal(season::Transaction& transaction,
                                           std::span<const cronista::Scored> journal) {
    table::Array<Punto> points;
    if (loadPuntos(transaction.current(leagueFiles::points).c_str(), points.address()) != 0) {
        return season::failureAt(leagueFiles::points);
    }
    {
        matchday::PointsBook book(points);
        for (const cronista::Scored& entry : journal) {
            book.put(entry.matchday, entry.footballerId, entry.points);
        }
    }
    std::string replacement = transaction.replacement(leagueFiles::points);
    if (replacement.empty()) {
        // The transaction holds the reason.
        return season::Done{};
    }
    if (writePuntos(replacement.c_str(), points.get()) != 0) {
        return season::failureAt(leagueFiles::points);
    }
    points.release();
    return season::Done{};
}

}  // namespace

void carryPoints(const std::string& user) {
    std::span<const cronista::Scored> journal = cronista::journal();
    if (journal.empty()) {
        return;
    }
    std::string why;
    if (console::wasUnreadable(leagueFiles::points)) {
        why = std::string(leagueFiles::points) + " could not be read when the session began";
    } else if (console::wasUnwritable(leagueFiles::pointsOut)) {
        why = std::string(leagueFiles::pointsOut) + " could not be written";
    } else {
        season::Work work = [&](season::Transaction& transaction) {
            return replayJournal(transaction, journal);
        };
        season::Result<season::CarryOutcome> result =
            season::transact(season::Author::user(user), season::Mode::always, work);
        if (result) {
            reportCarried(*result);
            return;
        }
        const season::Failure& failure = result.failure();
        why = failure.path == leagueFiles::points ? failure.why() : failure.text();
    }
    console::reportFailure("cannot save " + std::string(leagueFiles::points) + ": " + why);
}

}  // namespace entry
