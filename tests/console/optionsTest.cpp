// The command line end to end: help and version, the league folder, and the command lines
// that are refused before anything is shown or loaded.
#include <gtest/gtest.h>

#include "consoleCase.hpp"

namespace {

using namespace cases;

std::string usageError(const std::string& problem) {
    return "league: " + problem + "; try 'league --help' for more information\n";
}

// Without data/, a table that were loaded would be named on standard error; the keystrokes would
// sign Alba in.
Case refused(const char* name, std::vector<std::string> arguments, const std::string& problem) {
    return {.name = name,
            .input = alba("6\n"),
            .err = usageError(problem),
            .status = 2,
            .hasData = false,
            .arguments = std::move(arguments)};
}

// Each case: the transcript, standard error, the status and the files of one command line.
class CommandLineTest : public testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, EndsAsExpected) {
    expectCase(GetParam());
}

// One line on standard error and nothing else.
INSTANTIATE_TEST_SUITE_P(
    Refused, CommandLineTest,
    testing::Values(
        refused("UnknownLongOption", {"--bogus"}, "unrecognized option '--bogus'"),
        refused("UnknownShortOption", {"-x"}, "unrecognized option '-x'"),
        refused("ShortHelpIsNotAnOption", {"-h"}, "unrecognized option '-h'"),
        refused("UnknownInsideACluster", {"-xC", "league"}, "unrecognized option '-x'"),
        refused("ArgumentToAnOptionWithout", {"--help=yes"}, "no argument allowed to '--help=yes'"),
        refused("ShortOptionWithoutItsArgument", {"-C"}, "missing argument to '-C'"),
        refused("LongOptionWithoutItsArgument", {"--directory"},
                "missing argument to '--directory'"),
        refused("StrayArgument", {"foo"}, "unexpected argument 'foo'"),
        refused("StrayArgumentAfterVersion", {"--version", "foo"}, "unexpected argument 'foo'"),
        refused("StrayArgumentAfterTheEndOfOptions", {"--", "-C"}, "unexpected argument '-C'")),
    CaseName());

// Started beside the league folder: -C (or --directory) makes data/ and outputfiles/ those of
// the folder it names, relative to where the program started.
Case cronistaIn(const char* name, const char* startIn, std::vector<std::string> arguments) {
    return {.name = name,
            .input = cass("1\n6\n"),
            .out = cronistaVisit("TEAMS:\nID:1 Team name:Lakeside\n\tPlayers:\n"
                                 "\tName:Ada Stone Value:70\n\tName:Ben Hale Value:85\n"
                                 "ID:2 Team name:Ironvale\n\tPlayers:\n"
                                 "\tName:Cal Ruiz Value:60\n\tName:Dev Moss Value:40\n" +
                                 cronistaMenu),
            .outputs = {{"newFutbolistas.txt", footballers}},
            .arguments = std::move(arguments),
            .startIn = startIn};
}

// A folder that cannot be used ends the run before the screen is touched.
Case unusableFolder(const char* name, std::vector<std::string> arguments,
                    const std::string& message) {
    return {.name = name,
            .input = cass("6\n"),
            .err = "league: cannot use the league folder " + message + "\n",
            .status = 1,
            .arguments = std::move(arguments)};
}

INSTANTIATE_TEST_SUITE_P(
    LeagueFolder, CommandLineTest,
    testing::Values(cronistaIn("ShortOptionFromTheParent", "..", {"-C", "league"}),
                    cronistaIn("AttachedShortOptionFromTheParent", "..", {"-Cleague"}),
                    cronistaIn("LongOptionFromTheParent", "..", {"--directory=league"}),
                    cronistaIn("LongOptionWithSeparateArgument", "..", {"--directory", "league"}),
                    cronistaIn("FromASiblingFolder", "../elsewhere", {"-C", "../league"}),
                    cronistaIn("TheWorkingDirectoryNamedItself", "", {"-C", "."}),
                    unusableFolder("MissingFolder", {"-C", "nowhere"},
                                   "nowhere: No such file or directory"),
                    unusableFolder("RegularFile", {"--directory=data/Usuarios.txt"},
                                   "data/Usuarios.txt: Not a directory"),
                    unusableFolder("EmptyName", {"--directory="}, ": No such file or directory")),
    CaseName());

harness::Result runWith(std::vector<std::string> arguments) {
    harness::Setup setup;
    setup.hasData = false;
    setup.input = alba("6\n");
    setup.arguments = std::move(arguments);
    return harness::run(setup);
}

TEST(InformationOptionTest, HelpListsTheOptionsOnStandardOutput) {
    harness::Result result = runWith({"--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out.starts_with("Usage: league [OPTION]...\n")) << result.out;
    for (const char* option :
         {"\n  -C, --directory=DIR  ", "\n      --help  ", "\n      --version  "}) {
        EXPECT_NE(result.out.find(option), std::string::npos) << option << " in\n" << result.out;
    }
    EXPECT_EQ(result.out.find(harness::clearMarker), std::string::npos);
    EXPECT_TRUE(result.outputs.empty());
}

TEST(InformationOptionTest, VersionIsTheBuildsOwn) {
    for (const char* spelling : {"--version", "--vers"}) {
        harness::Result result = runWith({spelling});
        EXPECT_EQ(result.exitStatus, 0) << spelling;
        EXPECT_EQ(result.err, "") << spelling;
        EXPECT_EQ(result.out, "league " LEAGUE_VERSION "\n") << spelling;
    }
}

// Help first: a command line that asks for both gets the help alone.
TEST(InformationOptionTest, HelpBeforeVersion) {
    harness::Result result = runWith({"--version", "--help"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_TRUE(result.out.starts_with("Usage: league")) << result.out;
    EXPECT_EQ(result.out.find("league " LEAGUE_VERSION), std::string::npos) << result.out;
}

TEST(InformationOptionTest, TextThatCannotBeWrittenFailsTheRun) {
    for (const char* option : {"--help", "--version"}) {
        harness::Setup setup;
        setup.hasData = false;
        setup.wrapper = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
        setup.arguments = {option};
        harness::Result result = harness::run(setup);
        EXPECT_EQ(result.exitStatus, 1) << option;
        EXPECT_EQ(result.err, "league: cannot write standard output: No space left on device\n")
            << option;
    }
}

}  // namespace
