// What a participant's session changed, change by change, with the ids as the session knew
// them: the journal that the session's carry replays onto the tables as they are at its end
// (participant/replay.hpp). Only changes are kept; a refusal changes nothing and is left out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace participant {

struct Change {
    enum class Kind { rosterMade, rosterRemoved, footballerBought, footballerRemoved };
    Kind kind = Kind::rosterMade;
    // The roster changed; for a new roster, the id that the session gave it.
    int rosterId = 0;
    // The footballer bought or removed.
    int footballerId = 0;
    // A purchase: what the footballer cost.
    int price = 0;
    // A new roster: its name and funds, and the most rosters its owner might own then.
    std::string name;
    int funds = 0;
    int limit = 0;

    static Change rosterMade(int rosterId, std::string name, int funds, int limit) {
        Change change;
        change.rosterId = rosterId;
        change.name = std::move(name);
        change.funds = funds;
        change.limit = limit;
        return change;
    }
    static Change rosterRemoved(int rosterId) { return withIds(Kind::rosterRemoved, rosterId, 0); }
    static Change footballerBought(int rosterId, int footballerId, int price) {
        Change change = withIds(Kind::footballerBought, rosterId, footballerId);
        change.price = price;
        return change;
    }
    static Change footballerRemoved(int rosterId, int footballerId) {
        return withIds(Kind::footballerRemoved, rosterId, footballerId);
    }

  private:
    static Change withIds(Kind kind, int rosterId, int footballerId) {
        Change change;
        change.kind = kind;
        change.rosterId = rosterId;
        change.footballerId = footballerId;
        return change;
    }
};

struct Journal {
    // The participant whose session it is.
    int userId = 0;
    std::vector<Change> changes;

    bool empty() const { return changes.empty(); }
};

}  // namespace participant
