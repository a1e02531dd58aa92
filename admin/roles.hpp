// The roles of the users table as league-admin knows them: the two that sign in to a console,
// and administrador, which the table holds whole although its field keeps one byte less.
#pragma once

#include <algorithm>
#include <cstring>
#include <string_view>

#include "store/usersLoad.hpp"

namespace admin {

inline constexpr std::string_view participante = "participante";
inline constexpr std::string_view cronista = "cronista";
// The role that a users line may hold whole although the record keeps 12 of its 13 bytes.
inline constexpr std::string_view administrador = "administrador";

// Whether `role` signs its user in to a console.
inline bool isConsoleRole(std::string_view role) {
    return role == participante || role == cronista;
}

inline bool isRole(std::string_view role) {
    return isConsoleRole(role) || role == administrador;
}

// Puts `role` into the record's role field. "administrador" fills the field whole, without a
// NUL, so that the users' writer (which writes a field up to its NUL or its end) writes it as
// it stands; any other role must fit the field with its NUL.
inline void storeRole(User& user, std::string_view role) {
    std::memset(user.role, 0, sizeof user.role);
    std::memcpy(user.role, role.data(), std::min(role.size(), sizeof user.role));
}

}  // namespace admin
