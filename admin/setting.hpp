// league-admin setting: the operator's settings of a season league, shown and set.
#pragma once

#include <optional>

namespace admin {

// `setting history [N]`: shows how many carries the history keeps ("history 200"), or with
// `carries` keeps that many from now on, letting the oldest go at once. Setting it makes the
// league a season league. Returns the exit status: 0 when done, 1 when it failed, with the
// reason on standard error.
int settingHistory(std::optional<int> carries);

}  // namespace admin
