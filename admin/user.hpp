// league-admin user: the users table's records added, given a new password, removed and
// listed, in the league folder (the working directory). Every change goes through the store's
// users writer as one transaction: the whole table or nothing, the old file kept on any failure.
#pragma once

#include <string_view>

namespace admin {

// Each returns the exit status: 0 when done, 1 when refused or failed, with the reason on
// standard error. Nothing is written when the status is 1.

// Adds a user with the next id: one more than the largest that a user bears or a roster names
// as its owner. The password is read with echo off, twice, on a terminal, or as one line of
// standard input.
int userAdd(std::string_view name, std::string_view username, std::string_view role);

// Gives the user of `username` a new password, read as userAdd reads it; refused while that
// user has a session running.
int userPasswd(std::string_view username);

// Removes the user of `username`, refused while that user has a session running. A user who
// owns rosters is removed only `withRosters`: with the rosters, and the links that name them,
// in one change of the three tables.
int userRemove(std::string_view username, bool withRosters);

// Lists the users on standard output: id, username, role and name; never a password.
int userList();

}  // namespace admin
