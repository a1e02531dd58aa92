// The session that a matchday's close may not run beside: a cronista's, which is scoring the
// matchday that the close would end. Found here alone, so that the close asks one question however
// sessions are kept.
#pragma once

#include <optional>
#include <string>

#include "season/result.hpp"

namespace admin {

// The cronista's session that runs, as a refusal names it ("cronista \"cron1\" has a session, begun
// 2026-12-25 10:00:01 by process 4242"); nothing when none runs. A participant's session runs
// beside a close: its carry replays its own changes onto the tables that the close left, ratings
// and values as the close made them. A cronista's carries the points it entered for the matchday
// that it found open, which a close would have scored without them.
season::Result<std::optional<std::string>> sessionBesideClose();

}  // namespace admin
