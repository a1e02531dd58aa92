// Sign-in: one attempt, then the console of the signed-in user's role.
#pragma once

// Loads the users, asks for a username and a password, and runs the console of the matching
// user's role; prints "Invalid username or password" when nobody matches.
void login();
