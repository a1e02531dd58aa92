// The harness itself, driven through a shell wrapper in place of league, so that a fault in the
// harness is not mistaken for one in the program.
#include "harness.hpp"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

// The league's path still follows the script as $0, but the league itself does not run unless the
// script calls it.
harness::Setup shell(const std::string& script) {
    harness::Setup setup;
    setup.wrapper = {"/bin/sh", "-c", script};
    return setup;
}

TEST(HarnessTest, FeedsInputAndSeparatesBothStreams) {
    harness::Setup setup = shell("clear; cat; echo oops >&2; exit 3");
    setup.input = "6\nno line end";
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, std::string(harness::clearMarker) + "6\nno line end");
    EXPECT_EQ(result.err, "oops\n");
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.signal, 0);
    EXPECT_FALSE(result.timedOut);
}

TEST(HarnessTest, ProgramPathComesLastAfterTheWrapper) {
    harness::Result result = harness::run(shell("echo \"$0\""));
    EXPECT_EQ(result.out, harness::leagueBinary() + "\n");
}

TEST(HarnessTest, RunsInWorkDirAndCollectsOutputs) {
    harness::Setup setup = shell("ls data; cat data/Equipos.txt; printf x > outputfiles/new.txt");
    setup.data = {{"Equipos.txt", "01-Lakeside\n"}, {"Usuarios.txt", ""}};
    setup.outputs = {{"old.txt", "kept\n"}};
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, "Equipos.txt\nUsuarios.txt\n01-Lakeside\n");
    EXPECT_EQ(result.outputfiles, harness::Folder::directory);
    // old.txt comes from the Setup and new.txt from the script, so the result holds the whole
    // folder and not just what the run added.
    EXPECT_EQ(result.outputs, (harness::Files{{"new.txt", "x"}, {"old.txt", "kept\n"}}));
    EXPECT_EQ(result.output("new.txt"), "x");
    EXPECT_EQ(result.output("none.txt"), std::nullopt);
    EXPECT_EQ(result.data, setup.data);
}

TEST(HarnessTest, FoldersCanBeLeftOutOrMadeFiles) {
    harness::Setup setup = shell("test -e data || echo no data; cat outputfiles");
    setup.hasData = false;
    setup.outputfiles = harness::Folder::regularFile;
    setup.outputsFileText = "plain\n";
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, "no data\nplain\n");
    EXPECT_EQ(result.outputfiles, harness::Folder::regularFile);
    // A regular file at outputfiles/ is reported by its kind alone; its text does not reach
    // `outputs`.
    EXPECT_TRUE(result.outputs.empty());

    setup = shell("test -e outputfiles || echo none");
    setup.outputfiles = harness::Folder::missing;
    result = harness::run(setup);
    EXPECT_EQ(result.out, "none\n");
    EXPECT_EQ(result.outputfiles, harness::Folder::missing);
}

TEST(HarnessTest, SetsExtraEnvironmentAndRunsPrepare) {
    harness::Setup setup = shell("echo \"$PROBE\"; cat data/made.txt");
    setup.environment = {"PROBE=7"};
    // data/ already exists when this is called, even with no files listed for it. ASSERT_NE needs
    // a function returning void, which this lambda is.
    setup.prepare = [](const std::string& workDir) {
        FILE* file = std::fopen((workDir + "/data/made.txt").c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("made\n", file);
        std::fclose(file);
    };
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.out, "7\nmade\n");
}

TEST(HarnessTest, PassesArgumentsAndStartsWhereTold) {
    // printf repeats its format for each argument, giving "-C|league|two words|", and pwd
    // continues on that same line. Cutting at the first '/' therefore leaves the arguments alone,
    // with "two words" still one of them.
    harness::Setup setup = shell("printf '%s|' \"$@\"; pwd; ls");
    setup.arguments = {"-C", std::string(harness::leagueFolder), "two words"};
    setup.startIn = "..";
    harness::Result result = harness::run(setup);
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    std::string first = result.out.substr(0, result.out.find('\n') + 1);
    EXPECT_EQ(first.substr(0, first.find('/')), "-C|league|two words|");
    // From ".." the program starts in the scratch directory itself, whose three entries ls prints
    // in this order.
    EXPECT_NE(result.out.find("\nbin\nleague\nstdin\n"), std::string::npos) << result.out;

    setup.arguments = {};
    setup.startIn = "../elsewhere";
    result = harness::run(setup);
    // The folder did not exist before, so it is made empty and ls adds nothing after the path.
    EXPECT_TRUE(result.out.ends_with("/elsewhere\n")) << result.out;
}

TEST(HarnessTest, KillsARunPastItsTimeout) {
    // The background sleep inherits both output pipes. Killing the shell alone would leave them
    // open, while the group kill ends both sleeps and closes them.
    harness::Setup setup = shell("sleep 30 & sleep 30");
    setup.timeoutSeconds = 1;
    harness::Result result = harness::run(setup);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(result.exitStatus, -1);
}

TEST(HarnessTest, ReportsTheEndingSignal) {
    harness::Result result = harness::run(shell("kill -SEGV $$"));
    EXPECT_EQ(result.signal, SIGSEGV);
    // Tells a program that died by its own signal from one the harness killed.
    EXPECT_FALSE(result.timedOut);
}

TEST(HarnessTest, DrainsLargeOutputOnBothStreams) {
    harness::Result result =
        harness::run(shell("head -c 300000 /dev/zero >&2; head -c 300000 /dev/zero"));
    EXPECT_EQ(result.err.size(), 300000U);
    EXPECT_EQ(result.out.size(), 300000U);
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(HarnessTest, ALeagueKeepsItsFolderFromRunToRun) {
    harness::League league(shell(""));
    harness::Result first = league.run(shell("printf kept > outputfiles/x.txt"));
    EXPECT_EQ(first.output("x.txt"), "kept");
    // This Setup lists no files, yet x.txt is still there: a League writes its files once, when
    // constructed.
    harness::Result second = league.run(shell("cat outputfiles/x.txt"));
    EXPECT_EQ(second.out, "kept");
}

// A running program takes keys as they are typed, is found waiting for more, and gets signals.
TEST(HarnessTest, ARunningProgramTakesKeysAndSignals) {
    harness::League league(shell(""));
    // `read` is built into the shell, so the process blocked on standard input is the very one
    // whose pid the harness inspects and signals.
    harness::Running running =
        league.start(shell("trap 'echo ended; exit 7' TERM; read a; echo \"$a\"; read b"));
    running.type("first\n");
    // Without this wait the signal could arrive before the trap is set or before "first" is
    // echoed.
    ASSERT_TRUE(running.waitForInput());
    running.signal(SIGTERM);
    harness::Result result = running.finish();
    EXPECT_EQ(result.out, "first\nended\n");
    // The status comes from the trap's own exit, so the program handled the signal and was not
    // ended by it.
    EXPECT_EQ(result.exitStatus, 7);
}

}  // namespace
