// league-admin import end to end: CSV files of teams and footballers into the small league.
// Every refusal names its line and the field's limit and leaves data/ as it was, byte for byte;
// every import gives the table it should, whose records read back with the store's loader as
// the file gave them.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"
#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"

namespace {

namespace fs = std::filesystem;
using adminRun::Changes;

const std::string header = "id,team,name,price,value\n";
// The limit texts start with "; " and end with the line break, so they complete a message when put
// straight after its fault: at(2) + "error: the name is empty" + nameLimit is one whole line of
// standard error.
const std::string nameLimit =
    "; a name is 1 to 23 bytes of UTF-8 text, without \"-\" or control characters\n";
// Unlike nameLimit this does not rule out "-": the name is the last field of a team's line, so a
// dash in it ends nothing.
const std::string teamNameLimit =
    "; a name is 1 to 23 bytes of UTF-8 text, without control characters\n";
// One limit serves two different faults: "-7" is reported as negative and "2147483648", one past
// the largest id, as beyond 32 bits. A teamId has the same range, but its message names another
// field, so that row spells its limit out.
const std::string idLimit = "; an id is a whole number from 0 to 2147483647\n";
const std::string priceLimit = "; a price is a whole number from 0 to 2147483647\n";
const std::string valueLimit = "; a value is a whole number from -2147483648 to 2147483647\n";
// One name plays three parts: the last argument of the command, the file that importing() writes
// into the league folder, and the prefix of the findings built by at(). They have to agree, or the
// expected messages name another file than the one read.
const std::string file = "players.csv";

// Builds the closing line of a refused import, which counts the error lines before it: refused(2)
// gives "league-admin: 2 errors in players.csv; nothing was imported". Rows for a path that cannot
// be read at all expect no such line, as no record was looked at.
std::string refused(int errors, const std::string& from = file) {
    return "league-admin: " + std::to_string(errors) +
           (errors == 1 ? " error in " : " errors in ") + from + "; nothing was imported\n";
}

std::string at(int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// A run of `import ARGUMENTS...` in the small league with `changes`, the CSV in players.csv of
// the league folder (or on standard input, for the argument "-").
harness::Setup importing(std::vector<std::string> arguments, const std::string& csv,
                         const Changes& changes = {}) {
    // The command goes in front, so the last argument is still the file when the next line looks
    // at it.
    arguments.insert(arguments.begin(), "import");
    bool fromInput = arguments.back() == "-";
    harness::Setup setup = adminRun::setup(arguments, changes, fromInput ? csv : "");
    if (!fromInput) {
        // The lambda holds its own copy of the CSV because it runs later, inside harness::run,
        // when the string behind the reference may be gone: callers often pass a temporary.
        // Assigning it replaces any preparation that the setup had. Binary mode keeps CRLF and NUL
        // bytes as the case wrote them.
        setup.prepare = [csv](const std::string& workDir) {
            std::ofstream(fs::path(workDir) / file, std::ios::binary) << csv;
        };
    }
    return setup;
}

// One import that must fail. `err` is the whole of standard error, compared exactly, so a row
// lists its findings in the order they are printed. `data` changes the small league's tables
// before the run; left out, the league is as it stands.
struct Refusal {
    const char* name;
    std::vector<std::string> arguments;
    std::string csv;
    std::string err;
    Changes data = {};
};

// googletest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Refusal. With it, a failure names the case; without it, googletest would print the bytes of the
// struct.
void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::string> footballers() {
    return {"footballers", file};
}
std::vector<std::string> teams() {
    return {"teams", file};
}

// At 300 bytes this is long enough to be shortened in the message, which shows its first 32 bytes
// and then "...". The other names in these cases are 32 bytes or less and are shown whole.
const std::string longName(300, 'a');

const Refusal refusals[] = {
    // The fields that the table cannot hold whole.
    {"NameHoldingADash", footballers(), header + "5,1,Jean-Pierre,10,1\n",
     at(2) + "error: the name \"Jean-Pierre\" holds \"-\", which ends a field of the table" +
         nameLimit + refused(1)},
    {"NameOf24Bytes", footballers(), header + "5,1,Abcdefghijklmnopqrstuvwx,10,1\n",
     at(2) + "error: the name \"Abcdefghijklmnopqrstuvwx\" is 24 bytes" + nameLimit + refused(1)},
    {"Utf8NameOver23Bytes", footballers(), header + "5,1,José María Ordoñez Ruiz,10,1\n",
     at(2) + "error: the name \"José María Ordoñez Ruiz\" is 26 bytes" + nameLimit + refused(1)},
    {"LongNameShownByItsStart", footballers(), header + "5,1," + longName + ",10,1\n",
     at(2) + "error: the name \"" + std::string(32, 'a') + "\"... is 300 bytes" + nameLimit +
         refused(1)},
    {"EmptyName", footballers(), header + "5,1,,10,1\n",
     at(2) + "error: the name is empty" + nameLimit + refused(1)},
    {"NameHoldingATab", footballers(), header + "5,1,Ada\tStone,10,1\n",
     at(2) + "error: the name \"Ada\\x09Stone\" holds a control character" + nameLimit +
         refused(1)},
    {"NameHoldingANul", footballers(), header + std::string("5,1,Ada\0Stone,10,1\n", 19),
     at(2) + "error: the name \"Ada\\x00Stone\" holds a NUL byte" + nameLimit + refused(1)},
    {"NameHoldingALineBreak", footballers(), header + "5,1,\"Ada\nStone\",10,1\n",
     at(2) + "error: the name \"Ada\\x0aStone\" holds a control character" + nameLimit +
         refused(1)},
    {"NameThatIsNotUtf8", footballers(), header + "5,1,Jos\xe9,10,1\n",
     at(2) + "error: the name \"Jos\\xe9\" is not UTF-8" + nameLimit + refused(1)},
    {"IdThatIsNoNumber", footballers(), header + "7a,1,Ada,10,1\n",
     at(2) + "error: the id \"7a\" is not a whole number" + idLimit + refused(1)},
    {"NegativeId", footballers(), header + "-7,1,Ada,10,1\n",
     at(2) + "error: the id \"-7\" is negative" + idLimit + refused(1)},
    {"IdBeyond32Bits", footballers(), header + "2147483648,1,Ada,10,1\n",
     at(2) + "error: the id \"2147483648\" is beyond 32 bits" + idLimit + refused(1)},
    {"NegativeTeam", footballers(), header + "5,-1,Ada,10,1\n",
     at(2) +
         "error: the teamId \"-1\" is negative; a teamId is a whole number from 0 to "
         "2147483647\n" +
         refused(1)},
    {"EmptyPrice", footballers(), header + "5,1,Ada,,1\n",
     at(2) + "error: the price is empty" + priceLimit + refused(1)},
    {"PriceWithADecimalPoint", footballers(), header + "5,1,Ada,12.5,1\n",
     at(2) + "error: the price \"12.5\" is not a whole number" + priceLimit + refused(1)},
    {"PriceThatIsNotUtf8", footballers(), header + "5,1,Ada,\xff,1\n",
     at(2) + "error: the price \"\\xff\" is not a whole number" + priceLimit + refused(1)},
    {"ValueBelow32Bits", footballers(), header + "5,1,Ada,10,-2147483649\n",
     at(2) + "error: the value \"-2147483649\" is beyond 32 bits" + valueLimit + refused(1)},
    {"ValueWithABlank", footballers(), header + "5,1,Ada,10, 5\n",
     at(2) + "error: the value \" 5\" is not a whole number" + valueLimit + refused(1)},
    {"EveryFaultOfEveryLine", footballers(),
     header + "5,1,Jean-Pierre,x,1\n6,2,Ok,1,2\n7,1,\xe9,1,99999999999\n",
     at(2) + "error: the name \"Jean-Pierre\" holds \"-\", which ends a field of the table" +
         nameLimit + at(2) + "error: the price \"x\" is not a whole number" + priceLimit + at(4) +
         "error: the name \"\\xe9\" is not UTF-8" + nameLimit + at(4) +
         "error: the value \"99999999999\" is beyond 32 bits" + valueLimit + refused(4)},
    {"CutDoesNotMendAControlCharacter",
     {"--cut", "footballers", file},
     header + "5,1,Ada\x1b[31mStone Kowalczyk-Smith,10,1\n",
     at(2) + "error: the name \"Ada\\x1b[31mStone Kowalczyk-Smith\" holds a control character" +
         nameLimit + refused(1)},
    // The lines as CSV.
    {"TooFewFields", footballers(), header + "5,1,Ada,10\n",
     at(2) + "error: the line has 4 fields; the header has 5\n" + refused(1)},
    {"TooManyFields", footballers(), header + "5,1,Stone, Ada,10,1\n",
     at(2) + "error: the line has 6 fields; the header has 5\n" + refused(1)},
    {"TextAfterAClosingQuote", footballers(), header + "5,1,\"Ada\" Stone,10,1\n",
     at(2) +
         "error: field 3 goes on after its closing quote; a quote inside a quoted field is "
         "written twice (\"\")\n" +
         refused(1)},
    {"QuoteThatNeverCloses", footballers(), header + "5,1,Ada,10,1\n6,1,\"Ben,20,2\n7,1,Cal,3,3\n",
     at(3) +
         "error: the quote that opens here is never closed, so the rest of the file is in "
         "its field; a quote inside a quoted field is written twice (\"\")\n" +
         refused(1)},
    // A quoted line break is a line: the lines after it are named by their own numbers.
    {"LineNumbersCountQuotedLineBreaks", footballers(),
     "id,team,name,price,value,notes\n5,1,Ada,10,1,\"first\r\nsecond\"\n6,1,Ben,x,2,\n",
     at(4) + "error: the price \"x\" is not a whole number" + priceLimit + refused(1)},
    {"RepeatedIds", footballers(), header + "5,1,Ada,10,1\n6,1,Ben,20,2\n5,2,Cal,30,3\n",
     at(4) + "error: id 5 is also on line 2; an id stands on one line of the file\n" + refused(1)},
    // The header.
    {"HeaderWithoutPrice", footballers(), "id,team,name\n5,1,Ada\n",
     at(1) +
         "error: the header has no column \"price\"; the first line of a footballers file "
         "names its columns: id, team, name, price and value (value may be left out)\n" +
         refused(1)},
    {"HeaderWithoutAnyColumn", teams(), "number,title\n5,Rovers\n",
     at(1) +
         "error: the header has no column \"id\"; the first line of a teams file names its "
         "columns: id and name\n" +
         at(1) +
         "error: the header has no column \"name\"; the first line of a teams file names its "
         "columns: id and name\n" +
         refused(2)},
    {"HeaderNamingAColumnTwice", footballers(), "id,team,name,price,ID\n5,1,Ada,10,5\n",
     at(1) + "error: columns 1 and 5 both name the id\n" + refused(1)},
    {"MappedColumnMissing",
     {"--columns=name=Player", "footballers", file},
     header + "5,1,Ada,10,1\n",
     at(1) + "error: the header has no column \"Player\", which --columns gives the name\n" +
         refused(1)},
    {"EmptyFile", footballers(), "",
     file +
         ": error: the file is empty; its first line must name the columns: id, team, name, "
         "price and value\n" +
         refused(1)},
    {"ByteOrderMarkAlone", teams(), "\xEF\xBB\xBF",
     file + ": error: the file is empty; its first line must name the columns: id and name\n" +
         refused(1)},
    // Teams.
    {"TeamNameOf24Bytes", teams(), "id,name\n3,North-East United Rovers\n",
     at(2) + "error: the name \"North-East United Rovers\" is 24 bytes" + teamNameLimit +
         refused(1)},
    {"TeamNameWithACarriageReturn", teams(), "id,name\n3,\"Rovers\r\"\n",
     at(2) + "error: the name \"Rovers\\x0d\" holds a control character" + teamNameLimit +
         refused(1)},
    {"TeamsRepeatedIds", teams(), "id,name\n3,A\n4,B\n3,C\n4,D\n",
     at(4) + "error: id 3 is also on line 2; an id stands on one line of the file\n" + at(5) +
         "error: id 4 is also on line 3; an id stands on one line of the file\n" + refused(2)},
    // What is given as the file.
    {"NoSuchFile",
     {"teams", "missing.csv"},
     "",
     "missing.csv: error: cannot read: No such file or directory\n"},
    {"ADirectory", {"teams", "data"}, "", "data: error: cannot read: Is a directory\n"},
    {"ADevice",
     {"teams", "/dev/zero"},
     "",
     "/dev/zero: error: cannot import a device or a socket; - reads standard input\n"},
    {"StandardInputRefusedAsIs",
     {"teams", "-"},
     "id,name\n3,\n",
     "(standard input):2: error: the name is empty" + teamNameLimit +
         refused(1, "(standard input)")},
    // The table the file goes into.
    {"TableToMendFirst",
     footballers(),
     header + "5,1,Ada,10,1\n",
     "league-admin: data/Futbolistas.txt must be mended first: written back, some of its lines "
     "would lose what they hold (league-admin check names them); nothing was imported\n",
     {{"Futbolistas.txt", "01-001-Ada Stone-50-70\r\n"}}},
};

// The fixture adds nothing of its own; it exists to carry a Refusal to the test body through
// GetParam().
class ImportRefusalTest : public testing::TestWithParam<Refusal> {};

// The comparison takes the data folder as a whole, with the row's own changes in it, so a touched
// table of another kind fails the test as well as a changed target. Standard output must be empty:
// a refusal speaks on standard error alone.
TEST_P(ImportRefusalTest, NamesTheLineAndChangesNothing) {
    const Refusal& c = GetParam();
    harness::Setup setup = importing(c.arguments, c.csv, c.data);
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.data, setup.data);
}

// The case's name becomes the end of the test's name, as in
// Cases/ImportRefusalTest.NamesTheLineAndChangesNothing/EmptyName. googletest therefore needs the
// names to be unique within the array and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ImportRefusalTest, testing::ValuesIn(refusals),
                         [](const auto& info) { return std::string(info.param.name); });

