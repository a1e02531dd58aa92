// league-admin init DIR end to end: init makes DIR, enters it and works inside it, as -C does;
// a write that fails midway takes back what it made inside DIR and DIR itself when it made it,
// and leaves a DIR that was there before as it found it.
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "adminRun.hpp"

namespace {

struct FolderCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* existing;  // a folder made before the run, or null
    bool diskFull;         // the league's tables cannot be written past 10 bytes
    std::string err;
    std::string left;  // what the working directory holds afterwards, `ls -A -R` of it
};

class InitFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(InitFolderTest, MakesEntersAndTakesBack) {
    const FolderCase& c = GetParam();
    harness::Setup setup = adminRun::setup(c.arguments);
    setup.hasData = false;
    setup.data.clear();
    setup.outputfiles = harness::Folder::missing;
    if (c.existing != nullptr) {
        std::string existing = c.existing;
        setup.prepare = [existing](const std::string& workDir) {
            ASSERT_EQ(mkdir((workDir + "/" + existing).c_str(), 0777), 0);
        };
    }
    // What stands in the working directory once the program has ended, listed by the shell
    // that ran it.
    setup.wrapper = {"sh", "-c", "\"$0\" \"$@\"; status=$?; ls -A -R; exit $status"};
    if (c.diskFull) {
        setup.wrapper.insert(setup.wrapper.end(), {FAULT_LAUNCHER, "--fsize", "10", "--"});
    }
    harness::Result result = harness::run(setup);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exitStatus, c.diskFull ? 1 : 0);
    std::string out = result.out;
    EXPECT_EQ(out.substr(out.find(".:\n")), c.left);
}

const std::string tables =
    "Alineaciones.txt\nConfiguracion.txt\nEquipos.txt\nFutbolistas.txt\nJornadas.txt\n"
    "Jugadores_Plantillas.txt\nPlantillas.txt\nPuntos.txt\nUsuarios.txt\n";

// A new league is a season league: its folder's entries and the season's, as ls lists them.
std::string season(const std::string& league) {
    return ".season\ndata\noutputfiles\n\n" + league + "/.season:\nlocks\nsettings\n\n" + league +
           "/.season/locks:\ncarry.lock\n";
}

const FolderCase folderCases[] = {
    {"MadeAndFilled",
     {"init", "fresh"},
     nullptr,
     false,
     "",
     ".:\nfresh\n\n./fresh:\n" + season("./fresh") + "\n./fresh/data:\n" + tables +
         "\n./fresh/outputfiles:\n"},
    {"InsideTheDirectoryOption",
     {"-C", "outer", "init", "inner/"},
     "outer",
     false,
     "",
     ".:\nouter\n\n./outer:\ninner\n\n./outer/inner:\n" + season("./outer/inner") +
         "\n./outer/inner/data:\n" + tables + "\n./outer/inner/outputfiles:\n"},
    {"AFailedWriteTakesBackTheFolderItMade",
     {"init", "fresh"},
     nullptr,
     true,
     "league-admin: cannot write fresh/data/Configuracion.txt: File too large; nothing was "
     "made\n",
     ".:\n"},
    {"AFailedWriteLeavesAFolderThatWasThere",
     {"init", "kept/"},
     "kept",
     true,
     "league-admin: cannot write kept/data/Configuracion.txt: File too large; nothing was made\n",
     ".:\nkept\n\n./kept:\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, InitFolderTest, testing::ValuesIn(folderCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
