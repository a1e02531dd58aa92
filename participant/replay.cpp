// A participant's session replayed onto the tables as they are at its carry.
#include "participant/replay.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "participant/rules.hpp"
#include "store/leagueFiles.hpp"
#include "store/table/records.hpp"

namespace participant {
namespace {

using Kind = Change::Kind;

// The rosters of the session by the ids it gave them, at their ids now; nothing for one whose
// making was left out, which no later change may reach under an id that another roster bears.
class RosterIds {
  public:
    // An id the map lacks belongs to a roster older than the session and comes back unchanged. An
    // entry holding nothing means the making was left out, which is a different answer from a
    // missing entry.
    std::optional<int> now(int sessionId) const {
        auto found = ids_.find(sessionId);
        return found == ids_.end() ? std::optional(sessionId) : found->second;
    }
    // Assigns rather than inserts, because a session can give one id twice: it makes roster 4,
    // removes it, and the next new roster is 4 again when no link names 4. Later changes must then
    // reach the second one.
    void made(int sessionId, std::optional<int> id) { ids_[sessionId] = id; }

  private:
    std::map<int, std::optional<int>> ids_;
};

std::string rosterText(int id) {
    return "roster " + std::to_string(id);
}

class Replay {
  public:
    // Keeps the addresses of the table pointers, not the pointers, because the store's add and
    // remove are handed those addresses. Read the table through them afresh after such a call.
    Replay(const Journal& journal, Plantilla** plantillas, JugadoresPlantilla** links)
        : journal_(journal), plantillas_(plantillas), links_(links) {}

    // Changes go in journal order, since each one sees the ids, funds and roster counts that the
    // earlier ones left. The outcome is moved out at the end, so a Replay serves for one run.
    ReplayOutcome run() {
        for (const Change& change : journal_.changes) {
            apply(change);
        }
        return std::move(outcome_);
    }

  private:
    void apply(const Change& change) {
        if (change.kind == Kind::rosterMade) {
            make(change);
            return;
        }
        // Must come after the rosterMade branch, which is what fills the ids; from here on only
        // the current id may touch the tables.
        std::optional<int> id = ids_.now(change.rosterId);
        // Skipped without a word: make() already said why the roster is not there, and its later
        // changes fall with it.
        if (!id) {
            return;
        }
        // A removal is exempt because removeRoster checks the owner itself and words its own
        // message.
        if (change.kind != Kind::rosterRemoved && !isOwn(*id)) {
            // An id that a restore or the operator freed may be another user's roster now.
            outcome_.leftOut.push_back(
                "footballer " + std::to_string(change.footballerId) + " was not " +
                (change.kind == Kind::footballerBought ? "bought for " : "removed from ") +
                rosterText(*id) + ": the roster of that ID is not yours now");
            return;
        }
        switch (change.kind) {
            case Kind::rosterRemoved:
                removeRoster(*id);
                break;
            case Kind::footballerBought:
                buy(change, *id);
                break;
            // The |= keeps a true from an earlier change when this removal finds no link.
            case Kind::footballerRemoved:
                // A link that is gone already is as the session left it.
                outcome_.linksChanged |= removeFromRoster(links_, *id, change.footballerId);
                break;
            // Dealt with at the top of apply, before any id is translated.
            case Kind::rosterMade:
                break;
        }
    }

    // Whether the roster of `id` is the user's, or gone (which the change itself then says).
    bool isOwn(int id) const {
        // A missing roster counts as own on purpose: a purchase then goes on to report that the
        // roster is gone, and a footballer's removal can still delete a link that outlived its
        // roster.
        int at = lastRosterWithId(*plantillas_, id);
        return at < 0 || (*plantillas_)[at].userId == journal_.userId;
    }

    // The limit is the one the journal recorded, held against the rosters as they are now. With a
    // limit of 3 and three rosters already owned, the making is left out, even if the session
    // itself had room for it.
    void make(const Change& change) {
        if (!mayCreateRoster(*plantillas_, journal_.userId, change.limit)) {
            outcome_.leftOut.push_back("roster " + change.name +
                                       " was not made: its owner owns the most rosters allowed (" +
                                       std::to_string(change.limit) + ")");
            // Recording the lack of an id is what makes apply skip the later changes; without it
            // they would go to whichever roster bears the session's id now.
            ids_.made(change.rosterId, std::nullopt);
            return;
        }
        Plantilla made =
            newRoster(plantillas_, *links_, journal_.userId, change.name, change.funds);
        // Recorded even when both ids agree, since an earlier making may have left another entry
        // under the same session id. If the session gave 4 and another carry took it, the roster
        // may get 5: the entry is then 4 to 5, and renumbered gets the pair.
        ids_.made(change.rosterId, made.id);
        outcome_.rostersChanged = true;
        if (made.id != change.rosterId) {
            outcome_.renumbered.push_back({change.name, change.rosterId, made.id});
        }
    }