// This is a plain TEST beside a TEST_P of the same suite name. They do not clash, since the
// parameterized ones are registered under the prefix "Cases/"; a filter of ImportRefusalTest.*
// selects just this one.
TEST(ImportRefusalTest, AFolderWithoutDataMakesNothing) {
    harness::Setup setup = importing(teams(), "id,name\n3,Rovers\n");
    setup.hasData = false;
    // The program and its arguments follow the wrapper, so sh sees them as $0 and $@. The status
    // is echoed because sh itself ends with that of ls, and ls -A lists hidden entries too, so a
    // folder made under a dotted name would show.
    setup.wrapper = {"sh", "-c", "\"$0\" \"$@\"; echo \"[exit $?]\"; ls -A"};
    harness::Result result = harness::run(setup);
    // The message holds the path of the folder the run took place in, which is known only after
    // the run, so it is taken from the result.
    EXPECT_EQ(result.err, "league-admin: " + result.folder +
                              " is no league: it has no data/ folder; run league-admin in a "
                              "league folder, name one with -C DIR, or make one with "
                              "league-admin init\n");
    // Both entries were there before the import: players.csv comes from the preparation and
    // outputfiles from the harness. A data folder made by the refused import would add a line.
    EXPECT_EQ(result.out, "[exit 1]\noutputfiles\nplayers.csv\n");
}

