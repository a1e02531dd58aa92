// What a session keeps: the locks of the tables it writes, the removal of what killed writers
// left, and with --persist the carry of its outputs into data/; the history commands too.
// Every failure is reported on standard error and turns the exit status to 1.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "season/season.hpp"

namespace entry {

// A table that a session writes, and the output file that its console writes it to.
struct Kept {
    const char* table;
    const char* output;
};

// The tables that a session of `role` writes: a participant's rosters and membership, a
// cronista's footballers; none for a role without a console.
std::span<const Kept> keptBy(std::string_view role);

// Takes the locks of `kept` into `locks`, and clears the temporaries that killed writers of its
// outputs left. False, the reason reported, when another session holds one of them or, for a
// session that will `persist`, when the lock cannot be taken; a session that will not persist
// goes on without a lock in a league folder that this user may not write.
bool openSession(std::span<const Kept> kept, bool persist, season::Locks& locks);

// Carries into data/ the tables of `kept` whose outputs this run wrote whole, as one carry by
// `user`; refuses, naming each table and why, when one of them could not be read at the start
// or its output could not be written. A carry that stands but whose finish failed is reported
// as such: "carried as carry N; finishing it failed: ...".
void carrySession(std::span<const Kept> kept, const std::string& user);

// Reports what went wrong with a carry that stands: the history's warnings, and a finish that
// failed after its swap ("carried as carry N; finishing it failed: ...", exit status 1).
void reportCarried(const season::CarryOutcome& outcome);

// Finishes or rolls back a carry that an earlier run left unfinished. What the start found to
// warn of (a table changed outside the league) is held for showStartWarnings.
void recoverLeague();
// Shows the warnings of the start: after the sign-in's clear, or at once for the history
// commands.
void showStartWarnings();

// league --history and league --restore ID; each returns the exit status.
int printHistory();
int restoreCarry(int id);

}  // namespace entry
