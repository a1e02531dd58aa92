// The program's exit status, as the run's reports leave it.
//
// Joined into cleanScan.o with cleanString, so that participantMenu.o links with the delivered
// objects alone.
#pragma once

namespace console {

// Turns the exit status to 1: an output file could not be written, or the run failed.
void failRun();

// The program's exit status: 1 once the run failed, else 0.
int exitStatus();

}  // namespace console
