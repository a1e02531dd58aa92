// The terminal's screen, cleared by the shell's `clear`.
#include "console/screen.hpp"

#include <cstdio>
#include <cstdlib>

#include "console/reports.hpp"

namespace console {

void clearScreen() {
    std::fflush(stdout);
    // Nothing depends on whether the terminal could be cleared.
    int status = std::system("clear");  // NOLINT(cert-env33-c): a fixed command, no input in it
    static_cast<void>(status);
    showHeldReports();
}

}  // namespace console
