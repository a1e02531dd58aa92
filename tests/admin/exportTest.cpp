// league-admin export end to end: each table of the small league as CSV, byte for byte; the
// users' passwords only when asked for; a file replaced whole, a FIFO written as a stream; and
// teams and footballers exported and imported back into the same table, byte for byte.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"

namespace {

namespace fs = std::filesystem;
using adminRun::Changes;

struct ExportCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
    Changes data = {};
};

void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

const ExportCase exportCases[] = {
    // administrador is whole, as the user commands keep it; the passwords stay behind.
    {"Users",
     {"export", "users"},
     "id,name,role,username\r\n1,Alba Quill,participante,alba\r\n2,Bram Okoro,participante,bram\r\n"
     "5,Nell Voss,participante,nell\r\n3,Cass Fenn,cronista,cass\r\n"
     "4,Dov Arlo,administrador,dov\r\n"},
    {"UsersWithPasswords",
     {"export", "--with-passwords", "users"},
     "id,name,role,username,password\r\n1,Alba Quill,participante,alba,pw1\r\n"
     "2,Bram Okoro,participante,bram,pw2\r\n5,Nell Voss,participante,nell,pw5\r\n"
     "3,Cass Fenn,cronista,cass,pw3\r\n4,Dov Arlo,administrador,dov,pw4\r\n"},
    {"Configuration",
     {"export", "configuration"},
     "name,value\r\nmaxRosters,3\r\nstartFunds,500\r\nsquadSize,11\r\n"},
    // The entries that the file holds, not the three that the program reads.
    {"ConfigurationOfOneEntry",
     {"export", "configuration"},
     "name,value\r\nmaxRosters,3\r\n",
     {{"Configuracion.txt", "maxRosters-3\n"}}},
    {"Rosters",
     {"export", "rosters"},
     "userId,id,name,funds,rating\r\n1,1,Comets,300,10\r\n2,2,Harbour,200,25\r\n"
     "1,3,Owls,100,5\r\n"},
    // A participant names a roster: it never runs as a formula in the operator's spreadsheet.
    {"RosterNamedAsAFormula",
     {"export", "rosters"},
     "userId,id,name,funds,rating\r\n1,1,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",300,10\r\n",
     {{"Plantillas.txt", "01-001-=HYPERLINK(\"http://x\",\"y\")-300-10\n"}}},
    {"Membership", {"export", "membership"}, "playerId,plantillaId\r\n1,1\r\n3,2\r\n"},
    {"Footballers",
     {"export", "footballers"},
     "id,teamId,name,price,value\r\n1,1,Ada Stone,50,70\r\n2,1,Ben Hale,120,85\r\n"
     "3,2,Cal Ruiz,300,60\r\n4,2,Dev Moss,0,40\r\n"},
    {"Teams", {"export", "teams"}, "id,name\r\n1,Lakeside\r\n2,Ironvale\r\n"},
    {"EmptyTable", {"export", "teams"}, "id,name\r\n", {{"Equipos.txt", ""}}},
};

class ExportTest : public testing::TestWithParam<ExportCase> {};