// One import that must succeed, with the whole of both output streams and the table it leaves.
// Fields after `table` have defaults, so most rows stop there; a row that sets `data` but expects
// no warning has to give an empty `err` in between.
struct Accepted {
    const char* name;
    std::vector<std::string> arguments;
    std::string csv;
    std::string out;
    std::string table;  // data/Futbolistas.txt or data/Equipos.txt afterwards
    // Holds warnings: they are printed on standard error, yet the records are imported and the
    // status is 0.
    std::string err{};
    Changes data = {};
};

void PrintTo(const Accepted& c, std::ostream* os) {
    *os << c.name;
}

// `n` counts the records taken from the file and `replaced` those whose id the table held already;
// the rest were added. imported("Equipos.txt", 3, "teams", 1) ends in "(1 replaced, 2 added)". The
// caller picks singular or plural. Standard input is "standard input" here, but "(standard input)"
// in front of a finding.
std::string imported(const char* table, int n, const char* noun, int replaced,
                     const std::string& from = file) {
    return std::string("data/") + table + ": " + std::to_string(n) + " " + noun +
           " imported from " + from + " (" + std::to_string(replaced) + " replaced, " +
           std::to_string(n - replaced) + " added)\n";
}

// Follows the teamId in a warning. The small league has teams 1 and 2, so teamId 3 and teamId 7 in
// the cases below bring it out.
const std::string noTeam = " names no team; the cronista's listing never shows this footballer\n";

