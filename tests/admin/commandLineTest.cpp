// league-admin's command line end to end: help and version on standard output, every usage
// error on standard error with status 2 and nothing read or written, the league folder option.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"

namespace {

// Runs the admin program through the shared harness and compares its output streams, exit status
// and data with exact expectations. Rows of a table supply an argument list and the part of the
// error text that varies, and one parameterised test runs them all. The remaining tests build
// their own runs for help, version and folder handling. Each run starts from a setup value that is
// passed to the harness, so a test can adjust the setup first or compare the result with it
// afterwards.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string problem;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// UsageCase. Without it, a failing case would be shown as raw bytes instead of its name.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

// Each problem holds only the middle of the message; the test adds the program name before it and
// the help hint after it.
const UsageCase usageCases[] = {
    {"NoCommand", {}, "missing command"},
    {"UnknownCommand", {"frob"}, "unknown command 'frob'"},
    {"UserWithoutAnAction", {"user"}, "'user' takes add, passwd, remove or list"},
    {"UnknownUserAction", {"user", "frob"}, "unknown command 'user frob'"},
    {"TooFewArguments", {"user", "add", "Ivy Lark", "ivy"}, "'user add' takes NAME USERNAME ROLE"},
    {"TooManyArguments", {"check", "a", "b"}, "unexpected argument 'b'"},
    {"AnArgumentWhereNoneBelongs", {"user", "list", "all"}, "unexpected argument 'all'"},
    {"UnknownLongOption", {"--bogus", "check"}, "unrecognized option '--bogus'"},
    {"UnknownShortOption", {"check", "-x"}, "unrecognized option '-x'"},
    {"OptionGivenAnArgument", {"check", "--strict=yes"}, "no argument allowed to '--strict=yes'"},
    {"MissingFolder", {"check", "-C"}, "missing argument to '-C'"},
    {"DemoOutsideInit", {"check", "--demo"}, "'--demo' is an option of init, not of 'check'"},
    {"StrictOutsideCheck",
     {"user", "list", "--strict"},
     "'--strict' is an option of check, not of 'user list'"},
    {"WithRostersOutsideRemove",
     {"user", "passwd", "--with-rosters", "alba"},
     "'--with-rosters' is an option of user remove, not of 'user passwd'"},
    {"SessionsTakesNoArgument", {"sessions", "alba"}, "unexpected argument 'alba'"},
    {"EditWithoutATable", {"edit"}, "'edit' takes TABLE"},
    {"EditOfNoTable",
     {"edit", "players"},
     "'edit' takes users, configuration, rosters, membership, footballers or teams, not "
     "'players'"},
    // A table that names no table is a usage error before the league folder is entered.
    {"ExportOfNoTableInNoFolder",
     {"-C", "nowhere", "export", "players"},
     "'export' takes users, configuration, rosters, membership, footballers or teams, not "
     "'players'"},
};

class UsageTest : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, IsRefusedWithStatus2AndChangesNothing) {
    const UsageCase& c = GetParam();
    harness::Setup setup = adminRun::setup(c.arguments, {}, "pw6\n");
    harness::Result result = harness::run(setup);
    // For the row with no arguments this expects "league-admin: missing command; try 'league-admin
    // --help' for more information" and a line feed. The match is exact, so extra output on
    // standard error fails too.
    EXPECT_EQ(result.err,
              "league-admin: " + c.problem + "; try 'league-admin --help' for more information\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitStatus, 2);
    // The setup is kept in a variable so that the data after the run can be compared with what
    // went in.
    EXPECT_EQ(result.data, setup.data);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UsageTest, testing::ValuesIn(usageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTest, HelpNamesEveryCommand) {
    harness::Result result = harness::run(adminRun::setup({"--help"}));
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    // Only the opening line is pinned; the text after it may change without failing here.
    EXPECT_TRUE(result.out.starts_with("Usage: league-admin [OPTION]... COMMAND [ARGUMENT]...\n"))
        << result.out;
    // Each entry is looked for anywhere in the output, so order and layout are free, but the
    // spelling and spacing within an entry are not.
    for (const char* command :
         {"init [--demo] [DIR]", "check [--strict] [DIR]", "user add NAME USERNAME ROLE",
          "user passwd USERNAME", "user remove USERNAME", "user list", "edit TABLE"}) {
        EXPECT_NE(result.out.find(command), std::string::npos) << command;
    }
}

TEST(CommandLineTest, VersionIsTheBuilds) {
    harness::Result result = harness::run(adminRun::setup({"--version"}));
    // The literals are joined at compile time, so LEAGUE_VERSION must be a macro that expands to a
    // string literal.
    EXPECT_EQ(result.out, "league-admin " LEAGUE_VERSION "\n");
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(CommandLineTest, TheLeagueFolderOptionNamesTheFolder) {
    harness::Result listed = harness::run(adminRun::setup({"-C", "data/..", "user", "list"}));
    EXPECT_EQ(listed.exitStatus, 0);
    EXPECT_TRUE(listed.out.starts_with("ID ")) << listed.out;

    // This run uses the long spelling with its value after an equals sign. The command line is
    // well formed, so a folder that can't be entered gives status 1, not the 2 of a usage error.
    harness::Result missing =
        harness::run(adminRun::setup({"--directory=nowhere", "user", "list"}));
    EXPECT_EQ(missing.err,
              "league-admin: cannot use the league folder nowhere: No such file or directory\n");
    EXPECT_EQ(missing.exitStatus, 1);
}

// check DIR names each file as seen from where it was started, for an editor to open.
TEST(CommandLineTest, CheckOfAFolderNamesItsFilesFromHere) {
    std::string folder = harness::leagueFolder;
    harness::Setup setup =
        adminRun::setup({"check", folder}, {{"Jugadores_Plantillas.txt", "01-001"}});
    // Starting one level up makes the folder argument differ from the starting directory, so the
    // expected path must carry the folder's name before "/data/".
    setup.startIn = "..";
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, folder +
                              "/data/Jugadores_Plantillas.txt:1: error: the last line has no "
                              "line feed; the program does not read it\n");
    EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
