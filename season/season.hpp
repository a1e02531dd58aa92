// A league over many runs: its changes as transactions (carries), the recovery of a carry that
// a crash cut short, the history of carries and the restore of a point in it, the locks, the
// operator's settings. league and league-admin both work through this header.
//
// The league folder is the working directory: both programs enter it once, at their start, and
// every path here is relative to it. Nothing here prints; every operation gives back a Result,
// its failure named for the caller to report.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "season/locks.hpp"
#include "season/merge.hpp"
#include "season/record.hpp"
#include "season/result.hpp"
#include "season/sessions.hpp"
#include "season/transaction.hpp"

namespace season {

// A live table that differs from what the last carry's record holds of it.
struct OutsideChange {
    std::string table;  // "data/Futbolistas.txt"
    std::string how;    // "changed", "added", "taken out"
    int since = 0;      // the last carry

    // "data/Futbolistas.txt was changed outside the league since carry 12"
    std::string text() const;
};

// What a start found: the tables changed outside the league since the last carry, and other
// warnings to show.
struct Recovery {
    std::vector<OutsideChange> outside;
    std::vector<std::string> warnings;
};

// Brings the league to one whole generation, at every start: a carry that swapped data in is
// finished, one that did not is removed, as its intent says; a generation being pruned is
// removed; so are a killed writer's temporaries in data/. Waits while another process carries.
// In a league folder that this user may not write, or in a league without a season, nothing is
// changed and nothing is made, and a failure comes back only when a carry waits to be finished.
Result<Recovery> recover();

// What an unfinished carry left (a path), without changing anything; nothing when there is none.
std::optional<std::string> pendingCarry();

// The carries kept in the history, oldest first: each one whose predecessor generation is
// kept, and so can be undone. Read without the carry lock where none can be taken.
Result<std::vector<Record>> history();

// Puts every table back as it was right before carry `id`, as a new carry by `author` that
// undoes `id` and every carry after it (the outcome's `undone`). Fails when `id` is not kept.
// The caller holds every table's lock (lockEverything).
Result<CarryOutcome> restore(int id, const Author& author);

// The history's length, from the league's settings (200 when unset), and its setting: the
// carries beyond it leave the history at once; what could not be removed comes back as warnings.
Result<int> historyLength();
Result<std::vector<std::string>> setHistoryLength(int carries);

// Makes the league a season league: .season/settings, where it is missing.
Result<Done> makeSeasonLeague();
// Whether the league is a season league: .season/settings is there, or data links to a
// generation (it has carried). Looks only, and makes nothing.
Result<bool> isSeasonLeague();

}  // namespace season
