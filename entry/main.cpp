// The program's entry point: one sign-in, then the console of the signed-in user's role.
#include "entry/login.hpp"
#include "store/cleanScan.hpp"

int main() {
    login();
    return console::exitStatus();
}
