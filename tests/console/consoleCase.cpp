// The small league and screens of the end-to-end cases, and the one check every case goes
// through.
#include "consoleCase.hpp"

#include <gtest/gtest.h>

namespace cases {

std::string tooDear(int price, int funds) {
    return "Not enough money. Player costs " + std::to_string(price) +
           ", your available funds for this roster are " + std::to_string(funds);
}
std::string welcome(const std::string& name) {
    return "Welcome " + name + "\n";
}
std::string cannotRead(const std::string& table) {
    return "league: cannot read data/" + table + ": No such file or directory\n";
}
std::string noLeague(const std::string& lacks, const std::string& folder,
                     const std::string& program) {
    return program + ": " + folder + " is no league: it has " + lacks + "; run " + program +
           " in a league folder, name one with -C DIR, or make one with league-admin init\n";
}
std::string noUsers(const std::string& folder) {
    return "league: " + folder +
           " has no users yet: data/Usuarios.txt is empty; add one with league-admin user add\n";
}
std::string cannotWrite(const std::string& table) {
    return "league: cannot write outputfiles/" + table + ": No such file or directory\n";
}

std::string signIn(const std::string& username, const std::string& password) {
    return username + "\n" + password + "\n";
}
std::string alba(const std::string& keys) {
    return signIn("alba", "pw1") + keys;
}
std::string bram(const std::string& keys) {
    return signIn("bram", "pw2") + keys;
}
std::string nell(const std::string& keys) {
    return signIn("nell", "pw5") + keys;
}
std::string cass(const std::string& keys) {
    return signIn("cass", "pw3") + keys;
}
// configure(0, "5\n6\n") types alba, pw1, 2, 0, 5, 6, a line each. The index counts through the
// whole roster table, so Owls is 2 although it is Alba's second roster. `keys` must leave both
// menus itself, or the input ends inside one.
std::string configure(int index, const std::string& keys) {
    return alba("2\n" + std::to_string(index) + "\n" + keys);
}

std::string participantVisit(const std::string& name, const std::string& afterMenu) {
    return signInPrompts + welcome(name) + participantMenu + afterMenu;
}
// The index list is fixed text, so this fits just while Alba's rosters are Comets at 0 and Owls at
// 2.
std::string albaInRoster(const std::string& afterMenu) {
    return participantVisit("Alba Quill", albaIndexes + enterRosterMenu + afterMenu);
}
std::string cronistaVisit(const std::string& afterMenu) {
    return signInPrompts + harness::clearMarker + welcome("Cass Fenn") + cronistaMenu + afterMenu;
}

namespace {

// Starts from the six standard tables and lays the case's changes over them; a name outside the
// six, such as Puntos.txt, is added as a further file.
harness::Files leagueWith(const Case& c) {
    harness::Files files = {{"Usuarios.txt", users},          {"Configuracion.txt", config},
                            {"Plantillas.txt", rosters},      {"Jugadores_Plantillas.txt", links},
                            {"Futbolistas.txt", footballers}, {"Equipos.txt", teams}};
    for (const auto& [name, text] : c.data) {
        // Tests whether there is a text, not whether it is empty: "" gives a file of no bytes,
        // which the program treats differently from a missing one.
        if (text) {
            files[name] = *text;
        } else {
            files.erase(name);
        }
    }
    return files;
}

// Words make a mismatch readable. They are C strings, so expectCase compares them with
// EXPECT_STREQ; EXPECT_EQ would compare the pointers.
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

// The checks are all EXPECT, not ASSERT, so one run reports each part that differs instead of
// stopping at the first.
void expectCase(const Case& c) {
    harness::Setup setup;
    setup.data = leagueWith(c);
    setup.hasData = c.hasData;
    setup.outputfiles = c.outputfiles;
    setup.outputs = c.outputsBefore;
    setup.outputsFileText = "not a folder\n";
    setup.input = c.input;
    setup.arguments = c.arguments;
    setup.startIn = c.startIn;
    harness::Result result = harness::run(setup);

    EXPECT_FALSE(result.timedOut) << "league was still running after " << setup.timeoutSeconds
                                  << " s";
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.out, c.out);
    std::string err = c.err;
    // The folder's path is known only after the run, so the mark is swapped in a copy of the
    // expected text. Just the first mark is replaced, which is enough for one noLeague or noUsers
    // message.
    if (std::size_t mark = err.find(folderMark); mark != std::string::npos) {
        err.replace(mark, folderMark.size(), result.folder);
    }
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(result.exitStatus, c.status);
    // The program never makes or replaces outputfiles/ itself.
    EXPECT_STREQ(folderName(result.outputfiles), folderName(c.outputfiles));
    // The whole set is compared, so an unexpected extra file fails the case as a missing one does.
    EXPECT_EQ(result.outputs, c.outputs);
    // The inputs are never rewritten.
    EXPECT_EQ(result.data, c.hasData ? setup.data : harness::Files{});
}

}  // namespace cases