// Replaced records keep their place and new ones follow in the file's order. Ids are padded to two
// digits and teams to three, longer numbers written whole: "+0005,007" becomes "05-007". A dash is
// replaced before the cut: the 25 bytes of "Jean-Pierre-Papin-Lefevre" grow to 31 with three-byte
// hyphens, and as the third hyphen takes bytes 22 to 24, the name is cut to 21 bytes, not 23.
const Accepted accepted[] = {
    {"NewFootballersAddedInTheFilesOrder", footballers(),
     header + "9,2,Ivo Brand,40,30\n7,1,Gus Lee,35,20\n",
     imported("Futbolistas.txt", 2, "footballers", 0),
     cases::footballers + "09-002-Ivo Brand-40-30\n07-001-Gus Lee-35-20\n"},
    {"KnownIdsReplacedWhereTheyStand", footballers(),
     header + "3,1,Cal Ruiz Jr,310,61\n1,2,Ada Stone,55,71\n",
     imported("Futbolistas.txt", 2, "footballers", 2),
     "01-002-Ada Stone-55-71\n02-001-Ben Hale-120-85\n03-001-Cal Ruiz Jr-310-61\n"
     "04-002-Dev Moss-0-40\n"},
    // Columns in any order, one the table has no use for, and value left out (0).
    {"ColumnsInAnyOrderValueLeftOut", footballers(),
     "price,nation,name,id,team\n5,NZ,Eli Park,2,1\n7,AR,Fay Gil,8,2\n",
     imported("Futbolistas.txt", 2, "footballers", 1),
     "01-001-Ada Stone-50-70\n02-001-Eli Park-5-0\n03-002-Cal Ruiz-300-60\n"
     "04-002-Dev Moss-0-40\n08-002-Fay Gil-7-0\n"},
    {"HeaderInAnyCaseAndTeamId", footballers(), "ID,TeamId,Name,PRICE,Value\n5,2,Eli Park,5,6\n",
     imported("Futbolistas.txt", 1, "footballer", 0), cases::footballers + "05-002-Eli Park-5-6\n"},
    {"ColumnsMapped",
     {"--columns=id=No,team=Club,name=Player,price=Fee", "footballers", file},
     "No,Club,Player,Fee,Value\n5,2,Eli Park,5,6\n",
     imported("Futbolistas.txt", 1, "footballer", 0),
     cases::footballers + "05-002-Eli Park-5-6\n"},
    {"ByteOrderMarkAndCrlf", teams(), "\xEF\xBB\xBFid,name\r\n3,Harbour\r\n\r\n4,Quay\r\n",
     imported("Equipos.txt", 2, "teams", 0), cases::teams + "03-Harbour\n04-Quay\n"},
    {"QuotedCommasAndQuotes", footballers(),
     header + "5,1,\"Hale, Ben\",5,6\n6,2,\"Cal \"\"Q\"\" Ruiz\",7,8\n",
     imported("Futbolistas.txt", 2, "footballers", 0),
     cases::footballers + "05-001-Hale, Ben-5-6\n06-002-Cal \"Q\" Ruiz-7-8\n"},
    {"NumbersWithSignsAndZeros", footballers(), header + "+0005,007,Eli Park,+12,-0\n",
     imported("Futbolistas.txt", 1, "footballer", 0), cases::footballers + "05-007-Eli Park-12-0\n",
     "players.csv:2: warning: teamId 7" + noTeam},
    {"NumbersAtTheirLimits", footballers(),
     header + "2147483647,2,Max Out,2147483647,-2147483648\n0,1,Zero,0,2147483647\n",
     imported("Futbolistas.txt", 2, "footballers", 0),
     cases::footballers + "2147483647-002-Max Out-2147483647--2147483648\n"
                          "00-001-Zero-0-2147483647\n"},
    {"CutAtTheWidth",
     {"--cut", "footballers", file},
     header + "5,1,Bartholomew Featherstonehaugh,5,6\n",
     imported("Futbolistas.txt", 1, "footballer", 0),
     cases::footballers + "05-001-Bartholomew Featherston-5-6\n",
     "players.csv:2: warning: the name \"Bartholomew Featherstonehaugh\" is 29 bytes; imported cut "
     "to 23 bytes: \"Bartholomew Featherston\"\n"},
    // "ñ" takes bytes 23 and 24: the cut goes before it.
    {"CutBeforeACharacterItWouldSplit",
     {"--cut", "footballers", file},
     header + "5,1,Aaaaaaaaaa Bbbbbbbbbbb\xc3\xb1o,5,6\n",
     imported("Futbolistas.txt", 1, "footballer", 0),
     cases::footballers + "05-001-Aaaaaaaaaa Bbbbbbbbbbb-5-6\n",
     "players.csv:2: warning: the name \"Aaaaaaaaaa Bbbbbbbbbbbño\" is 25 bytes; imported cut to "
     "22 bytes: \"Aaaaaaaaaa Bbbbbbbbbbb\"\n"},
    {"DashReplaced",
     {"--dash= ", "footballers", file},
     header + "5,1,Jean-Pierre Papin,5,6\n",
     imported("Futbolistas.txt", 1, "footballer", 0),
     cases::footballers + "05-001-Jean Pierre Papin-5-6\n",
     "players.csv:2: warning: the name \"Jean-Pierre Papin\" holds \"-\", which ends a field of "
     "the table; imported as \"Jean Pierre Papin\"\n"},
    // U+2010 HYPHEN takes three bytes: the name grows past its width, and is cut.
    {"DashReplacedThenCut",
     {"--cut", "--dash=\xe2\x80\x90", "footballers", file},
     header + "5,1,Jean-Pierre-Papin-Lefevre,5,6\n",
     imported("Futbolistas.txt", 1, "footballer", 0),
     cases::footballers + "05-001-Jean\xe2\x80\x90Pierre\xe2\x80\x90Papin-5-6\n",
     "players.csv:2: warning: the name \"Jean-Pierre-Papin-Lefevre\" holds \"-\", which ends a "
     "field of the table; imported as \"Jean‐Pierre‐Papin‐Lefevre\"\n"
     "players.csv:2: warning: the name \"Jean-Pierre-Papin-Lefevre\" is 31 bytes; imported cut to "
     "21 bytes: \"Jean‐Pierre‐Papin\"\n"},
    {"TeamOfNoTeamIsAWarning", footballers(), header + "5,3,Eli Park,5,6\n6,1,Fay Gil,7,8\n",
     imported("Futbolistas.txt", 2, "footballers", 0),
     cases::footballers + "05-003-Eli Park-5-6\n06-001-Fay Gil-7-8\n",
     "players.csv:2: warning: teamId 3" + noTeam},
    {"FromStandardInput",
     {"teams", "-"},
     "id,name\n2,Ironvale Athletic\n",
     imported("Equipos.txt", 1, "team", 1, "standard input"),
     "01-Lakeside\n02-Ironvale Athletic\n"},
    {"HeaderAloneImportsNothing", footballers(), header,
     "data/Futbolistas.txt: no footballers in players.csv; nothing was imported\n",
     cases::footballers},
    // A team's name is its line's last field: it may hold '-', and begin with one; the
    // apostrophe that export puts before such a name comes off.
    {"TeamNamesWithDashes", teams(), "id,name\n2,North-East United\n5,'-Rovers\n6,'quoted'\n",
     imported("Equipos.txt", 3, "teams", 1),
     "01-Lakeside\n02-North-East United\n05--Rovers\n06-'quoted'\n"},
    // The program's lookups take the last of a repeated id: that is the record replaced.
    {"TheLastOfARepeatedIdIsReplaced",
     teams(),
     "id,name\n1,Harbour\n",
     imported("Equipos.txt", 1, "team", 1),
     "01-Lakeside\n02-Ironvale\n01-Harbour\n",
     "",
     {{"Equipos.txt", "01-Lakeside\n02-Ironvale\n01-Quay\n"}}},
    {"NoTableYet",
     teams(),
     "id,name\n1,Harbour\n",
     imported("Equipos.txt", 1, "team", 0),
     "01-Harbour\n",
     "",
     {{"Equipos.txt", std::nullopt}}},
    // Lines in another form than the writer's read as meant, and come back in its form.
    {"TheTableComesBackInTheWrittenForm",
     teams(),
     "id,name\n7,Quay\n",
     imported("Equipos.txt", 1, "team", 0),
     "01-Lakeside\n02-Ironvale\n07-Quay\n",
     "",
     {{"Equipos.txt", "1-Lakeside\n+2-Ironvale\n"}}},
};

