// league-admin check end to end: one small league per kind of finding, each a table of the
// end-to-end cases' small league changed in one way; the whole report, its count and the exit
// status are compared, and no table is ever written.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"
#include "consoleCase.hpp"

namespace {

namespace fs = std::filesystem;
using adminRun::Changes;
using adminRun::demoTable;

// One run of check and what it must give. The defaults describe the unchanged small league: a case
// that sets only its name, as SmallLeagueReportsNothing does, expects no output and status 0. The
// cases name their fields with designated initializers, which C++ accepts only in the order of
// declaration, so moving a field here means reordering the cases that use it.
struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    Changes data = {};
    // Compared byte for byte, so the findings must stand in the order in which check prints them:
    // ByteOrderMark expects those of Futbolistas.txt before the one of Equipos.txt. Bytes in a
    // message count from 1: in 02-Iron\xffvale the odd byte comes after 3 bytes of id and dash and
    // 4 of Iron, so it is byte 8.
    std::string report = {};  // the whole of standard output
    // Set by hand, not derived from the report: 1 where the report holds an error, 0 where it is
    // empty or holds warnings alone, except that --strict turns warnings into 1 as well.
    int status = 0;
    // A case that adds an option must repeat the subcommand, because its list replaces this one
    // whole, as in StrictCountsWarnings.
    std::vector<std::string> arguments = {"check"};
    // Files to lay in outputfiles/ before the run, by name; the folder must hold the same map
    // afterwards. The names are not uniform: newPlantillas.txt has a prefix that
    // Jugadores_Plantillas.txt lacks.
    harness::Files outputs = {};
    // Seconds by which each output is newer than its data (negative: older).
    int outputsNewerBy = 0;
    // Only NoOutputFolder changes this, to a run without the folder: check then reports an error
    // although the tables themselves give no finding.
    harness::Folder outputfiles = harness::Folder::directory;
};

// GoogleTest finds this through the type's namespace and prints the name when a case fails;
// without it the failure would show the bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds one finding the way check prints it: file Equipos.txt, number 2, severity warning and
// message x give "data/Equipos.txt:2: warning: x" and a line feed. A finding on a whole table or
// folder has no line number, so those cases write their text out. The severity stands between
// colons and blanks, the mark by which countOf tells the two kinds apart.
std::string line(const std::string& file, int number, const char* severity,
                 const std::string& message) {
    return "data/" + file + ":" + std::to_string(number) + ": " + severity + ": " + message + "\n";
}
std::string error(const std::string& file, int number, const std::string& message) {
    return line(file, number, "error", message);
}
std::string warning(const std::string& file, int number, const std::string& message) {
    return line(file, number, "warning", message);
}

// The count on standard error: one line, when the report is not empty.
std::string countOf(const std::string& report) {
    // The numbers come from the expected report, so a case cannot state a count that disagrees
    // with its own findings. For ByteOrderMark, one error and two warnings give "league-admin: 1
    // error and 2 warnings".
    int errors = 0;
    int warnings = 0;
    // The step relies on each line ending in a line feed, as the reports in the table do: one past
    // it is the start of the next line or, after the last, the size of the report, which ends the
    // loop. Without a final line feed, find would give npos, and npos + 1 wraps to 0, the start of
    // the report.
    for (std::size_t at = 0; at < report.size(); at = report.find('\n', at) + 1) {
        std::string one = report.substr(at, report.find('\n', at) - at);
        // The colons and blanks belong to the mark, so the bare word in a message does not count.
        // No line number is needed before it: "outputfiles: error: no folder" counts too.
        errors += one.find(": error: ") != std::string::npos ? 1 : 0;
        warnings += one.find(": warning: ") != std::string::npos ? 1 : 0;
    }
    // With nothing found, check leaves standard error empty instead of printing two zeros.
    if (errors + warnings == 0) {
        return "";
    }
    // Only exactly 1 takes the singular; 0 takes the plural, as in "1 error and 0 warnings".
    return "league-admin: " + std::to_string(errors) + " error" + (errors == 1 ? "" : "s") +
           " and " + std::to_string(warnings) + " warning" + (warnings == 1 ? "" : "s") + "\n";
}

