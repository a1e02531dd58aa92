// league-admin init: a new league folder, its six tables under data/ and an empty outputfiles/.
#pragma once

namespace admin {

// Makes the league in `folder` ("." for the working directory; made when it is missing, its
// parent must exist), which it enters and then works inside: an empty users table, a
// configuration with its three entries named and set, and the other tables empty; with `demo`,
// the demo league's tables instead. Refuses a folder that holds any of the
// league's tables or outputs. Returns the exit status: 0 when made, 1 when refused or failed,
// and then whatever it had made is removed again.
int init(const char* folder, bool demo);

}  // namespace admin
