// One end-to-end case as data: a small league with its changes, keystrokes, and the transcript,
// error text, exit status and written files expected; plus the screens and messages that
// expected transcripts are built from.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness.hpp"

namespace cases {

// The small league every case starts from. Alba (id 1) owns Comets (position 0, id 1, funds
// 300) and Owls (position 2, id 3, funds 100); Bram (id 2) owns Harbour, which holds Cal; Nell
// (id 5) owns nothing; Cass is the cronista, Dov the administrador.
inline const std::string users =
    "01-Alba Quill-participante-alba-pw1\n"
    "02-Bram Okoro-participante-bram-pw2\n"
    "05-Nell Voss-participante-nell-pw5\n"
    "03-Cass Fenn-cronista-cass-pw3\n"
    "04-Dov Arlo-administrador-dov-pw4\n";
inline const std::string config = "maxRosters-3\nstartFunds-500\nsquadSize-11\n";
inline const std::string rosters =
    "01-001-Comets-300-10\n"
    "02-002-Harbour-200-25\n"
    "01-003-Owls-100-5\n";
inline const std::string links = "01-001\n03-002\n";
inline const std::string footballers =
    "01-001-Ada Stone-50-70\n"
    "02-001-Ben Hale-120-85\n"
    "03-002-Cal Ruiz-300-60\n"
    "04-002-Dev Moss-0-40\n";
inline const std::string teams = "01-Lakeside\n02-Ironvale\n";

// The screens.
inline const std::string signInPrompts =
    std::string(harness::clearMarker) + "Username:\n\nPassword:";
inline const std::string participantMenu =
    "*****Participant Menu*****\n"
    "Select an option\n"
    "<1>Create roster\n"
    "<2>Configure roster\n"
    "<3>List rosters\n"
    "<4>Delete roster\n"
    "<5>Show ranking\n"
    "<6>Exit\n";
inline const std::string rosterMenu =
    "*****Participant Menu*****\n"
    "Select an option\n"
    "<1>List players on roster\n"
    "<2>List available players\n"
    "<3>Add player to roster\n"
    "<4>Delete player from roster\n"
    "<5>Back\n";
inline const std::string cronistaMenu =
    "*****Cronista Menu*****\n"
    "Select an option\n"
    "<1>List Teams\n"
    "<2>Evaluate Teams\n"
    "<6>Exit\n";
// Alba's rosters as choice 2 lists them, the prompt included.
inline const std::string albaIndexes =
    "Index:0\tRoster name:Comets\n"
    "Index:2\tRoster name:Owls\n"
    "Input roster index\n";
// From a roster index accepted to the roster configuration menu shown.
inline const std::string enterRosterMenu =
    "Going to cofig menu\n" + std::string(harness::clearMarker) + rosterMenu;
inline const std::string albaList =
    "Roster ID:001\nRoster name:Comets\nRemaining funds:300\nRating:10\n\n"
    "Roster ID:003\nRoster name:Owls\nRemaining funds:100\nRating:5\n\n"
    "Total points of your teams:15\n";

// The messages.
inline const std::string refused = "Invalid username or password\n";
inline const std::string nameAsked = "Input roster name\n";
inline const std::string tooMany = "You have made too many rosters already\n";
inline const std::string invalidName = "Invalid roster name\n";
inline const std::string deleteAsked = "Input ID of roster to delete:\n";
inline const std::string notOwner = "Error, roster of this ID does not belong to you!\n";
inline const std::string noSuchRoster = "Error, there is no roster with this ID!\n";
inline const std::string notYours = "That roster doesn't belong to you\n";
inline const std::string addAsked = "Input ID of player to add\n";
inline const std::string removeAsked = "Input ID of player to remove\n";
inline const std::string added = "Player added!\n";
inline const std::string notFound = "Player/Roster not found or player is already in roster\n";
inline const std::string notHeld = "Player not found in this roster\n";
// Ends without a line end.
std::string tooDear(int price, int funds);
std::string welcome(const std::string& name);
std::string cannotRead(const std::string& table);   // data/<table>, No such file or directory
std::string cannotWrite(const std::string& table);  // outputfiles/<table>, No such file ...
// What `program` says of a league folder that lacks what `lacks` names ("no data/ folder", "no
// users table (data/Usuarios.txt)"), and of one whose users table is empty. The folder is named
// by `folder`: the run's league folder (harness::Result::folder), or in a case's expected text
// the mark that expectCase puts it in for.
inline const std::string folderMark = "<the league folder>";
std::string noLeague(const std::string& lacks, const std::string& folder = folderMark,
                     const std::string& program = "league");
std::string noUsers(const std::string& folder = folderMark);

// Standard input that signs in with a username and a password.
std::string signIn(const std::string& username, const std::string& password);
// Alba, Bram, Nell or Cass signed in, then `keys`.
std::string alba(const std::string& keys);
std::string bram(const std::string& keys);
std::string nell(const std::string& keys);
std::string cass(const std::string& keys);
// Alba configures the roster at `index`, then types `keys` in its menu.
std::string configure(int index, const std::string& keys);

// The transcript of a participant's visit: sign-in, greeting, menu, then `afterMenu`.
std::string participantVisit(const std::string& name, const std::string& afterMenu);
// Alba's visit that opens the roster at an index she typed, then `afterMenu`.
std::string albaInRoster(const std::string& afterMenu);
// Cass's visit: sign-in, cleared screen, greeting, menu, then `afterMenu`.
std::string cronistaVisit(const std::string& afterMenu);

struct Case {
    const char* name;
    // Data files replacing the league's; a file set to nullopt is left out.
    std::map<std::string, std::optional<std::string>> data = {};
    std::string input{};
    std::string out{};
    // Files expected in outputfiles/ afterwards, all of them.
    harness::Files outputs = {};
    std::string err{};
    int status = 0;
    harness::Folder outputfiles = harness::Folder::directory;
    bool hasData = true;
    // Files standing in outputfiles/ before the run.
    harness::Files outputsBefore = {};
    // The command line after the program's path, and where the run starts (see harness::Setup).
    std::vector<std::string> arguments = {};
    std::string startIn{};
};

// Runs the case and checks every part of the result against it.
void expectCase(const Case& c);

// gtest's name for a row.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return info.param.name;
    }
};

inline void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace cases