// std::string's own fill constructor repeats a single char, while the cases that cut a message
// repeat longer units: an escape shown as four characters, or one character of four UTF-8 bytes. A
// count of zero gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// The tail of a message that several cases share; each puts the teamId in front. It must stay
// above checkCases: both are built at start-up in the order of their definitions, and the cases
// copy this text.
const std::string noTeam = "names no team; the cronista's listing never shows this footballer";

const CheckCase checkCases[] = {
    // Dov's role, administrador, is 13 bytes and kept as 12: no finding.
    {.name = "SmallLeagueReportsNothing"},
    {.name = "DemoLeagueReportsNothing",
     .data = {{"Usuarios.txt", demoTable("Usuarios.txt")},
              {"Configuracion.txt", demoTable("Configuracion.txt")},
              {"Plantillas.txt", demoTable("Plantillas.txt")},
              {"Jugadores_Plantillas.txt", demoTable("Jugadores_Plantillas.txt")},
              {"Futbolistas.txt", demoTable("Futbolistas.txt")},
              {"Equipos.txt", demoTable("Equipos.txt")}}},
    {.name = "ScoredDemoLeagueReportsNothing",
     .data = {{"Usuarios.txt", demoTable("Usuarios.txt")},
              {"Configuracion.txt", demoTable("Configuracion.txt")},
              {"Plantillas.txt", demoTable("Plantillas.txt")},
              {"Jugadores_Plantillas.txt", demoTable("Jugadores_Plantillas.txt")},
              {"Futbolistas.txt", demoTable("Futbolistas.txt")},
              {"Equipos.txt", demoTable("Equipos.txt")},
              {"Puntos.txt", demoTable("Puntos.txt")},
              {"Jornadas.txt", demoTable("Jornadas.txt")},
              {"Alineaciones.txt", demoTable("Alineaciones.txt")}}},

    // A scored league's tables: their lines as the others', then what their records say. A
    // league scored by hand with its points alone lacks nothing.
    {.name = "ScoredTablesLines",
     .data = {{"Puntos.txt", "01-abc-5\n01-002\n01-003-4\r\n"}, {"Jornadas.txt", "01-001-3-9\n"}},
     .report =
         error("Puntos.txt", 1, "footballerId \"abc\" is not a number; the program reads 0") +
         warning("Puntos.txt", 1,
                 "matchday 1 is not open (matchday 2 is): no close counts "
                 "these points") +
         warning("Puntos.txt", 1,
                 "footballerId 0 names no footballer; a close counts these points for "
                 "nobody") +
         error("Puntos.txt", 2, "too few fields (2 of 3): the program reads no points") +
         error("Puntos.txt", 3,
               "the line ends in a carriage return and a line feed (CRLF); the program "
               "keeps the carriage return in the last field") +
         warning("Puntos.txt", 3,
                 "matchday 1 is not open (matchday 2 is): no close counts "
                 "these points") +
         error("Jornadas.txt", 1, "too many fields: the program ignores \"-9\" after the points"),
     .status = 1},
    {.name = "PointsOfNoFootballerOutsideTheRangeOrRepeated",
     .data = {{"Puntos.txt", "01-009-5\n01-001-41\n01-002-7\n01-002-8\n01-003--21\n"}},
     .report =
         warning("Puntos.txt", 1,
                 "footballerId 9 names no footballer; a close counts these points for nobody") +
         warning("Puntos.txt", 2,
                 "points 41 are outside -20 to 40, the range the cronista enters; a close counts "
                 "them as they are") +
         warning("Puntos.txt", 4,
                 "matchday 1 and footballerId 2 are also on line 3; a close takes the last") +
         warning("Puntos.txt", 5,
                 "points -21 are outside -20 to 40, the range the cronista enters; a close "
                 "counts them as they are")},
    {.name = "PointsOfAMatchdayClosedOrNotOpenYet",
     .data = {{"Puntos.txt", "01-001-4\n02-001-3\n03-002-1\n"},
              {"Jornadas.txt", "01-001-3\n01-002-1\n01-003-0\n"}},
     .report = warning("Puntos.txt", 1,
                       "matchday 1 is not open (matchday 2 is): no close counts these points") +
               warning("Puntos.txt", 3,
                       "matchday 3 is not open yet (matchday 2 is): a close of matchday 2 leaves "
                       "these points")},
    {.name = "ResultsOfMatchdaysNeverClosedOrOfNoRoster",
     .data = {{"Puntos.txt", ""},
              {"Jornadas.txt", "01-001-3\n03-001-2\n00-002-1\n01-009-1\n01-002-4\n01-002-5\n"}},
     .report = warning("Jornadas.txt", 2,
                       "matchday 3 was never closed: no line holds matchday 2, whose close comes "
                       "before it") +
               warning("Jornadas.txt", 3,
                       "matchday 0 was never closed: matchdays count from 1; the standings do not "
                       "show it") +
               warning("Jornadas.txt", 4,
                       "rosterId 9 names no roster; the standings do not show this result") +
               warning("Jornadas.txt", 6,
                       "matchday 1 and rosterId 2 are also on line 5; the standings take the "
                       "last")},
    {.name = "LineUpsOfNoRosterNoFootballerOrAnotherMatchday",
     .data = {{"Puntos.txt", ""},
              {"Alineaciones.txt", "01-001-001\n01-009-001\n01-001-009\n02-001-001\n"}},
     .report = warning("Alineaciones.txt", 2, "rosterId 9 names no roster") +
               warning("Alineaciones.txt", 3,
                       "footballerId 9 names no footballer; he scores nothing for the roster") +
               warning("Alineaciones.txt", 4,
                       "matchday 2 is not open (matchday 1 is): no close scores this line-up")},

    // The bytes of a line.
    {.name = "CrlfLineEnds",
     .data = {{"Usuarios.txt",
               "01-Alba Quill-participante-alba-pw1\r\n02-Bram Okoro-participante-bram-pw2\r\n"
               "05-Nell Voss-participante-nell-pw5\r\n03-Cass Fenn-cronista-cass-pw3\r\n"
               "04-Dov Arlo-administrador-dov-pw4\r\n"}},
     .report = error("Usuarios.txt", 1,
                     "the line ends in a carriage return and a line feed (CRLF), as 4 more lines "
                     "do; the program keeps the carriage return in the last field"),
     .status = 1},
    // Team 1 reads as team 0: its footballers belong to no team.
    {.name = "ByteOrderMark",
     .data = {{"Equipos.txt",
               "\xEF\xBB\xBF"
               "01-Lakeside\n02-Ironvale\n"}},
     .report = warning("Futbolistas.txt", 1, "teamId 1 " + noTeam) +
               warning("Futbolistas.txt", 2, "teamId 1 " + noTeam) +
               error("Equipos.txt", 1,
                     "the file starts with a byte-order mark; the program reads it as part of "
                     "the first field"),
     .status = 1},
    {.name = "LastLineWithoutLineFeed",
     .data = {{"Jugadores_Plantillas.txt", "01-001\n03-002"}},
     .report = error("Jugadores_Plantillas.txt", 2,
                     "the last line has no line feed; the program does not read it"),
     .status = 1},
    {.name = "NulByte",
     .data = {{"Jugadores_Plantillas.txt", std::string("01-001\n03\0-002\n", 15)}},
     .report = error("Jugadores_Plantillas.txt", 2,
                     "holds a NUL byte (byte 3); the program reads the line only up to it") +
               error("Jugadores_Plantillas.txt", 2,
                     "too few fields (1 of 2): the program reads no plantillaId"),
     .status = 1},
    {.name = "BytesThatAreNotUtf8",
     .data = {{"Equipos.txt", "01-Lakeside\n02-Iron\xffvale\n"}},
     .report = warning("Equipos.txt", 2, "holds bytes that are not UTF-8, from \\xff (byte 8)")},
    {.name = "ControlCharacter",
     .data = {{"Plantillas.txt",
               "01-001-Comets-300-10\n02-002-Harbour-200-25\n01-003-Owls\x1b[2J-100-5\n"}},
     .report = warning("Plantillas.txt", 3,
                       "holds the control character \\x1b (byte 12), which the program sends to "
                       "the terminal as it is")},

    // The fields of a line.
    {.name = "TooFewFields",
     .data = {{"Futbolistas.txt", cases::footballers.substr(0, 69) + "04-002-Dev Moss-0\n"}},
     .report = error("Futbolistas.txt", 4, "too few fields (4 of 5): the program reads no value"),
     .status = 1},
    // A '-' inside a name moves every later field up by one.
    {.name = "TooManyFields",
     .data = {{"Futbolistas.txt", cases::footballers.substr(0, 69) + "04-002-Dev-Moss-0-40\n"}},
     .report = error("Futbolistas.txt", 4, "price \"Moss\" is not a number; the program reads 0") +
               error("Futbolistas.txt", 4,
                     "too many fields: the program ignores \"-40\" after the value"),
     .status = 1},
    {.name = "NotANumber",
     .data = {{"Plantillas.txt",
               "01-001-Comets-3OO-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n"}},
     .report = error("Plantillas.txt", 1, "funds \"3OO\" is not a number; the program reads 3"),
     .status = 1},
    {.name = "NumberBeyond32Bits",
     .data = {{"Jugadores_Plantillas.txt", "01-001\n03-4294967297\n"}},
     .report = error("Jugadores_Plantillas.txt", 2,
                     "plantillaId \"4294967297\" is beyond 32 bits; the program reads "
                     "2147483647") +
               warning("Jugadores_Plantillas.txt", 2, "plantillaId 2147483647 names no roster"),
     .status = 1},
    // What writing funds of -200 gives: the program reads 200.
    {.name = "NegativeFundsLoseTheirSign",
     .data = {{"Plantillas.txt",
               "01-001-Comets-300-10\n02-002-Harbour--200-25\n01-003-Owls-100-5\n"}},
     .report = error("Plantillas.txt", 2,
                     "funds \"-200\" loses its minus sign, which only a line's last field "
                     "keeps; the program reads 200"),
     .status = 1},

    // The texts that the program cuts, in bytes; the password is never shown.
    {.name = "UserTextsTheProgramCuts",
     .data = {{"Usuarios.txt",
               cases::users + "06-Roberta Quillfeathers-participantes-robert-secretpass12\n"}},
     .report =
         warning("Usuarios.txt", 6,
                 "name \"Roberta Quillfeathers\" is 21 bytes; the program keeps \"Roberta "
                 "Quillfeather\"") +
         warning("Usuarios.txt", 6,
                 "role \"participantes\" is 13 bytes; the program keeps \"participante\"") +
         warning("Usuarios.txt", 6, "username \"robert\" is 6 bytes; the program keeps \"rober\"") +
         warning("Usuarios.txt", 6, "password is 12 bytes; the program keeps its first 11")},
    {.name = "NamesTheProgramCuts",
     .data = {{"Configuracion.txt", "maximumRostersOfOneParticipant-3\nstartFunds-500\nsquad-11\n"},
              {"Plantillas.txt",
               "01-001-Comets-300-10\n02-002-Harbour-200-25\n"
               "01-003-Owls Of The Northern Marsh Lands-100-5\n"},
              {"Futbolistas.txt",
               "01-001-Ada Stone-50-70\n02-001-Benedicte Hallowaysmythe-120-85\n"
               "03-002-Cal Ruiz-300-60\n04-002-Dev Moss-0-40\n"},
              {"Equipos.txt", "01-Lakeside\n02-Ironvale Athletic Rovers\n"}},
     .report = warning("Configuracion.txt", 1,
                       "name \"maximumRostersOfOneParticipant\" is 30 bytes; the program keeps "
                       "\"maximumRostersOfOneParticipan\"") +
               warning("Plantillas.txt", 3,
                       "name \"Owls Of The Northern Marsh Lands\" is 32 bytes; the program keeps "
                       "\"Owls Of The Northern Marsh Land\"") +
               warning("Futbolistas.txt", 2,
                       "name \"Benedicte Hallowaysmythe\" is 24 bytes; the program keeps "
                       "\"Benedicte Hallowaysmyth\"") +
               warning("Equipos.txt", 2,
                       "name \"Ironvale Athletic Rovers\" is 24 bytes; the program keeps "
                       "\"Ironvale Athletic Rover\"")},

    // Texts too long to show whole: cut at 60 bytes of what the message shows, never inside a
    // character or an escape, and said with their size.
    {.name = "LongTextCutInTheMessage",
     .data = {{"Futbolistas.txt",
               cases::footballers.substr(0, 69) + "04-002-" + std::string(100, 'x') + "-0-40\n"}},
     .report =
         warning("Futbolistas.txt", 4,
                 "name \"" + std::string(60, 'x') + "...\" (100 bytes); the program keeps \"" +
                     std::string(23, 'x') + "\"")},
    {.name = "TextOfSixtyBytesShownWhole",
     .data = {{"Equipos.txt", "01-Lakeside\n02-" + std::string(60, 'y') + "\n"}},
     .report = warning("Equipos.txt", 2,
                       "name \"" + std::string(60, 'y') + "\" is 60 bytes; the program keeps \"" +
                           std::string(23, 'y') + "\"")},
    {.name = "LongNumberCutInTheMessage",
     .data = {{"Plantillas.txt", "01-001-Comets-" + std::string(70, 'z') +
                                     "-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n"}},
     .report = error("Plantillas.txt", 1,
                     "funds \"" + std::string(60, 'z') +
                         "...\" (70 bytes) is not a number; the program reads 0"),
     .status = 1},
    {.name = "LongRestCutInTheMessage",
     .data = {{"Jugadores_Plantillas.txt", "01-001-" + std::string(80, 'k') + "\n03-002\n"}},
     .report = error("Jugadores_Plantillas.txt", 1,
                     "too many fields: the program ignores \"-" + std::string(59, 'k') +
                         "...\" (81 bytes) after the plantillaId"),
     .status = 1},
    {.name = "EscapesCutWhole",
     .data = {{"Equipos.txt", "01-Lakeside\n02-" + std::string(30, '\x01') + "\n"}},
     .report =
         warning("Equipos.txt", 2,
                 "holds the control character \\x01 (byte 4), which the program sends to "
                 "the terminal as it is") +
         warning("Equipos.txt", 2,
                 "name \"" + repeated("\\x01", 15) + "...\" (30 bytes); the program keeps \"" +
                     repeated("\\x01", 15) + "...\" (23 bytes)")},
    {.name = "CharactersCutWhole",
     .data = {{"Equipos.txt", "01-Lakeside\n02-a" + repeated("\xf0\x9f\x98\x80", 16) + "\n"}},
     .report = warning("Equipos.txt", 2,
                       "name \"a" + repeated("\xf0\x9f\x98\x80", 14) +
                           "...\" (65 bytes); the program keeps \"a" +
                           repeated("\xf0\x9f\x98\x80", 5) + "\"")},

    // What the records say of one another.
    {.name = "RostersOfNoParticipant",
     .data = {{"Plantillas.txt",
               "01-001-Comets-300-10\n09-002-Harbour-200-25\n04-003-Owls-100-5\n"}},
     .report = warning("Plantillas.txt", 2, "userId 9 names no user; nobody owns this roster") +
               warning("Plantillas.txt", 3,
                       "userId 4 names \"dov\" (data/Usuarios.txt line 5), who is no "
                       "participant; nobody can use this roster")},
    {.name = "LinksToNothing",
     .data = {{"Jugadores_Plantillas.txt", "01-001\n09-002\n03-007\n"}},
     .report = warning("Jugadores_Plantillas.txt", 2,
                       "playerId 9 names no footballer; no roster shows this line") +
               warning("Jugadores_Plantillas.txt", 3, "plantillaId 7 names no roster")},
    {.name = "FootballerOfNoTeam",
     .data = {{"Futbolistas.txt", cases::footballers.substr(0, 69) + "04-007-Dev Moss-0-40\n"}},
     .report = warning("Futbolistas.txt", 4, "teamId 7 " + noTeam)},
    {.name = "OneUsernameTwice",
     .data = {{"Usuarios.txt", cases::users + "06-Alba Twin-participante-alba-pw1\n"
                                              "07-Alba Other-cronista-alba-pw7\n"}},
     .report = error("Usuarios.txt", 6,
                     "username \"alba\" is also on line 1, with the same password; the program "
                     "signs in the user of line 1, so this one can never sign in") +
               warning("Usuarios.txt", 7,
                       "username \"alba\" is also on line 1; the password typed decides which of "
                       "the two signs in"),
     .status = 1},
    {.name = "RepeatedIds",
     .data = {{"Usuarios.txt",
               "01-Alba Quill-participante-alba-pw1\n02-Bram Okoro-participante-bram-pw2\n"
               "02-Nell Voss-participante-nell-pw5\n03-Cass Fenn-cronista-cass-pw3\n"
               "04-Dov Arlo-administrador-dov-pw4\n"},
              {"Plantillas.txt",
               "01-001-Comets-300-10\n02-002-Harbour-200-25\n01-001-Owls-100-5\n"},
              {"Futbolistas.txt", cases::footballers.substr(0, 69) + "03-002-Dev Moss-0-40\n"},
              {"Equipos.txt", "01-Lakeside\n02-Ironvale\n02-Ironvale Reserves\n"}},
     .report =
         warning("Usuarios.txt", 3, "id 2 is also on line 2; both users own the same rosters") +
         warning("Plantillas.txt", 3,
                 "id 1 is also on line 1; where the program looks a roster up by its id, "
                 "it takes the last of them") +
         warning("Futbolistas.txt", 4,
                 "id 3 is also on line 3; where the program looks a footballer up by its "
                 "id, it takes the last of them") +
         warning("Equipos.txt", 3,
                 "id 2 is also on line 2; the cronista's listing shows the same footballers "
                 "under both teams")},
    {.name = "RolesOfNoConsole",
     .data = {{"Usuarios.txt",
               "01-Alba Quill-participante-alba-pw1\n02-Bram Okoro-participante-bram-pw2\n"
               "05-Nell Voss-participante-nell-pw5\n03-Cass Fenn-Cronista-cass-pw3\n"
               "04-Dov Arlo-administrador-dov-pw4\n"}},
     .report = warning("Usuarios.txt", 4,
                       "role \"Cronista\" is none of participante, cronista and administrador; "
                       "the user signs in to no console")},
    {.name = "ConfigurationOfTwoEntries",
     .data = {{"Configuracion.txt", "maxRosters-3\nstartFunds-500\n"}},
     .report = "data/Configuracion.txt: error: the configuration has 2 entries; the program reads "
               "3, and takes each missing one as 0\n",
     .status = 1},
    {.name = "ConfigurationOfFourEntries",
     .data = {{"Configuracion.txt", cases::config + "extra-1\n"}},
     .report = warning("Configuracion.txt", 4,
                       "the program reads only the first 3 entries; this one has no effect")},

    // Tables that cannot be read.
    {.name = "MissingTable",
     .data = {{"Jugadores_Plantillas.txt", std::nullopt}},
     .report = "data/Jugadores_Plantillas.txt: error: cannot read: No such file or directory; "
               "the program goes on with an empty table\n",
     .status = 1},

    // Work that the tables do not hold yet.
    {.name = "OutputNewerThanItsDataAndOther",
     .report = "outputfiles/newPlantillas.txt: warning: newer than data/Plantillas.txt and "
               "different from it: the work of a visit, which the next visit (reading "
               "data/Plantillas.txt) will not see\n",
     .outputs = {{"newPlantillas.txt",
                  "01-001-Comets-250-10\n02-002-Harbour-200-25\n01-003-Owls-100-5\n"}},
     .outputsNewerBy = 60},
    {.name = "OutputNewerButTheSameTable",
     .outputs = {{"newFutbolistas.txt", cases::footballers},
                 {"Jugadores_Plantillas.txt", "1-1\n3-2\n"}},
     .outputsNewerBy = 60},
    {.name = "NoOutputFolder",
     .report = "outputfiles: error: no folder; league does not make it, and cannot save what a "
               "visit changes\n",
     .status = 1,
     .outputfiles = harness::Folder::missing},
    {.name = "OutputOlderThanItsData",
     .outputs = {{"newPlantillas.txt", "01-001-Comets-250-10\n"}},
     .outputsNewerBy = -60},

    {.name = "StrictCountsWarnings",
     .data = {{"Equipos.txt", "01-Lakeside\n02-Iron\xffvale\n"}},
     .report = warning("Equipos.txt", 2, "holds bytes that are not UTF-8, from \\xff (byte 8)"),
     .status = 1,
     .arguments = {"check", "--strict"}},
};

