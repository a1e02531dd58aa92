// The terminal's screen: cleared between the sign-in and the consoles' menus, with the reports
// held for after the clear shown below it.
//
// Joined into cleanScan.o with cleanString, so that participantMenu.o links with the delivered
// objects alone.
#pragma once

namespace console {

// Flushes standard output, clears the terminal by running the shell command `clear`, then shows
// the reports held for after it (console/reports.hpp).
void clearScreen();

}  // namespace console