TEST_P(ExportTest, WritesTheTableAsCsv) {
    const ExportCase& c = GetParam();
    harness::Setup setup = adminRun::setup(c.arguments, c.data);
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.data, setup.data);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportTest, testing::ValuesIn(exportCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string err;
    Changes data = {};
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

const FailureCase failureCases[] = {
    {"TableMissing",
     {"export", "teams"},
     "league-admin: cannot read data/Equipos.txt: No such file or directory\n",
     {{"Equipos.txt", std::nullopt}}},
    // A folder without its users table is no league: {folder} stands for its path.
    {"UsersMissing",
     {"export", "users"},
     "league-admin: {folder} is no league: it has no users table (data/Usuarios.txt); run "
     "league-admin in a league folder, name one with -C DIR, or make one with league-admin "
     "init\n",
     {{"Usuarios.txt", std::nullopt}}},
    {"FileInAFolderThatIsNot",
     {"export", "teams", "nowhere/teams.csv"},
     "league-admin: cannot write nowhere/teams.csv: No such file or directory\n"},
    {"FileThatIsAFolder",
     {"export", "teams", "data"},
     "league-admin: cannot write data: Is a directory\n"},
};

class ExportFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ExportFailureTest, SaysWhyAndWritesNothing) {
    const FailureCase& c = GetParam();
    harness::Setup setup = adminRun::setup(c.arguments, c.data);
    setup.wrapper = {"sh", "-c", "\"$0\" \"$@\"; echo \"[exit $?]\"; ls -A"};
    harness::Result result = harness::run(setup);
    std::string err = c.err;
    if (std::size_t at = err.find("{folder}"); at != std::string::npos) {
        err.replace(at, std::string_view("{folder}").size(), result.folder);
    }
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.out, "[exit 1]\ndata\noutputfiles\n");
    EXPECT_EQ(result.data, setup.data);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportFailureTest, testing::ValuesIn(failureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file is written whole and said; with the passwords a new one is its owner's alone, and one
// that was there keeps its permissions, as every replaced table does.
TEST(ExportFileTest, IsWrittenWithItsPermissions) {
    harness::Setup setup = adminRun::setup({});
    setup.wrapper = {
        "sh", "-c",
        "umask 022; \"$0\" export teams teams.csv && \"$0\" export --with-passwords users new.csv"
        " && touch old.csv && chmod 640 old.csv && \"$0\" export --with-passwords users old.csv"
        " && stat -c '%n %a' teams.csv new.csv old.csv && cat teams.csv"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "data/Equipos.txt: 2 records exported to teams.csv\n"
              "data/Usuarios.txt: 5 records exported to new.csv\n"
              "data/Usuarios.txt: 5 records exported to old.csv\n"
              "teams.csv 644\nnew.csv 600\nold.csv 640\n"
              "id,name\r\n1,Lakeside\r\n2,Ironvale\r\n");
}

// A FIFO is written as a stream; one that nobody reads is refused at once, never waited on.
TEST(ExportFileTest, AFifoIsAStream) {
    harness::Setup setup = adminRun::setup({});
    setup.timeoutSeconds = 10;
    setup.wrapper = {"sh", "-c",
                     "mkfifo out && \"$0\" export teams out; echo \"[exit $?]\"; "
                     "cat out > got & sleep 0.2; \"$0\" export teams out; wait; cat got"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "league-admin: cannot write out: no process reads it\n");
    EXPECT_EQ(result.out, "[exit 1]\nid,name\r\n1,Lakeside\r\n2,Ironvale\r\n");
    EXPECT_FALSE(result.timedOut);
}

TEST(ExportFileTest, AFullStandardOutputIsAFailure) {
    harness::Setup setup = adminRun::setup({"export", "footballers"});
    setup.wrapper = {FAULT_LAUNCHER, "--stdout", "full", "--"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "league-admin: cannot write standard output: No space left on device\n");
    EXPECT_EQ(result.exitStatus, 1);
}

// Tables whose texts a CSV must quote, and a spreadsheet would take for formulas.
const std::string trickyTeams =
    "01-North-East United\n05--Rovers\n07-=SUM(1)\n12-Hale, Ben \"FC\"\n13-@home\n"
    "14-'-quoted\n15-Ñandú\n16-+44\n";
const std::string trickyFootballers =
    "01-005-Ada Stone-50-70\n02-005-O'Neil, Jr-0--5\n03-007-\"Q\" Ruiz-2147483647--2147483648\n"
    "04-012-=cmd|' /C calc'!A0-1-1\n05-013-+44 Smith-2-2\n06-014-@Ñandú-3-3\n"
    "07-015-''=x-4-4\n08-016-Eve-5-5\n";

struct RoundTrip {
    const char* name;
    const char* table;  // the export's table
    const char* file;   // its data file
    std::string text;
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

const RoundTrip roundTrips[] = {
    {"Teams", "teams", "Equipos.txt", trickyTeams},
    {"Footballers", "footballers", "Futbolistas.txt", trickyFootballers},
};

class RoundTripTest : public testing::TestWithParam<RoundTrip> {};

// Exported to a file and imported back, every record replaces itself: the same bytes.
TEST_P(RoundTripTest, ThroughAFileGivesTheSameTable) {
    const RoundTrip& c = GetParam();
    harness::Setup setup = adminRun::setup({}, {{c.file, c.text}, {"Equipos.txt", trickyTeams}});
    setup.wrapper = {"sh", "-c",
                     std::string("\"$0\" export ") + c.table + " out.csv && \"$0\" import " +
                         c.table + " out.csv"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find(" imported from out.csv (8 replaced, 0 added)\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.data, setup.data);
}

// Through a pipe into an empty table, every record is added in order: the same bytes again.
TEST_P(RoundTripTest, IntoAnEmptyTableGivesTheSameTable) {
    const RoundTrip& c = GetParam();
    harness::Setup setup = adminRun::setup({}, {{c.file, c.text}, {"Equipos.txt", trickyTeams}});
    setup.wrapper = {"sh", "-c",
                     std::string("\"$0\" export ") + c.table + " > out.csv && : > data/" + c.file +
                         " && \"$0\" import " + c.table + " - < out.csv >/dev/null"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.data, setup.data);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundTripTest, testing::ValuesIn(roundTrips),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