// The data files a second in the past, each output `by` seconds from them.
void setTimes(const std::string& workDir, int by) {
    // The harness writes the files moments before the run, so their own times would say nothing
    // dependable about which is newer; both folders get times reckoned from one reading of the
    // clock.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Each pair holds the access time and the modification time. The data files go 120 seconds
    // back, which leaves room for an output that is newer and yet not in the future: by = 60 makes
    // it 60 seconds old, by = -60 makes it 180. The nanoseconds are 0 in both, so by = 0 gives
    // exactly equal times, which count as not newer.
    timespec data[2] = {{now.tv_sec - 120, 0}, {now.tv_sec - 120, 0}};
    timespec output[2] = {{now.tv_sec - 120 + by, 0}, {now.tv_sec - 120 + by, 0}};
    // This form throws when the folder is not there, so data/ must exist in each case, even one
    // that leaves a table out.
    for (const auto& entry : fs::directory_iterator(fs::path(workDir) / "data")) {
        utimensat(AT_FDCWD, entry.path().c_str(), data, 0);
    }
    // With an error code to fill, a missing folder gives an empty range instead of an exception.
    // NoOutputFolder needs this, since it runs without outputfiles/. The code itself is not looked
    // at.
    std::error_code none;
    for (const auto& entry : fs::directory_iterator(fs::path(workDir) / "outputfiles", none)) {
        utimensat(AT_FDCWD, entry.path().c_str(), output, 0);
    }
}

