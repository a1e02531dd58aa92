// A participant's session replayed at its carry: its journal (participant/journal.hpp) made
// again onto the rosters and the membership as they are then, with the very rules the session
// played by (participant/rules.hpp). With nothing carried in between, the tables come out as
// the session's own outputs, byte for byte; otherwise what others carried stays: their rosters
// and links, and the ratings of every roster, the user's own too.
//
// A roster that the session made gets the id that a new roster gets on the current tables: the
// one the session gave it, unless another carry took that id meanwhile, and the session's later
// changes of the roster follow it to its new id. A change that can no longer be made as the
// session made it (the operator removed the roster) is left out and said.
#pragma once

#include <string>
#include <vector>

#include "participant/journal.hpp"
#include "season/merge.hpp"
#include "store/jugadoresPlantillasLoad.hpp"
#include "store/plantillasLoad.hpp"

namespace participant {

// A roster of the session that the carry gave another id than the session did.
struct Renumbered {
    std::string name;
    int was = 0;
    int now = 0;
};

struct ReplayOutcome {
    bool rostersChanged = false;
    bool linksChanged = false;
    std::vector<Renumbered> renumbered;
    // Each change left out, and why: "footballer 4 was not bought for roster 3: the roster is
    // gone".
    std::vector<std::string> leftOut;
};

// Replays `journal` onto the tables in `plantillas` and `links` (counted by the store's counts),
// through the store's add and remove.
ReplayOutcome replay(const Journal& journal, Plantilla** plantillas, JugadoresPlantilla** links);

// The tables a journal changes: the rosters when it makes, removes or buys into one, the
// membership when it buys or removes a footballer.
std::vector<std::string> tablesOf(const Journal& journal);

// The session's journal as its carry replays it: the current rosters and membership read,
// replayed onto, and written where they changed. What the replay did stays for the session's
// last words.
class SessionJournal : public season::Journal {
  public:
    participant::Journal changes;

    std::vector<std::string> tables() const override { return tablesOf(changes); }
    season::Result<season::Done> replay(season::Transaction& transaction) override;
    // Each renumbered roster told in a line: "Your roster Fresh has the ID 5: another session
    // took 4 meanwhile."
    Notes notes() const override;

    // What the last replay did.
    const ReplayOutcome& outcome() const { return outcome_; }

  private:
    ReplayOutcome outcome_;
};

}  // namespace participant
