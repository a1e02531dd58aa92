// What a change of the users table does to the rosters: a new user's id is none that a roster
// names as its owner, and a user removed with their rosters takes the rosters' links along.
// Both read the current tables of the change's transaction.
#pragma once

#include <string_view>

#include "season/season.hpp"

namespace admin {

// The largest id that a roster of the current rosters table names as its owner, or 0.
season::Result<int> largestOwner(const season::Transaction& transaction);

// Takes out of the current tables the rosters of `owner` and the links that name them (unless
// another roster bears the same id), writing the tables it changes. When the user owns rosters
// and `withRosters` is false, the failure refuses the change, naming them.
season::Result<season::Done> removeRostersOf(season::Transaction& transaction, int owner,
                                             std::string_view username, bool withRosters);

}  // namespace admin
