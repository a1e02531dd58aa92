// The small league the fault cases start from, the larger tables some of them need, and the
// scripted visits they replay.
#include "faultLeague.hpp"

#include <cstdio>

namespace fault {

const char* const usuarios =
    "01-Ana Pereda-participante-ana-pw1\n"
    "02-Bruno Costa-participante-bruno-pw2\n"
    "03-Clara Voz-cronista-clara-pw3\n"
    "04-Dario Jefe-administrador-dario-pw4\n";

const char* const configuracion =
    "maxRosters-4\n"
    "startFunds-1000\n"
    "menuValue-7\n";

const char* const plantillas =
    "01-001-Ana Uno-500-10\n"
    "02-002-Bruno Uno-800-20\n"
    "01-003-Ana Dos-300-5\n";

const char* const jugadoresPlantillas =
    "01-001\n"
    "02-001\n"
    "03-002\n";

const char* const futbolistas =
    "01-001-Striker Alto-100-85\n"
    "02-001-Keeper Bajo-50-60\n"
    "03-002-Winger Rapido-200-70\n"
    "04-002-Back Firme-499-40\n";

const char* const equipos =
    "01-North Bay\n"
    "02-Rovers\n";

namespace {

template <class... Args>
std::string line(const char* format, Args... args) {
    char text[96];
    int n = std::snprintf(text, sizeof text, format, args...);
    return std::string(text, static_cast<std::size_t>(n));
}

}  // namespace

std::string manyRosters(int n) {
    std::string table;
    for (int i = 1; i <= n; ++i) {
        table += line("%02d-%03d-Roster %d-%d-%d\n", 1 + i % 2, i, i, 1000 + i, i % 97);
    }
    return table;
}

std::string manyLinks(int n) {
    std::string table;
    for (int i = 1; i <= n; ++i) {
        table += line("%02d-%03d\n", i, 1 + i % 3);
    }
    return table;
}

std::string manyFootballers(int n) {
    std::string table;
    for (int i = 1; i <= n; ++i) {
        table += line("%02d-%03d-Player %d-%d-%d\n", i, 1 + i % 2, i, 10 + i % 400, i % 100);
    }
    return table;
}

const char* const participantLeaves = "ana\npw1\n6\n";
const char* const participantBack = "ana\npw1\n2\n0\n5\n6\n";
const char* const cronistaLeaves = "clara\npw3\n6\n";
const char* const refusedSignIn = "ana\nwrong\n";

// Creates two rosters (one refused name), lists, buys, refuses, removes, ranks, deletes, and
// feeds junk at every kind of prompt on the way.
const char* const participantSession =
    "ana\npw1\n"
    "1\nQuick Team\n"
    "1\nbad-name\n"
    "1 Second\n"
    "3\n"
    "2\n0\n1\n2\n3\n3\n3\n2\n3\n4\n3\n99\n4\n1\n4\nzz\n0\n7\nnope\n5\n"
    "2\n2\n3\n1\n1\n5\n"
    "2\n-4\n"
    "5\n"
    "4\n2\n4\nfoo\n4\n4\n"
    "abc\n0\n-1\n12345678901\n"
    "3\n6\n";

const char* const cronistaSession = "clara\npw3\n1\n2\n0\n3\n7\n-1\nzz\n1\n99999999999\n6\n";

}  // namespace fault
