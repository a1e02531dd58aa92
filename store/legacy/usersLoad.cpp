// The earlier revision of the users table: every field is a text block of its own.
#include "store/legacy/usersLoad.hpp"

#include "store/tableFile.hpp"

// Keeps users as an array of records whose five fields point to separately allocated texts, so
// moving a record moves only pointers. Loading, writing and adding go through the shared table
// templates with the local format, while removal edits the array directly and has to keep
// usercount in step itself.
int usercount = 0;

namespace {

// Buffer sizes in bytes, terminating null included: a username buffer of 5 keeps at most 4 bytes
// of text.
constexpr std::size_t idSize = 2;
constexpr std::size_t nameSize = 20;
constexpr std::size_t roleSize = 13;
constexpr std::size_t usernameSize = 5;
constexpr std::size_t passwordSize = 8;

struct Users {
    using Record = User;
    static int& count() { return usercount; }

    static void read(table::Fields& fields, User& u) {
        u.id = table::allocateText(idSize);
        u.name = table::allocateText(nameSize);
        u.role = table::allocateText(roleSize);
        u.username = table::allocateText(usernameSize);
        u.password = table::allocateText(passwordSize);
        fields.read(table::Bounded{u.id, idSize}, table::Bounded{u.name, nameSize},
                    table::Bounded{u.role, roleSize}, table::Bounded{u.username, usernameSize},
                    table::Bounded{u.password, passwordSize});
    }

    // Frees the texts of the given records but not the array that holds them.
    static void discard(User* users, int records) {
        for (int i = 0; i < records; ++i) {
            for (char* text : {users[i].id, users[i].name, users[i].role, users[i].username,
                               users[i].password}) {
                std::free(text);
            }
        }
    }

    // A record added by a caller may share texts of any length.
    static void write(table::LineWriter& line, const User& u) {
        constexpr std::size_t whole = SIZE_MAX;
        line.line(table::Bounded{u.id, whole}, table::Bounded{u.name, whole},
                  table::Bounded{u.role, whole}, table::Bounded{u.username, whole},
                  table::Bounded{u.password, whole});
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

// This revision shrinks the array in place instead of copying it into a new one.
void rmUser(int index, User** users) {
    if (index < 0 || index >= usercount) {
        return;
    }
    User* records = *users;
    // The ranges overlap, hence memmove: with 5 records and index 1, the last 3 slide down one
    // place. The removed record's texts are not freed here.
    std::memmove(records + index, records + index + 1,
                 static_cast<std::size_t>(usercount - 1 - index) * sizeof(User));
    --usercount;
    // An empty array is freed explicitly because realloc to size zero may return null, which the
    // check below would take for exhausted memory.
    if (usercount == 0) {
        std::free(records);
        *users = nullptr;
        return;
    }
    void* shrunk = std::realloc(records, static_cast<std::size_t>(usercount) * sizeof(User));
    if (shrunk == nullptr) {
        table::outOfMemory();
    }
    *users = static_cast<User*>(shrunk);
}