    // The call needs its participant:: prefix, as this member hides the free function of the same
    // name. A roster that is already gone matches neither branch and is not reported, because the
    // session wanted it gone.
    void removeRoster(int id) {
        RosterRemoval removal = participant::removeRoster(plantillas_, id, journal_.userId);
        if (removal.outcome == RosterRemoval::Outcome::removed) {
            outcome_.rostersChanged = true;
            // A roster that is gone again has no id to be told.
            std::erase_if(outcome_.renumbered, [id](const Renumbered& r) { return r.now == id; });
        } else if (removal.outcome == RosterRemoval::Outcome::notYours) {
            outcome_.leftOut.push_back(rosterText(id) +
                                       " was not removed: the roster of that ID is not yours now");
        }
    }

    // Uses the price in the journal and never consults the footballers' table, so a price changed
    // since the session does not alter the purchase. The funds, however, are the current ones.
    void buy(const Change& change, int id) {
        Purchase purchase = buyAtPrice(*plantillas_, links_, id, change.footballerId, change.price);
        std::string what = "footballer " + std::to_string(change.footballerId) +
                           " was not bought for " + rosterText(id) + ": ";
        switch (purchase.outcome) {
            case Purchase::Outcome::bought:
                // A purchase touches both tables: the price leaves the roster's funds and a link
                // joins the membership.
                outcome_.rostersChanged = true;
                outcome_.linksChanged = true;
                break;
            // buyAtPrice gives this one outcome for two cases, a missing roster and a footballer
            // already held, so the roster is looked up again to tell them apart.
            case Purchase::Outcome::notFound:
                outcome_.leftOut.push_back(what + (lastRosterWithId(*plantillas_, id) < 0
                                                       ? "the roster is gone"
                                                       : "the roster holds it already"));
                break;
            case Purchase::Outcome::tooDear:
                outcome_.leftOut.push_back(what + "it costs " + std::to_string(purchase.price) +
                                           " and the roster's funds are " +
                                           std::to_string(purchase.funds) + " now");
                break;
        }
    }

    // Held by reference, so the journal has to outlive the Replay.
    const Journal& journal_;
    Plantilla** plantillas_;
    JugadoresPlantilla** links_;
    RosterIds ids_;
    ReplayOutcome outcome_;
};

bool touches(const Journal& journal, auto matches) {
    return std::ranges::any_of(journal.changes,
                               [&matches](const Change& change) { return matches(change.kind); });
}

}  // namespace

ReplayOutcome replay(const Journal& journal, Plantilla** plantillas, JugadoresPlantilla** links) {
    return Replay(journal, plantillas, links).run();
}

// Judged from the journal alone, before any replay, so a table may be named that the replay then
// leaves unchanged. A purchase names both tables, a roster's making or removal only the rosters,
// and an empty journal none.
std::vector<std::string> tablesOf(const Journal& journal) {
    std::vector<std::string> tables;
    if (touches(journal, [](Kind kind) { return kind != Kind::footballerRemoved; })) {
        tables.emplace_back(leagueFiles::rosters);
    }
    if (touches(journal, [](Kind kind) {
            return kind == Kind::footballerBought || kind == Kind::footballerRemoved;
        })) {
        tables.emplace_back(leagueFiles::links);
    }
    return tables;
}

// Both tables are read whatever the journal holds, since owner checks need the rosters and a new
// roster's id needs the links too. A failed read returns before anything is replayed.
season::Result<season::Done> SessionJournal::replay(season::Transaction& transaction) {
    table::Array<Plantilla> plantillas;
    table::Array<JugadoresPlantilla> links;
    if (season::Result<season::Done> read = season::readCurrent(
            transaction, leagueFiles::rosters, loadPlantillas, plantillas, plantillacount);
        !read) {
        return read;
    }
    if (season::Result<season::Done> read =
            season::readCurrent(transaction, leagueFiles::links, loadJugadoresPlantillas, links,
                                jugadoresPlantillacount);
        !read) {
        return read;
    }
    // Replaces the outcome of any earlier replay, so notes() speaks of the latest one only. The
    // prefix picks the free function over this member.
    outcome_ = participant::replay(changes, plantillas.address(), links.address());
    if (outcome_.rostersChanged) {
        if (season::Result<season::Done> written =
                season::writeReplacement(transaction, leagueFiles::rosters,
                                         [&plantillas](const char* path) {
                                             return writePlantillas(path, plantillas.get());
                                         });
            !written) {
            return written;
        }
    }
    // Unlike the rosters' writer above, this one takes over the records when it succeeds, so the
    // array must let go of them then. After a failure the array still owns them.
    if (outcome_.linksChanged) {
        return season::writeReplacement(
            transaction, leagueFiles::links, [&links](const char* path) {
                // The writer releases what it wrote.
                int failed = writeJugadoresPlantillas(path, links.get());
                if (failed == 0) {
                    links.release();
                }
                return failed;
            });
    }
    return season::Done{};
}

season::Journal::Notes SessionJournal::notes() const {
    Notes notes;
    for (const Renumbered& roster : outcome_.renumbered) {
        notes.told.push_back("Your roster " + roster.name + " has the ID " +
                             std::to_string(roster.now) + ": another session took " +
                             std::to_string(roster.was) + " meanwhile.");
    }
    notes.leftOut = outcome_.leftOut;
    return notes;
}

}  // namespace participant
