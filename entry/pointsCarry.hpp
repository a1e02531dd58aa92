// The cronista's points at the end of a session that keeps its work: what was typed, replayed
// onto the points table as it stands then, so that points entered meanwhile by anyone else stay.
#pragma once

#include <string>

namespace entry {

// Carries the cronista's journal (cronista/scoring.hpp) into data/Puntos.txt as one carry by
// `user`: each entry gives its footballer its points in its matchday in the current table, in
// the line that holds them, else in a line appended. Nothing is carried when nothing was typed;
// the carry is refused, named on standard error with exit status 1, when the points table could
// not be read when the session began, its output could not be written, or the carry fails.
void carryPoints(const std::string& user);

}  // namespace entry
