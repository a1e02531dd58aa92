// Linked from the delivered objects alone: the link fails when participantMenu.o needs anything
// beyond them and the C++ runtime. Running it does nothing.
#include "participant/participantMenu.hpp"

int main(int argc, char** /*argv*/) {
    if (argc > 1000) {
        participantMenu(User{});
    }
    return 0;
}
