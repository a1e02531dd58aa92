// The league the fault cases start from (the end-to-end cases' small league), the larger
// tables some of them need, and the scripted visits they replay.
#pragma once

#include <string>

#include "harness.hpp"

namespace fault {

// Whether the test runs under the sanitizers, whose time and memory some bounds allow for.
#ifdef LEAGUE_SANITIZED
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

// The six data files of the end-to-end cases' small league.
harness::Files smallLeague();

// Tables of `n` records, already in their written form, so that a visit that changes nothing
// writes them back byte for byte.
std::string manyRosters(int n);
std::string manyLinks(int n);
std::string manyFootballers(int n);

// The value of `key` in a report of the fault launcher (lines "key value"), or -1.
long launcherReport(const std::string& report, const std::string& key);

// Keystrokes of whole visits; functions, so that tables of cases can name them before the
// strings they are built from exist.
const std::string& participantLeaves();   // Alba signs in and leaves at once
const std::string& participantBack();     // Alba opens Comets and goes Back, then leaves
const std::string& typicalVisit();        // Alba buys Ben for Comets, Back, Exit
const std::string& cronistaLeaves();      // Cass leaves at once
const std::string& cronistaListing();     // Cass lists the teams and leaves
const std::string& participantSession();  // a long visit touching every choice
const std::string& cronistaSession();     // a long cronista visit
const std::string& refusedSignIn();

}  // namespace fault
