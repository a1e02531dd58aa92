// Sign-in: one attempt, then the console of the signed-in user's role.
#pragma once

#include "entry/persist.hpp"

namespace entry {

// As login, under `options`. A participant's or a cronista's session that keeps its work takes
// its place among the league's sessions after the password, and is refused (reported, exit
// status 1) while the same user has a session running; its console's changes are carried when
// it ends. SIGHUP, SIGTERM, SIGINT and SIGQUIT during the console end it as its leave choice
// would.
void signIn(const SessionOptions& options);

}  // namespace entry

// Loads the users, asks for a username and a password, and runs the console of the matching
// user's role; prints "Invalid username or password" when nobody matches.
void login();