class ImportTest : public testing::TestWithParam<Accepted> {};

// The expected folder starts as the league before the run and has one table exchanged, so the test
// also shows that the other tables were left alone.
TEST_P(ImportTest, GivesTheTableItShould) {
    const Accepted& c = GetParam();
    harness::Setup setup = importing(c.arguments, c.csv, c.data);
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.exitStatus, 0);
    harness::Files expected = setup.data;
    // Every argument is searched because options such as --cut may stand before the word that
    // names the table.
    bool isTeams = std::find(c.arguments.begin(), c.arguments.end(), "teams") != c.arguments.end();
    // Indexing adds the entry when it is missing, which NoTableYet relies on: there the league
    // starts without Equipos.txt and the import makes it.
    expected[isTeams ? "Equipos.txt" : "Futbolistas.txt"] = c.table;
    EXPECT_EQ(result.data, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportTest, testing::ValuesIn(accepted),
                         [](const auto& info) { return std::string(info.param.name); });

// A table's file as the store's loader reads it.
template <class Record>
std::vector<Record> loaded(const std::string& text, int (*load)(const char*, Record**),
                           const int& count) {
    // A name of its own: the cases run side by side.
    std::string path = testing::TempDir() + "league-import-XXXXXX";
    // mkstemp writes the name it chose over the X's, so it needs the string's own writable buffer,
    // and it creates the file at once. The descriptor is closed because the stream below opens the
    // file again by its name.
    int fd = mkstemp(path.data());
    // A check of the EXPECT kind, since the ASSERT ones return without a value and would not
    // compile in a function that returns a vector.
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(path, std::ios::binary) << text;
    Record* records = nullptr;
    EXPECT_EQ(load(path.c_str(), &records), 0);
    // The loader reports its count in a global variable, which `count` refers to. Being a
    // reference, it is read here, after the load; passed by value it would hold the number from
    // before the call.
    std::vector<Record> out(records, records + count);
    // The loader hands its array over to the caller, to be released with free; the records are
    // copied out first.
    std::free(records);
    std::remove(path.c_str());
    return out;
}

