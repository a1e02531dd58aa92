// Sign-in: one attempt, then the console of the signed-in user's role.
#include "entry/login.hpp"

void login() {}
