// The session that a matchday's close may not run beside: one whose end would carry back what
// the close changes. Found here alone, so that the close asks one question however sessions are
// kept.
#pragma once

#include <optional>
#include <string>

namespace admin {

// The running session whose carry would undo a close, as a message names it ("a cronista's
// session"); nothing when none runs. A cronista's session carries the footballers it read when
// it began, over the values that a close raises; a participant's carries its rosters whole,
// over the ratings. Today a session holds the locks of the tables it writes from its sign-in to
// its carry, so those locks tell which one runs; where they cannot be looked at, none does.
std::optional<std::string> sessionBesideClose();

}  // namespace admin
