// Reads a written table back the way the program would: loaded with the store's own loader and
// written again, it must come out byte for byte the same.
#pragma once

#include <string>

namespace fault {

enum class Table { plantillas, jugadoresPlantillas, futbolistas };

// Empty when `text`, as a table file, loads and rewrites identically; otherwise what differed.
std::string rewriteDifference(Table table, const std::string& text);

}  // namespace fault
