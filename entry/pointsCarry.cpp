// The cronista's points at the end of a session that keeps its work.
#include "entry/pointsCarry.hpp"

#include <cerrno>
#include <span>

#include "cronista/scoring.hpp"
#include "matchday/close.hpp"
#include "matchday/pointsBook.hpp"
#include "store/jornadasLoad.hpp"
#include "store/leagueFiles.hpp"
#include "store/puntosLoad.hpp"
#include "store/table/records.hpp"

namespace entry {
namespace {

// Replays the points typed in the cronista's console onto the points table as it stands at the
// carry, and tells what had to be left out. tables() says whether there is anything to carry,
// replay() applies the entries and records those it skips, and notes() turns that record into
// text, so it must be read after the replay.
std::string footballers(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " footballer" : " footballers");
}

}  // namespace

// Emptiness is taken once, here, so the object must be built after the scoring is over.
PointsJournal::PointsJournal() : empty_(cronista::journal().empty()) {}

// An empty list makes KeptSession::end return without a carry or a message.
std::vector<std::string> PointsJournal::tables() const {
    if (empty_) {
        return {};
    }
    return {leagueFiles::points};
}

season::Result<season::Done> PointsJournal::replay(season::Transaction& transaction) {
    std::span<const cronista::Scored> journal = cronista::journal();
    // What an earlier replay left out is dropped, so the notes describe the last one only.
    closedMeanwhile_.clear();
    noTable_.clear();
    table::Array<Punto> points;
    if (loadPuntos(transaction.current(leagueFiles::points).c_str(), points.address()) != 0) {
        // A missing table is not an error: every entry is noted as left out and the replay
        // succeeds without writing. Other causes fail the carry.
        if (errno != ENOENT) {
            return season::failureAt(leagueFiles::points);
        }
        for (const cronista::Scored& entry : journal) {
            noTable_.insert(entry.footballerId);
        }
        return season::Done{};
    }
    // A league made scored by hand, with its points table alone, has closed no matchday.
    table::Array<Jornada> results;
    if (season::Result<season::Done> read = season::readCurrent(
            transaction, leagueFiles::results, loadJornadas, results, jornadacount);
        !read) {
        return read;
    }
    int open = matchday::openMatchday(
        std::span<const Jornada>(results.get(), static_cast<std::size_t>(jornadacount)));
    bool changed = false;
    {
        matchday::PointsBook book(points);
        for (const cronista::Scored& entry : journal) {
            // With matchday 5 open, an entry for matchday 4 is left out and one for 5 is put in
            // the book.
            if (entry.matchday < open) {
                closedMeanwhile_[entry.matchday].insert(entry.footballerId);
                continue;
            }
            book.put(entry.matchday, entry.footballerId, entry.points);
            changed = true;
        }
    }
    // When every entry was left out, the table is not rewritten.
    if (!changed) {
        return season::Done{};
    }
    return season::writeReplacement(transaction, leagueFiles::points, [&points](const char* path) {
        // The writer releases what it wrote.
        int failed = writePuntos(path, points.get());
        // Ownership is given up only on success, to avoid releasing the array twice; after a
        // failure it stays with points.
        if (failed == 0) {
            points.release();
        }
        return failed;
    });
}

// The two kinds of note exclude each other, since a replay without a table returns before it looks
// at matchdays. Sets hold the footballers, so one scored twice in a matchday counts once.
season::Journal::Notes PointsJournal::notes() const {
    Notes notes;
    if (!noTable_.empty()) {
        notes.leftOut.push_back("the points of " + footballers(noTable_.size()) + ": " +
                                leagueFiles::points +
                                " is gone, so the league is no longer scored");
    }
    for (const auto& [matchday, scored] : closedMeanwhile_) {
        notes.leftOut.push_back("the points of " + footballers(scored.size()) + " in matchday " +
                                std::to_string(matchday) +
                                ": the matchday closed while you scored");
    }
    return notes;
}

}  // namespace entry
