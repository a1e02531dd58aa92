// The files of a league folder: the six data tables that the program reads and the three output
// tables that its consoles write, relative to the league folder (the working directory).
#pragma once

namespace leagueFiles {

inline constexpr const char* users = "data/Usuarios.txt";
inline constexpr const char* configs = "data/Configuracion.txt";
inline constexpr const char* rosters = "data/Plantillas.txt";
inline constexpr const char* links = "data/Jugadores_Plantillas.txt";
inline constexpr const char* footballers = "data/Futbolistas.txt";
inline constexpr const char* teams = "data/Equipos.txt";

inline constexpr const char* rostersOut = "outputfiles/newPlantillas.txt";
inline constexpr const char* linksOut = "outputfiles/Jugadores_Plantillas.txt";
inline constexpr const char* footballersOut = "outputfiles/newFutbolistas.txt";

inline constexpr const char* dataTables[] = {users, configs, rosters, links, footballers, teams};
inline constexpr const char* outputTables[] = {rostersOut, linksOut, footballersOut};

}  // namespace leagueFiles