// One line of CSV and the record that the store's loader must give back for it, which checks the
// written table by its meaning instead of its text.
struct ReadBack {
    const char* name;
    std::string line;  // of a footballers file with the header id,team,name,price,value
    Futbolista record;
};

void PrintTo(const ReadBack& c, std::ostream* os) {
    *os << c.name;
}

// The values sit at the edges of what a record holds. "Ñandú Ñandú Ñandú" is 17 characters but 23
// bytes, exactly the limit. A teamId of 2147483647 names no team here, which is a warning and not
// an error. The apostrophe before "=SUM(A1)" comes off on import, so the name begins with the
// equals sign.
const ReadBack readBacks[] = {
    {"Plain", "5,1,Eli Park,5,6", {5, 1, "Eli Park", 5, 6}},
    {"NegativeValue", "5,1,Eli Park,5,-6", {5, 1, "Eli Park", 5, -6}},
    {"Extremes",
     "2147483647,2147483647,x,2147483647,-2147483648",
     {INT_MAX, INT_MAX, "x", INT_MAX, INT_MIN}},
    {"Zeros", "0,0,0,0,0", {0, 0, "0", 0, 0}},
    {"NameOf23Utf8Bytes", "5,1,Ñandú Ñandú Ñandú,5,6", {5, 1, "Ñandú Ñandú Ñandú", 5, 6}},
    {"NameOfDigits", "5,1,123,5,6", {5, 1, "123", 5, 6}},
    {"NameWithBlanksAround", "5,1,\" Ada  Stone \",5,6", {5, 1, " Ada  Stone ", 5, 6}},
    {"NameWithCommaAndQuote", "5,1,\"O\"\"Neil, Jr\",5,6", {5, 1, "O\"Neil, Jr", 5, 6}},
    {"NameLikeAFormula", "5,1,'=SUM(A1),5,6", {5, 1, "=SUM(A1)", 5, 6}},
};

