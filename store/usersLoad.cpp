// The users table: who may sign in, with which password, and in which role.
#include "store/usersLoad.hpp"

#include "store/tableFile.hpp"

int usercount = 0;

namespace {

struct Users {
    using Record = User;
    static int& count() { return usercount; }

    // The password is the last field, so it may hold '-'.
    static void read(table::Fields& fields, User& u) {
        fields.read(u.id, u.name, u.role, u.username, u.password);
    }

    // "%02d-%s-%s-%s-%s\n"
    static void write(table::LineWriter& line, const User& u) {
        line.line(table::padded(u.id, 2), u.name, u.role, u.username, u.password);
    }
};

}  // namespace

int loadUsers(const char* path, User** users) {
    return table::load<Users>(path, users);
}

int writeUsers(const char* path, User* users) {
    return table::write<Users>(path, users);
}

void addUser(User user, User** users) {
    table::add<Users>(user, users);
}

void rmUser(int index, User** users) {
    table::remove<Users>(index, users);
}
