// One end-to-end case as data: a small league with its changes, keystrokes, and the transcript,
// error text, exit status and written files expected; plus the screens that cases are built from.
#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "harness.hpp"

namespace cases {

// The small league every case starts from. Alba (id 1) owns Comets (position 0, id 1) and Owls
// (position 2, id 3); Bram (id 2) owns Harbour; Nell (id 5) owns nothing; Cass is the
// cronista, Dov the administrador.
extern const char* const users;
extern const char* const config;
extern const char* const rosters;
extern const char* const links;
extern const char* const footballers;
extern const char* const teams;

// Standard input that signs in with a username and a password.
std::string signIn(const std::string& username, const std::string& password);

// What the screens print.
extern const char* const signInPrompts;  // the cleared screen and both prompts
extern const char* const refused;
extern const char* const participantMenu;
extern const char* const rosterMenu;
extern const char* const cronistaMenu;
std::string welcome(const std::string& name);
// Alba's rosters as choice 2 lists them, the prompt included.
extern const char* const albaIndexes;
// From Alba's roster index typed to the roster configuration menu shown.
extern const char* const enterRosterMenu;

struct Case {
    const char* name;
    // Data files replacing the league's; a file set to nullopt is left out.
    std::map<std::string, std::optional<std::string>> data = {};
    std::string input = "";
    std::string out = "";
    // Files expected in outputfiles/ afterwards, all of them.
    harness::Files outputs = {};
    std::string err = "";
    int status = 0;
    harness::Folder outputfiles = harness::Folder::directory;
    bool hasData = true;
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
