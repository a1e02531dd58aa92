// Sign-in: one attempt, then the console of the signed-in user's role.
#pragma once

namespace entry {

// How a session runs: with `persist`, the tables it changed are carried into data/ when it ends.
struct SessionOptions {
    bool persist = false;
};

// As login, under `options`. A participant's or a cronista's session first takes the locks of
// the tables it writes, and is refused (reported, exit status 1) while another session holds
// them; SIGHUP, SIGTERM and SIGINT during the console end it as its leave choice would.
void signIn(const SessionOptions& options);

}  // namespace entry

// Loads the users, asks for a username and a password, and runs the console of the matching
// user's role; prints "Invalid username or password" when nobody matches.
void login();
