// league-admin user end to end: every refusal leaves the users table as it was, byte for byte;
// an accepted change rewrites the table with that change alone; a write that fails (a full
// disk) keeps the old table.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"

namespace {

namespace fs = std::filesystem;
using adminRun::Changes;

const std::string prefix = "league-admin: ";
const std::string nameLimit =
    "; a name is 1 to 20 bytes of UTF-8 text, without \"-\" or control characters\n";
const std::string usernameLimit =
    "; a username is 1 to 5 bytes of UTF-8 text, without \"-\" or control characters\n";
const std::string passwordLimit =
    "; a password is 1 to 11 bytes of UTF-8 text, without control characters\n";

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string err;
    Changes data = {};
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> add(const std::string& name, const std::string& username,
                             const std::string& role = "participante") {
    return {"user", "add", name, username, role};
}

const std::string crlfUsers = "01-Alba Quill-participante-alba-pw1\r\n";

const Refusal refusals[] = {
    {"EmptyName", add("", "ivy"), "pw6\n", prefix + "the name is empty" + nameLimit},
    {"NameHoldingADash", add("Ivy Larkspur-Quentin", "ivy"), "pw6\n",
     prefix + "the name \"Ivy Larkspur-Quentin\" holds \"-\", which ends a field of the table" +
         nameLimit},
    {"NameOver20Bytes", add("Ivy Larkspur Quentin!", "ivy"), "pw6\n",
     prefix + "the name \"Ivy Larkspur Quentin!\" is 21 bytes" + nameLimit},
    {"NameHoldingAControlCharacter", add("Ivy\tLark", "ivy"), "pw6\n",
     prefix + "the name \"Ivy\\x09Lark\" holds a control character" + nameLimit},
    {"NameThatIsNotUtf8", add("Ivy \xe9", "ivy"), "pw6\n",
     prefix + "the name \"Ivy \\xe9\" is not UTF-8" + nameLimit},
    {"EmptyUsername", add("Ivy Lark", ""), "pw6\n",
     prefix + "the username is empty" + usernameLimit},
    {"UsernameOver5Bytes", add("Robert Quill", "robert"), "pw6\n",
     prefix + "the username \"robert\" is 6 bytes" + usernameLimit},
    {"UsernameHoldingADash", add("Ivy Lark", "i-v"), "pw6\n",
     prefix + "the username \"i-v\" holds \"-\", which ends a field of the table" + usernameLimit},
    {"UnknownRole", add("Ivy Lark", "ivy", "Participante"), "pw6\n",
     prefix + "the role \"Participante\" is none of participante, cronista, administrador\n"},
    {"UsernameTaken", add("Alba Again", "alba"), "pw6\n",
     prefix + "the username \"alba\" is taken (line 1: \"Alba Quill\")\n"},
    {"PasswordOver11Bytes", add("Ivy Lark", "ivy"), "twelve-bytes\n",
     prefix + "the password is 12 bytes" + passwordLimit},
    {"EmptyPassword", add("Ivy Lark", "ivy"), "\n",
     prefix + "the password is empty" + passwordLimit},
    // A line of any length is read in bounded pieces.
    {"PasswordOfAMegabyte", add("Ivy Lark", "ivy"), std::string(1 << 20, 'x') + "\n",
     prefix + "the password is more than 255 bytes" + passwordLimit},
    {"PasswordWithACarriageReturn", add("Ivy Lark", "ivy"), "pw6\r\n",
     prefix + "the password holds a control character" + passwordLimit},
    // Worded as import words a NUL in a name.
    {"PasswordWithANul", add("Ivy Lark", "ivy"), std::string("pw\0x\n", 5),
     prefix + "the password holds a NUL byte" + passwordLimit},
    {"NoPasswordAtAll", add("Ivy Lark", "ivy"), "",
     prefix + "no password on standard input; nothing was changed\n"},
    {"PasswdOfNoUser",
     {"user", "passwd", "zed"},
     "pw9\n",
     prefix + "no user has the username \"zed\"\n"},
    {"RemoveOfNoUser",
     {"user", "remove", "zed"},
     "",
     prefix + "no user has the username \"zed\"\n"},
    // A user who owns rosters goes only with them, when asked.
    {"RemoveOfAUserWhoOwnsRosters",
     {"user", "remove", "alba"},
     "",
     prefix + "\"alba\" owns rosters 1 and 3; 'user remove --with-rosters' removes them and "
              "their links with the user; nothing was changed\n"},
    {"PasswdOfAUsernameHeldTwice",
     {"user", "passwd", "twin"},
     "pw9\n",
     prefix + "the username \"twin\" is on lines 6, 7 of data/Usuarios.txt; mend the table "
              "first\n",
     {{"Usuarios.txt", cases::users + "06-One Twin-participante-twin-a\n"
                                      "07-Two Twin-participante-twin-b\n"}}},
    // Written back, the loaded records would lose what these lines hold.
    {"TableWithCrlfLines",
     add("Ivy Lark", "ivy"),
     "pw6\n",
     "data/Usuarios.txt:1: error: the line ends in a carriage return and a line feed (CRLF); the "
     "program keeps the carriage return in the last field\n" +
         prefix +
         "data/Usuarios.txt must be mended first: written back, these lines would lose what "
         "they hold; nothing was changed\n",
     {{"Usuarios.txt", crlfUsers}}},
    {"TableWithACutUsername",
     {"user", "remove", "alba"},
     "",
     "data/Usuarios.txt:2: warning: username \"robert\" is 6 bytes; the program keeps "
     "\"rober\"\n" +
         prefix +
         "data/Usuarios.txt must be mended first: written back, these lines would lose what "
         "they hold; nothing was changed\n",
     {{"Usuarios.txt", "01-Alba Quill-participante-alba-pw1\n02-Rob-cronista-robert-pw2\n"}}},
    // A folder without a users table is no league; one whose table cannot be read is.
    {"NoUsersTable",
     add("Ivy Lark", "ivy"),
     "pw6\n",
     cases::noLeague("no users table (data/Usuarios.txt)", cases::folderMark, "league-admin"),
     {{"Usuarios.txt", std::nullopt}}},
};

class UserRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(UserRefusalTest, LeavesTheTableAsItWas) {
    const Refusal& c = GetParam();
    harness::Setup setup = adminRun::setup(c.arguments, c.data, c.input);
    harness::Result result = harness::run(setup);
    std::string err = c.err;
    if (std::size_t mark = err.find(cases::folderMark); mark != std::string::npos) {
        err.replace(mark, cases::folderMark.size(), result.folder);
    }
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.data, setup.data);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserRefusalTest, testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

struct Change {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string users;  // the table afterwards
    Changes data = {};
    // The other tables that the change changes, as they are afterwards.
    harness::Files others = {};
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

const Change changes[] = {
    // The next id is one more than the largest (5), not than the count.
    {"AddGivesTheNextId", add("Ivy Lark", "ivy"), "pw-6 x\n",
     cases::users + "06-Ivy Lark-participante-ivy-pw-6 x\n"},
    // The rosters name users 1 and 2 as their owners: neither id is given again.
    {"AddToAnEmptyTable",
     add("Ivy Lark", "ivy", "cronista"),
     "pw6\n",
     "03-Ivy Lark-cronista-ivy-pw6\n",
     {{"Usuarios.txt", ""}}},
    {"AddToAnEmptyLeague",
     add("Ivy Lark", "ivy", "cronista"),
     "pw6\n",
     "01-Ivy Lark-cronista-ivy-pw6\n",
     {{"Usuarios.txt", ""}, {"Plantillas.txt", std::nullopt}}},
    // A removed user's rosters, still in the table, keep their owner's id from being given.
    {"AddPassesTheIdsThatRostersName",
     add("Ivy Lark", "ivy"),
     "pw6\n",
     cases::users + "10-Ivy Lark-participante-ivy-pw6\n",
     {{"Plantillas.txt", cases::rosters + "09-004-Orphans-500-0\n"}}},
    // administrador is kept whole, the new user's and Dov's alike.
    {"AddAnAdministrador", add("Ike Dunmore", "ike", "administrador"), "keyring1\n",
     cases::users + "06-Ike Dunmore-administrador-ike-keyring1\n"},
    {"AddTakesAUtf8NameOf20Bytes", add("Íñigo Arrizabalaga", "inigo"), "pw6\n",
     cases::users + "06-Íñigo Arrizabalaga-participante-inigo-pw6\n"},
    {"PasswdChangesThatLineAlone",
     {"user", "passwd", "nell"},
     "n3w-pass\n",
     "01-Alba Quill-participante-alba-pw1\n02-Bram Okoro-participante-bram-pw2\n"
     "05-Nell Voss-participante-nell-n3w-pass\n03-Cass Fenn-cronista-cass-pw3\n"
     "04-Dov Arlo-administrador-dov-pw4\n"},
    // Bram goes with Harbour and its link; nobody else's roster or link moves.
    {"RemoveWithRostersKeepsTheOthersInOrder",
     {"user", "remove", "--with-rosters", "bram"},
     "",
     "01-Alba Quill-participante-alba-pw1\n05-Nell Voss-participante-nell-pw5\n"
     "03-Cass Fenn-cronista-cass-pw3\n04-Dov Arlo-administrador-dov-pw4\n",
     {},
     {{"Plantillas.txt", "01-001-Comets-300-10\n01-003-Owls-100-5\n"},
      {"Jugadores_Plantillas.txt", "01-001\n"}}},
    {"RemoveOfAUserWithoutRosters",
     {"user", "remove", "nell"},
     "",
     "01-Alba Quill-participante-alba-pw1\n02-Bram Okoro-participante-bram-pw2\n"
     "03-Cass Fenn-cronista-cass-pw3\n04-Dov Arlo-administrador-dov-pw4\n"},
    // A link to an id that a roster of another owner bears too stays with that roster.
    {"RemoveWithRostersLeavesALinkThatAnotherRosterBearsItsIdOf",
     {"user", "remove", "--with-rosters", "bram"},
     "",
     "01-Alba Quill-participante-alba-pw1\n05-Nell Voss-participante-nell-pw5\n"
     "03-Cass Fenn-cronista-cass-pw3\n04-Dov Arlo-administrador-dov-pw4\n",
     {{"Plantillas.txt", cases::rosters + "05-002-Twin-100-0\n"}},
     {{"Plantillas.txt", "01-001-Comets-300-10\n01-003-Owls-100-5\n05-002-Twin-100-0\n"}}},
    // Lines in another form than the writer's come back in its form, meaning the same.
    {"ARewriteGivesTheWritersForm",
     {"user", "remove", "nell"},
     "",
     "01-Alba Quill-participante-alba-pw1\n02-Bram Okoro-participante-bram-pw2\n",
     {{"Usuarios.txt",
       "1-Alba Quill-participante-alba-pw1\n+2-Bram Okoro-participante-bram-pw2\n"
       "5-Nell Voss-participante-nell-pw5\n"}}},
};

class UserChangeTest : public testing::TestWithParam<Change> {};

TEST_P(UserChangeTest, RewritesTheTableWithThatChange) {
    const Change& c = GetParam();
    harness::Setup setup = adminRun::setup(c.arguments, c.data, c.input);
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitStatus, 0);
    harness::Files expected = setup.data;
    expected["Usuarios.txt"] = c.users;
    for (const auto& [name, text] : c.others) {
        expected[name] = text;
    }
    EXPECT_EQ(result.data, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserChangeTest, testing::ValuesIn(changes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UserListTest, ShowsEveryUserButNoPassword) {
    harness::Setup setup = adminRun::setup({"user", "list"});
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out,
              "ID   USERNAME ROLE           NAME\n"
              "01   alba     participante   Alba Quill\n"
              "02   bram     participante   Bram Okoro\n"
              "05   nell     participante   Nell Voss\n"
              "03   cass     cronista       Cass Fenn\n"
              "04   dov      administrador  Dov Arlo\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out.find("pw"), std::string::npos);
}

// The users table keeps the permissions it had: the passwords in it are its owner's business.
TEST(UserWriteTest, KeepsTheTablesPermissions) {
    harness::Setup setup = adminRun::setup(add("Ivy Lark", "ivy"), {}, "pw6\n");
    setup.prepare = [](const std::string& workDir) {
        fs::permissions(fs::path(workDir) / "data/Usuarios.txt",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    };
    setup.wrapper = {"sh", "-c", "\"$0\" \"$@\" && stat -c %a data/Usuarios.txt"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, "640\n");
    EXPECT_EQ(result.exitStatus, 0);
}

// A disk that fills up while the table is written: the old table stays whole, no temporary
// file is left beside it, and the failure is named. At the new table's size it is written.
TEST(UserWriteTest, AFullDiskKeepsTheOldTable) {
    const std::string added = cases::users + "06-Ivy Lark-participante-ivy-pw6\n";
    const long long size = static_cast<long long>(added.size());
    for (long long limit : {0LL, 1LL, size / 2, size - 1, size}) {
        harness::Setup setup = adminRun::setup(add("Ivy Lark", "ivy"), {}, "pw6\n");
        setup.wrapper = {FAULT_LAUNCHER, "--fsize", std::to_string(limit), "--"};
        harness::Result result = harness::run(setup);
        harness::Files expected = setup.data;
        if (limit < size) {
            EXPECT_EQ(result.err, prefix +
                                      "cannot write data/Usuarios.txt: File too large; the "
                                      "table was not changed\n")
                << "limit " << limit;
            EXPECT_EQ(result.exitStatus, 1) << "limit " << limit;
        } else {
            EXPECT_EQ(result.exitStatus, 0);
            expected["Usuarios.txt"] = added;
        }
        EXPECT_EQ(result.data, expected) << "limit " << limit;
    }
}

}  // namespace
