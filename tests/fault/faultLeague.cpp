// The league the fault cases start from (the end-to-end cases' small league), the larger
// tables some of them need, and the scripted visits they replay.
#include "faultLeague.hpp"

#include <cstdio>
#include <sstream>

#include "consoleCase.hpp"

namespace fault {

harness::Files smallLeague() {
    return {{"Usuarios.txt", cases::users},          {"Configuracion.txt", cases::config},
            {"Plantillas.txt", cases::rosters},      {"Jugadores_Plantillas.txt", cases::links},
            {"Futbolistas.txt", cases::footballers}, {"Equipos.txt", cases::teams}};
}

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

long launcherReport(const std::string& report, const std::string& key) {
    std::istringstream in(report);
    std::string name;
    long value = -1;
    while (in >> name >> value) {
        if (name == key) {
            return value;
        }
    }
    return -1;
}

const std::string& participantLeaves() {
    static const std::string keys = cases::alba("6\n");
    return keys;
}

const std::string& participantBack() {
    static const std::string keys = cases::alba("2\n0\n5\n6\n");
    return keys;
}

const std::string& typicalVisit() {
    static const std::string keys = cases::alba("2\n0\n3\n2\n5\n6\n");
    return keys;
}

const std::string& cronistaLeaves() {
    static const std::string keys = cases::cass("6\n");
    return keys;
}

const std::string& cronistaListing() {
    static const std::string keys = cases::cass("1\n6\n");
    return keys;
}

const std::string& refusedSignIn() {
    static const std::string keys = cases::signIn("alba", "wrong");
    return keys;
}

// Alba creates a roster (then is refused a bad name and one over the limit), lists, buys,
// is refused three purchases, removes, ranks, deletes, and types junk at every kind of prompt.
const std::string& participantSession() {
    static const std::string keys = cases::alba(
        "1\nQuick Team\n"
        "1\nbad-name\n"
        "1 Second\n"
        "3\n"
        "2\n0\n1\n2\n3\n2\n3\n2\n3\n3\n3\n99\n4\n1\n4\nzz\n0\n7\nnope\n1\n5\n"
        "2\n2\n3\n4\n1\n5\n"
        "2\n-4\n"
        "2\nxyz\n"
        "5\n"
        "4\n2\n4\nfoo\n4\n4\n"
        "abc\n0\n-1\n12345678901\n"
        "3\n6\n");
    return keys;
}

const std::string& cronistaSession() {
    static const std::string keys = cases::cass("1\n2\n0\n3\n7\n-1\nzz\n1\n99999999999\n6\n");
    return keys;
}

}  // namespace fault
