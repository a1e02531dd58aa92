// The earlier users revision: five text blocks a record, shared texts on add, in-place remove.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "store/legacy/usersLoad.hpp"
#include "storeFiles.hpp"

namespace {

// Tests share the module's global usercount and one users array. The array and the texts its
// records point to are released separately, so the fixture tracks them separately.
class LegacyUsersTest : public testing::Test {
  protected:
    void TearDown() override {
        // The module never releases the texts; whoever holds the records does.
        for (char* text : owned) {
            // Only loaded texts are in this list. Texts given to addUser are the test's own arrays
            // or strings and must not be freed here.
            std::free(text);
        }
        // After written() or the removal of the last record this is null, which free accepts.
        std::free(users);
        // The count is global and would otherwise carry over into the next test.
        usercount = 0;
    }

    void load(const std::string& text) {
        std::string path = dir.write("users.txt", text);
        ASSERT_EQ(loadUsers(path.c_str(), &users), 0);
        for (int i = 0; i < usercount; ++i) {
            // The pointers are copied out at once, so a text stays reachable after rmUser drops
            // its record or the writer releases the array.
            owned.insert(owned.end(), {users[i].id, users[i].name, users[i].role, users[i].username,
                                       users[i].password});
        }
    }

    // Ends the life of the array: a test has to load or add again before it uses users. The check
    // is an EXPECT because ASSERT macros cannot be used in a function that returns a value.
    std::string written() {
        std::string path = dir.file("out.txt");
        EXPECT_EQ(writeUsers(path.c_str(), users), 0);
        users = nullptr;  // released by the writer
        return readFile(path);
    }

    std::vector<std::string> ids() const {
        std::vector<std::string> found;
        found.reserve(static_cast<std::size_t>(usercount));
        for (int i = 0; i < usercount; ++i) {
            found.emplace_back(users[i].id);
        }
        return found;
    }

    ScratchDir dir;
    User* users = nullptr;
    std::vector<char*> owned;
};

TEST_F(LegacyUsersTest, WritesTheTextsAsRead) {
    struct Case {
        std::string file;
        std::string written;
    };
    // The last field keeps its dashes ("pw-x"), an empty line becomes a record of five empty texts
    // ("----"), a carriage return stays in the password, and a last line without a line feed is
    // dropped.
    for (const Case& c : {
             Case{"1-Ann-participante-ann-pw-x\n", "1-Ann-participante-ann-pw-x\n"},
             // Blocks of 2, 20, 13, 5 and 8 bytes: texts are cut to one less.
             Case{"07-A name longer than nineteen-administrador-annie-password9\n",
                  "0-A name longer than -administrado-anni-passwor\n"},
             Case{"\n5\n", "----\n5----\n"},
             Case{"2-B-cronista-bo-pw\r\n3-C-x-y-z", "2-B-cronista-bo-pw\r\n"},
         }) {
        load(c.file);
        EXPECT_EQ(written(), c.written) << c.file;
    }
}

TEST_F(LegacyUsersTest, AddSharesTheRecordsTexts) {
    char id[] = "9";
    char name[] = "Dee";
    char role[] = "cronista";
    char username[] = "dee";
    char password[] = "a-much-longer-password";
    addUser(User{id, name, role, username, password}, &users);
    ASSERT_EQ(usercount, 1);
    // Compares addresses, not characters: the record must point at the caller's array.
    EXPECT_EQ(users[0].name, name);
    // The 22-character password comes out whole, where a loaded one would be cut to 7.
    EXPECT_EQ(written(), "9-Dee-cronista-dee-a-much-longer-password\n");
}

// A shared text may be longer than the writer's buffer; the fields behind it still follow it.
TEST_F(LegacyUsersTest, WritesASharedTextOfMegabytesWhole) {
    // The string must outlive the write, since the record only points into it.
    std::string longName(3 * 1024 * 1024 + 17, 'n');
    char id[] = "9";
    char role[] = "cronista";
    char username[] = "dee";
    char password[] = "pw";
    addUser(User{id, longName.data(), role, username, password}, &users);
    addUser(User{id, role, role, username, password}, &users);
    EXPECT_EQ(written(), "9-" + longName + "-cronista-dee-pw\n9-cronista-cronista-dee-pw\n");
}

TEST_F(LegacyUsersTest, RemoveMovesTheRestDownInOrder) {
    load("1-A-r-a-p\n2-B-r-b-p\n3-C-r-c-p\n4-D-r-d-p\n5-E-r-e-p\n");
    // The argument is a position counted from 0, not an id: position 2 holds id 3.
    rmUser(2, &users);
    EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "4", "5"}));
    rmUser(0, &users);
    EXPECT_EQ(ids(), (std::vector<std::string>{"2", "4", "5"}));
    rmUser(2, &users);
    EXPECT_EQ(ids(), (std::vector<std::string>{"2", "4"}));
    // Positions past the end or below 0 leave the list as it is.
    rmUser(5, &users);
    rmUser(-1, &users);
    EXPECT_EQ(ids(), (std::vector<std::string>{"2", "4"}));
    rmUser(0, &users);
    rmUser(0, &users);
    EXPECT_EQ(usercount, 0);
    EXPECT_EQ(users, nullptr);
}

TEST_F(LegacyUsersTest, AFailedLoadOrWriteChangesNothing) {
    // Merely a recognisable non-null address; it is never read through as a User.
    auto* sentinel = reinterpret_cast<User*>(&dir);
    User* untouched = sentinel;
    usercount = 4;
    // On Linux this file opens but reading from its start fails, so the loop covers a read error
    // as well as a failed open.
    std::filesystem::create_symlink("/proc/self/mem", dir.file("failing"));
    for (const char* name : {"missing.txt", "failing"}) {
        EXPECT_EQ(loadUsers(dir.file(name).c_str(), &untouched), 1) << name;
        EXPECT_EQ(untouched, sentinel) << name;
        EXPECT_EQ(usercount, 4) << name;
    }
    // The 4 had no records behind it and must go before anything walks the array by count.
    usercount = 0;
    load("1-A-r-a-p\n");
    // The folder does not exist, so the write fails; unlike after a success, the records must
    // still be there to read.
    EXPECT_EQ(writeUsers(dir.file("absent/out.txt").c_str(), users), 1);
    EXPECT_EQ(ids(), (std::vector<std::string>{"1"}));
}

}  // namespace
