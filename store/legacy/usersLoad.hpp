// The earlier revision of the users table: every field is a text block of its own.
#pragma once

#include <type_traits>

// Each field refers to a text that the table owns and no operation releases.
struct User {
    char* id;        // 2-byte block
    char* name;      // 20-byte block
    char* role;      // 13-byte block
    char* username;  // 5-byte block
    char* password;  // 8-byte block
};
static_assert(std::is_trivially_copyable_v<User>);

// Number of records in the loaded users array; 0 at start.
extern int usercount;

// Loads the file at `path` into a new array stored through `users` and sets usercount; every
// field of every record gets a text block of its own, cut to the block's size minus one.
// Returns 0, or 1 when the file cannot be read (errno tells why): then nothing is allocated and
// neither *users nor usercount is touched.
int loadUsers(const char* path, User** users);

// Replaces the file at `path` with usercount records as "%s-%s-%s-%s-%s\n", all or nothing.
// Returns 0 and releases the array but not its texts, or 1 (errno tells why) with the old file
// untouched and the array still the caller's.
int writeUsers(const char* path, User* users);

// Appends `user` to *users, which may move: the table then shares the record's texts.
void addUser(User user, User** users);

// Moves the records after `index` one place down, shrinks *users to usercount - 1 records (it
// may move) and lowers usercount; the removed record's texts are not released. An index
// outside [0, usercount) does nothing.
void rmUser(int index, User** users);
