// The small league and screens of the end-to-end cases, and the one check every case goes
// through.
#include "consoleCase.hpp"

#include <gtest/gtest.h>

namespace cases {

const char* const users =
    "01-Alba Quill-participante-alba-pw1\n"
    "02-Bram Okoro-participante-bram-pw2\n"
    "05-Nell Voss-participante-nell-pw5\n"
    "03-Cass Fenn-cronista-cass-pw3\n"
    "04-Dov Arlo-administrador-dov-pw4\n";
const char* const config = "maxRosters-3\nstartFunds-500\nsquadSize-11\n";
const char* const rosters =
    "01-001-Comets-300-10\n"
    "02-002-Harbour-200-25\n"
    "01-003-Owls-100-5\n";
const char* const links = "01-001\n03-002\n";
const char* const footballers =
    "01-001-Ada Stone-50-70\n"
    "02-001-Ben Hale-120-85\n"
    "03-002-Cal Ruiz-300-60\n"
    "04-002-Dev Moss-0-40\n";
const char* const teams = "01-Lakeside\n02-Ironvale\n";

std::string signIn(const std::string& username, const std::string& password) {
    return username + "\n" + password + "\n";
}

const char* const signInPrompts = "[clear]\nUsername:\n\nPassword:";
const char* const refused = "Invalid username or password\n";
const char* const participantMenu =
    "*****Participant Menu*****\n"
    "Select an option\n"
    "<1>Create roster\n"
    "<2>Configure roster\n"
    "<3>List rosters\n"
    "<4>Delete roster\n"
    "<5>Show ranking\n"
    "<6>Exit\n";
const char* const rosterMenu =
    "*****Participant Menu*****\n"
    "Select an option\n"
    "<1>List players on roster\n"
    "<2>List available players\n"
    "<3>Add player to roster\n"
    "<4>Delete player from roster\n"
    "<5>Back\n";
const char* const cronistaMenu =
    "*****Cronista Menu*****\n"
    "Select an option\n"
    "<1>List Teams\n"
    "<2>Evaluate Teams\n"
    "<6>Exit\n";
const char* const albaIndexes =
    "Index:0\tRoster name:Comets\n"
    "Index:2\tRoster name:Owls\n"
    "Input roster index\n";
const char* const enterRosterMenu =
    "Going to cofig menu\n"
    "[clear]\n"
    "*****Participant Menu*****\n"
    "Select an option\n"
    "<1>List players on roster\n"
    "<2>List available players\n"
    "<3>Add player to roster\n"
    "<4>Delete player from roster\n"
    "<5>Back\n";

std::string welcome(const std::string& name) {
    return "Welcome " + name + "\n";
}

namespace {

harness::Files leagueWith(const Case& c) {
    harness::Files files = {{"Usuarios.txt", users},          {"Configuracion.txt", config},
                            {"Plantillas.txt", rosters},      {"Jugadores_Plantillas.txt", links},
                            {"Futbolistas.txt", footballers}, {"Equipos.txt", teams}};
    for (const auto& [name, text] : c.data) {
        if (text) {
            files[name] = *text;
        } else {
            files.erase(name);
        }
    }
    return files;
}

const char* folderName(harness::Folder folder) {
    switch (folder) {
        case harness::Folder::directory:
            return "directory";
        case harness::Folder::missing:
            return "missing";
        case harness::Folder::regularFile:
            return "regular file";
    }
    return "?";
}

}  // namespace

void expectCase(const Case& c) {
    harness::Setup setup;
    setup.data = leagueWith(c);
    setup.hasData = c.hasData;
    setup.outputfiles = c.outputfiles;
    setup.outputsFileText = "not a folder\n";
    setup.input = c.input;
    harness::Result result = harness::run(setup);

    EXPECT_FALSE(result.timedOut) << "league was still running after " << setup.timeoutSeconds
                                  << " s";
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.exitStatus, c.status);
    // The program never makes or replaces outputfiles/ itself.
    EXPECT_STREQ(folderName(result.outputfiles), folderName(c.outputfiles));
    EXPECT_EQ(result.outputs, c.outputs);
    // The inputs are never rewritten.
    EXPECT_EQ(result.data, c.hasData ? setup.data : harness::Files{});
}

}  // namespace cases
