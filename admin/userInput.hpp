// What league-admin's user commands take from their operator: a field's text, as the users
// table can hold it whole, and a new password, never from the command line.
#pragma once

#include <string>
#include <string_view>

namespace admin {

// Which field of the users table a text is given for.
enum class UserField { name, username, password };

// Whether the users table cannot hold `text` whole in `field`; the reason, with the field's
// limit, is then on standard error.
bool refusedText(UserField field, std::string_view text);

// The new password: typed twice with echo off on a terminal, else one line of standard input.
// False, with the reason on standard error, when none came, the two typed differ, or the table
// cannot hold it.
bool readPassword(std::string& password);

}  // namespace admin