// Adds nothing to TestWithParam: it names the suite and fixes the type that GetParam() returns.
class CheckTest : public testing::TestWithParam<CheckCase> {};

// Lays the case's league in a scratch folder, runs check on it once and compares five things:
// standard output, standard error, the exit status and the contents of the two folders. The
// comparisons are EXPECTs, which do not end the test, so one run shows each of its differences.
TEST_P(CheckTest, Report) {
    const CheckCase& c = GetParam();
    harness::Setup setup = adminRun::setup(c.arguments, c.data);
    setup.outputs = c.outputs;
    setup.outputfiles = c.outputfiles;
    int by = c.outputsNewerBy;
    // The times are set here because the scratch folder's path is known only once the harness
    // calls this. The files must be in place by then: setTimes changes the entries that it finds
    // and creates none. The number is captured by value, so the stored function holds no reference
    // to the case.
    setup.prepare = [by](const std::string& workDir) { setTimes(workDir, by); };
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, c.report);
    // Compared in each case, since text on standard error does not mean failure here: a run with
    // warnings alone prints its count and still ends with 0.
    EXPECT_EQ(result.err, countOf(c.report));
    EXPECT_EQ(result.exitStatus, c.status);
    // Whole maps are compared, so a table changed, added or removed shows. In MissingTable this
    // also checks that the absent table is not created.
    EXPECT_EQ(result.data, setup.data) << "check wrote a table";
    // Where a case sets no outputs the expected map is empty, so a single file left in
    // outputfiles/ fails the test.
    EXPECT_EQ(result.outputs, c.outputs) << "check wrote an output";
}