class ImportReadBackTest : public testing::TestWithParam<ReadBack> {};

// Goes the whole way round: the CSV line is imported by the program, and the table it wrote is
// then read by loadFutbolistas in the test's own process.
TEST_P(ImportReadBackTest, TheRecordReadsBackAsTheFileGaveIt) {
    const ReadBack& c = GetParam();
    harness::Result result = harness::run(importing(footballers(), header + c.line + "\n"));
    // Stops the test here on failure, as the table would hold no new record to compare.
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::vector<Futbolista> records =
        loaded(result.data["Futbolistas.txt"], loadFutbolistas, futbolistacount);
    // The small league has footballers 1 to 4 and the cases use other ids, so the record is added
    // as the fifth and stands last. A case with an id from 1 to 4 would replace a record and leave
    // four.
    ASSERT_EQ(records.size(), 5U);
    const Futbolista& r = records.back();
    EXPECT_EQ(r.id, c.record.id);
    EXPECT_EQ(r.teamId, c.record.teamId);
    EXPECT_STREQ(r.name, c.record.name);
    EXPECT_EQ(r.price, c.record.price);
    EXPECT_EQ(r.value, c.record.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportReadBackTest, testing::ValuesIn(readBacks),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers dashes at the start, middle and end of a team's name, and a quoted field whose doubled
// quotes come back as single ones.
TEST(ImportReadBackTest, ATeamsNameReadsBackWhole) {
    harness::Result result =
        harness::run(importing(teams(), "id,name\n5,-North-East United-\n6,\"A, B \"\"C\"\"\"\n"));
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::vector<Equipo> records = loaded(result.data["Equipos.txt"], loadEquipos, equipocount);
    // Two teams of the league come first, so the imported ones are at indexes 2 and 3; the size is
    // asserted before those are read.
    ASSERT_EQ(records.size(), 4U);
    EXPECT_EQ(records[2].id, 5);
    EXPECT_STREQ(records[2].name, "-North-East United-");
    EXPECT_EQ(records[3].id, 6);
    EXPECT_STREQ(records[3].name, "A, B \"C\"");
}

// Standard input that is a file is read from where it stands, as cat reads it: the lines that a
// command before the import took are not read again.
TEST(ImportTest, StandardInputIsReadFromWhereItStands) {
    // The arguments are left empty because the shell command below spells them out itself.
    harness::Setup setup = adminRun::setup({}, {}, "skipped line\nid,name\n3,Harbour\n");
    // The shell's read takes the first line and leaves the file's offset after it; the import
    // inherits that offset. Were the file read from its start, "skipped line" would be taken for
    // the header and the import refused.
    setup.wrapper = {"sh", "-c", "read skipped; \"$0\" import teams -"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.data["Equipos.txt"], cases::teams + "03-Harbour\n");
}

// The table keeps the permissions it had, as every rewrite of a table does.
TEST(ImportWriteTest, KeepsTheTablesPermissions) {
    harness::Setup setup = importing(teams(), "id,name\n5,Quay\n");
    // Keeps the preparation that importing() made, which writes players.csv. Assigning a new one
    // replaces it, so the new one has to call it, or there would be no file to import.
    auto write = setup.prepare;
    setup.prepare = [write](const std::string& workDir) {
        write(workDir);
        // Mode 640 differs from the 644 that a new file gets under the common umask of 022, so
        // permissions that were kept can be told from those of a freshly made file.
        fs::permissions(fs::path(workDir) / "data/Equipos.txt",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    };
    // The import's own report is thrown away so that the output is stat's alone, and && passes a
    // failed import on as the exit status.
    setup.wrapper = {"sh", "-c", "\"$0\" \"$@\" >/dev/null && stat -c %a data/Equipos.txt"};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, "640\n");
    EXPECT_EQ(result.exitStatus, 0);
}

// A disk that fills up while the table is written: the old table stays whole, no temporary is
// left beside it, and the failure is named; at the new table's size it is written.
TEST(ImportWriteTest, AFullDiskKeepsTheOldTable) {
    // The new table is the old 24 bytes and 11 more, 35 in all. The limits are thus 0, 1, 34 and
    // 35: nothing can be written, a single byte, all but the last byte, and the whole table.
    const std::string table = cases::teams + "03-Harbour\n";
    // Made signed and of the same type as 0LL, since the braced list in the loop must hold values
    // of one type.
    const auto size = static_cast<long long>(table.size());
    for (long long limit : {0LL, 1LL, size - 1, size}) {
        harness::Setup setup = importing(teams(), "id,name\n3,Harbour\n");
        // A limit on the size of a file plays the part of the full disk: a write past it fails
        // with EFBIG, whose text is the "File too large" expected below.
        setup.wrapper = {FAULT_LAUNCHER, "--fsize", std::to_string(limit), "--"};
        harness::Result result = harness::run(setup);
        harness::Files expected = setup.data;
        if (limit < size) {
            EXPECT_EQ(result.err,
                      "league-admin: cannot write data/Equipos.txt: File too large; "
                      "nothing was imported\n")
                << "limit " << limit;
            EXPECT_EQ(result.exitStatus, 1) << "limit " << limit;
        } else {
            EXPECT_EQ(result.exitStatus, 0) << result.err;
            expected["Equipos.txt"] = table;
        }
        EXPECT_EQ(result.data, expected) << "limit " << limit;
    }
}

// Here the arguments hold the command too, as some rows are about export and check. `problem` is
// the middle of the message; the test adds the program's name and the hint about --help around it.
struct UsageCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string problem;
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

// These are faults of the command line itself, so the f.csv they name is not created. Spellings
// count as one column: team and teamId are two names for the same, hence "twice". A dash is
// refused as a replacement for dashes, and a tab because a name may not hold control characters.
const UsageCase usageCases[] = {
    {"ImportOfUsers",
     {"import", "users", "f.csv"},
     "'import' takes teams or footballers, not 'users'"},
    {"ImportWithoutFile", {"import", "teams"}, "'import' takes teams or footballers, and a FILE"},
    {"CutOfExport",
     {"export", "teams", "--cut"},
     "'--cut' is an option of import, not of 'export'"},
    {"ColumnsOfCheck",
     {"check", "--columns=id=x"},
     "'--columns' is an option of import, not of 'check'"},
    {"DashOfTeams",
     {"import", "--dash=_", "teams", "f.csv"},
     "'--dash' is an option of import footballers: a team's name may hold '-'"},
    {"DashOfTwoCharacters",
     {"import", "--dash=ab", "footballers", "f.csv"},
     "'--dash' takes one character that a name may hold, not \"ab\""},
    {"DashThatIsADash",
     {"import", "--dash=-", "footballers", "f.csv"},
     "'--dash' takes one character that a name may hold, not \"-\""},
    {"DashThatIsATab",
     {"import", "--dash=\t", "footballers", "f.csv"},
     "'--dash' takes one character that a name may hold, not \"\\x09\""},
    {"ColumnsNamingNoColumn",
     {"import", "--columns=nation=Land", "footballers", "f.csv"},
     "'nation' is no column of the footballers (id, team, name, price and value)"},
    {"ColumnsWithoutAName",
     {"import", "--columns=id", "teams", "f.csv"},
     "'--columns' takes COLUMN=NAME pairs, not 'id'"},
    {"ColumnsNamingAColumnTwice",
     {"import", "--columns=team=A,teamId=B", "footballers", "f.csv"},
     "'--columns' names the column 'teamId' twice"},
};

class ImportUsageTest : public testing::TestWithParam<UsageCase> {};

// Status 2 tells a wrong command line from an import that was refused for its content, which ends
// with 1. The setup is made directly, without importing(), because no CSV is needed and not every
// row is an import.
TEST_P(ImportUsageTest, IsRefusedWithStatus2AndChangesNothing) {
    const UsageCase& c = GetParam();
    harness::Setup setup = adminRun::setup(c.arguments);
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err,
              "league-admin: " + c.problem + "; try 'league-admin --help' for more information\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.data, setup.data);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportUsageTest, testing::ValuesIn(usageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
