// Fuzzes the earlier users revision: any bytes as a users file, loaded and written back.
#include "store/legacy/usersLoad.hpp"

#include "fuzz/roundTrip.hpp"

namespace {

// The record's texts, copied out of their blocks: id 2, name 20, role 13, username 5,
// password 8 bytes.
struct Texts {
    // Each width counts the closing NUL, so an id keeps one byte: 12 loads as 1.
    char id[2];
    char name[20];
    char role[13];
    char username[5];
    char password[8];
};

// Checks that the block exists and ends within N bytes before reading it as a string. Bytes behind
// its NUL are left out and the field is zeroed there, because roundTrip compares whole Texts with
// memcmp.
template <std::size_t N>
void copyBlock(char (&field)[N], const char* block, std::vector<void*>& owned, const char* what) {
    fuzz::require(block != nullptr, what);
    fuzz::require(std::memchr(block, '\0', N) != nullptr, what);
    std::memset(field, 0, N);
    std::memcpy(field, block, strnlen(block, N));
    // release frees this pointer later, so each text needs a heap block of its own.
    owned.push_back(const_cast<char*>(block));
}

struct LegacyUsers {
    using Record = User;
    using Plain = Texts;
    // The writer frees the array of records, but plain has by then saved the text pointers in
    // owned.
    static constexpr bool releases = true;
    static int load(const char* path, User** users) { return loadUsers(path, users); }
    static int write(const char* path, User* users) { return writeUsers(path, users); }
    static int count() { return usercount; }
    static int countAfterLoad(int lines) { return lines; }
    static int entries(int lines) { return lines; }
    static int written(int lines) { return lines; }

    // The module never releases the texts; the target does, once the round trip is over.
    static Plain plain(const User& u, std::vector<void*>& owned) {
        Texts t;
        copyBlock(t.id, u.id, owned, "id block missing or not terminated");
        copyBlock(t.name, u.name, owned, "name block missing or not terminated");
        copyBlock(t.role, u.role, owned, "role block missing or not terminated");
        copyBlock(t.username, u.username, owned, "username block missing or not terminated");
        copyBlock(t.password, u.password, owned, "password block missing or not terminated");
        return t;
    }

    static Plain expected(std::string_view line) {
        fuzz::SplitLine f = fuzz::split(line, 4);
        // Needs no zeroing, as fuzz::text fills every byte of each field.
        Texts t;
        fuzz::text(t.id, f.middle[0]);
        fuzz::text(t.name, f.middle[1]);
        fuzz::text(t.role, f.middle[2]);
        fuzz::text(t.username, f.middle[3]);
        fuzz::text(t.password, f.last);
        return t;
    }

    static std::string line(const Texts& t) {
        return fuzz::formatted("%s-%s-%s-%s-%s\n", t.id, t.name, t.role, t.username, t.password);
    }

    // Only trailing texts may be empty, since the reader skips every '-' in front of a middle
    // field. The two bytes of é do not fit an id, so é-ana loads with an empty id, is written
    // -ana--- and reads back with the id a.
    static bool representable(const Texts& t) {
        return (t.id[0] != '\0' || t.name[0] == '\0') && (t.name[0] != '\0' || t.role[0] == '\0') &&
               (t.role[0] != '\0' || t.username[0] == '\0') &&
               (t.username[0] != '\0' || t.password[0] == '\0');
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<LegacyUsers>(data, size);
    return 0;
}
