// What a session keeps: its place among the league's sessions, and the carry of its journal
// into data/ when it ends; the removal of what killed writers left; the history commands too.
// Every failure is reported on standard error and turns the exit status to 1.
#pragma once

#include <string>
#include <string_view>

#include "season/season.hpp"

namespace entry {

// How a session runs: with `persist`, the tables it changed are carried into data/ when it
// ends, in any league; with `noPersist`, never, as in a plain league; with neither, a season
// league carries them and a plain one does not.
struct SessionOptions {
    bool persist = false;
    bool noPersist = false;
};

// A session's part in the season, from its sign-in to its end: whether it keeps its work (a
// carry of its journal when it ends) and, when it does, the session it holds meanwhile, which
// keeps a second sign-in of the same user out. Holds no lock while its person is at a prompt.
class KeptSession {
  public:
    // Once the password matched: decides whether the session of `username` in `role` keeps its
    // work, and if so begins it through `signIn`. False, the reason reported, when it must not
    // run: the user has a session already, the users table changed during the sign-in, the
    // season is not what the season made, or a session that was asked to persist cannot lock
    // the league. A session that would carry in a league folder that this user may not write
    // goes on, and says at its end why its work was not kept.
    bool begin(const season::SignIn& signIn, std::string_view username, std::string_view role,
               const SessionOptions& options);

    // At the session's end: carries `journal` as one carry by the user, and says in a line that
    // the work was kept, or why not; nothing for a session that keeps nothing, or changed
    // nothing.
    void end(season::Journal& journal);

  private:
    bool carries_ = false;
    std::string username_;
    std::string notKept_;
    season::Session session_;
};

// Removes the temporaries that killed writers left beside the outputs that a session of `role`
// writes; a writer that is alive keeps its own.
void clearAbandonedOutputs(std::string_view role);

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
