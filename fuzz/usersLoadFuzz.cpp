// Fuzzes the users table: any bytes as data/Usuarios.txt, loaded and written back.
#include "store/usersLoad.hpp"

#include "fuzz/roundTrip.hpp"

namespace {

// Describes the users table to fuzz::roundTrip: how it is loaded and written, which record a line
// of text should give and which line a record should give. The entry point passes the fuzzer's
// bytes on with this type as the description. User serves as both the loaded and the plain form,
// so plain() returns a copy and adds nothing to the owned list.
struct Users {
    using Record = User;
    using Plain = User;
    static constexpr bool releases = true;
    static int load(const char* path, User** users) { return loadUsers(path, users); }
    static int write(const char* path, User* users) { return writeUsers(path, users); }
    static int count() { return usercount; }
    static int countAfterLoad(int lines) { return lines; }
    static int entries(int lines) { return lines; }
    static int written(int lines) { return lines; }

    static Plain plain(const User& u, std::vector<void*>& /*owned*/) {
        // line() prints these arrays with "%s", which reads on until it meets a terminator.
        fuzz::requireTerminated(u.name, "name not terminated");
        fuzz::requireTerminated(u.role, "role not terminated");
        fuzz::requireTerminated(u.username, "username not terminated");
        fuzz::requireTerminated(u.password, "password not terminated");
        return u;
    }

    static Plain expected(std::string_view line) {
        fuzz::SplitLine f = fuzz::split(line, 4);
        User u;
        // Gives the bytes that no assignment below sets, padding included, a known value.
        std::memset(&u, 0, sizeof u);
        u.id = fuzz::number(f.middle[0]);
        fuzz::text(u.name, f.middle[1]);
        fuzz::text(u.role, f.middle[2]);
        fuzz::text(u.username, f.middle[3]);
        fuzz::text(u.password, f.last);
        return u;
    }

    static std::string line(const User& u) {
        return fuzz::formatted("%02d-%s-%s-%s-%s\n", u.id, u.name, u.role, u.username, u.password);
    }

    // An empty text before the password ends the line for the reader, so whatever follows it
    // must be empty too.
    static bool representable(const User& u) {
        // User 1 with an empty name and the role "x" is refused; with all four texts empty,
        // "01----", it passes.
        return (u.name[0] != '\0' || u.role[0] == '\0') &&
               (u.role[0] != '\0' || u.username[0] == '\0') &&
               (u.username[0] != '\0' || u.password[0] == '\0');
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::roundTrip<Users>(data, size);
    return 0;
}
