// The users table: who may sign in, with which password, and in which role.
#pragma once

#include <type_traits>

struct User {
    int id;
    char name[21];
    char role[13];
    char username[6];
    char password[12];
};
static_assert(std::is_trivially_copyable_v<User>);

// Number of records in the loaded users array; 0 at start.
extern int usercount;

// Loads the file at `path` into a new zero-filled array stored through `users` and sets
// usercount. Returns 0, or 1 when the file cannot be read (errno tells why): then nothing is
// allocated and neither *users nor usercount is touched. The caller owns the new array; the old one
// is not released. A text longer than its field is cut to the field's width minus one.
int loadUsers(const char* path, User** users);

// Replaces the file at `path` with usercount records, all or nothing. Returns 0 and releases
// `users`, or 1 (errno tells why) with the old file untouched and `users` still the caller's.
int writeUsers(const char* path, User* users);

// Appends `user` to *users, which may move; usercount grows by one.
void addUser(User user, User** users);

// Replaces *users with a new array without the record at `index`, keeping the order of the
// rest, and releases the old one; usercount drops by one. An index outside [0, usercount) does
// nothing.
void rmUser(int index, User** users);
