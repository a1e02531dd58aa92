// The small league the fault cases start from, the larger tables some of them need, and the
// scripted visits they replay.
#pragma once

#include <string>

namespace fault {

// Users: ana and bruno are participants, clara is the cronista, dario an administrador.
extern const char* const usuarios;
extern const char* const configuracion;
extern const char* const plantillas;
extern const char* const jugadoresPlantillas;
extern const char* const futbolistas;
extern const char* const equipos;

// Tables of `n` records, already in their written form, so that a visit that changes nothing
// writes them back byte for byte.
std::string manyRosters(int n);
std::string manyLinks(int n);
std::string manyFootballers(int n);

// Keystrokes of whole visits.
extern const char* const participantLeaves;   // signs in as ana and leaves at once
extern const char* const participantBack;     // ana opens her first roster and goes Back
extern const char* const cronistaLeaves;      // clara leaves at once
extern const char* const participantSession;  // a long visit touching every choice
extern const char* const cronistaSession;     // a long cronista visit
extern const char* const refusedSignIn;

}  // namespace fault