// The last argument names each test after its case instead of its index, as in
// Cases/CheckTest.Report/MissingTable, so that --gtest_filter can pick one and the names survive a
// case put in between.
INSTANTIATE_TEST_SUITE_P(Cases, CheckTest, testing::ValuesIn(checkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A table that is no regular file is unreadable to the program, as a missing one is; a FIFO
// with no writer behind it does not hold the check up. So is a regular file whose reads fail
// (/proc/self/mem at its start): the loader and the walk of its lines both fail, and the report
// says so once.
struct NotAFile {
    const char* name;
    // A plain function pointer, to which the lambdas below convert because they capture nothing.
    // It expects no entry at the path yet: mkfifo and the making of a link both fail on a name
    // that is taken.
    void (*make)(const fs::path& path);
    // The system's text for the errno that stops the read: EISDIR for the folder, ESPIPE for a
    // seek on the FIFO, EIO for the failing reads.
    const char* reason;
};

void PrintTo(const NotAFile& c, std::ostream* os) {
    *os << c.name;
}

// /proc/self stands for the process that opens it, so the link leads league-admin to its own
// memory, not the test's. Nothing is mapped at address 0, so the first read there fails with EIO
// although the open succeeds: the row covers an error that comes only after the file is open.
const NotAFile notFiles[] = {
    {"Folder", [](const fs::path& path) { fs::create_directory(path); }, "Is a directory"},
    {"Fifo", [](const fs::path& path) { mkfifo(path.c_str(), 0600); }, "Illegal seek"},
    {"FileWhoseReadsFail", [](const fs::path& path) { fs::create_symlink("/proc/self/mem", path); },
     "Input/output error"},
};

class CheckNotAFileTest : public testing::TestWithParam<NotAFile> {};

TEST_P(CheckNotAFileTest, IsATableThatCannotBeRead) {
    // nullopt keeps the name free, so that prepare can put the odd entry there. The other tables
    // stay the small league's and give no finding of their own.
    harness::Setup setup = adminRun::setup({"check"}, {{"Jugadores_Plantillas.txt", std::nullopt}});
    // Opening a FIFO for reading waits for a writer unless the open is non-blocking. The limit
    // turns such a wait into a timedOut result, which the first check below reports, instead of a
    // test that hangs.
    setup.timeoutSeconds = 5;
    auto make = GetParam().make;
    setup.prepare = [make](const std::string& workDir) {
        make(fs::path(workDir) / "data/Jugadores_Plantillas.txt");
    };
    harness::Result result = harness::run(setup);
    EXPECT_FALSE(result.timedOut);
    // The whole output is compared, so a second message about the same table fails the test. No
    // line number follows the file's name, because the finding concerns the table as a whole.
    EXPECT_EQ(result.out, std::string("data/Jugadores_Plantillas.txt: error: cannot read: ") +
                              GetParam().reason + "; the program goes on with an empty table\n");
    // The program can go on with an empty table, yet check counts the finding as an error, as it
    // does for a table that is missing.
    EXPECT_EQ(result.exitStatus, 1);
}

// The tests are told apart by kind, as in Kinds/CheckNotAFileTest.IsATableThatCannotBeRead/Fifo; a
// new row in notFiles becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Kinds, CheckNotAFileTest, testing::ValuesIn(notFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
