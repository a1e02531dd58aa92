// The program's exit status.
#include "console/exitStatus.hpp"

namespace console {
namespace {

int exitCode = 0;

}  // namespace

void failRun() {
    exitCode = 1;
}

int exitStatus() {
    return exitCode;
}

}  // namespace console
