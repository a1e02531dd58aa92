// The files of a league folder: the six data tables that the program reads, the tables of a
// scored league, and the three output tables that its consoles write, relative to the league
// folder (the working directory).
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

// A scored league's tables: the points of the open matchday, the closed matchdays' results and
// the line-ups recorded at a deadline. Apart from the six, which a plain league holds alone.
inline constexpr const char* points = "data/Puntos.txt";
inline constexpr const char* results = "data/Jornadas.txt";
inline constexpr const char* lineUps = "data/Alineaciones.txt";

inline constexpr const char* scoredTables[] = {points, results, lineUps};

// Every table a league may hold in data/: the six, then a scored league's.
inline constexpr const char* leagueTables[] = {users, configs, rosters, links,  footballers,
                                               teams, points,  results, lineUps};

// What the cronista's console writes of a scored league: the points table with what was scored.
inline constexpr const char* pointsOut = "outputfiles/newPuntos.txt";

}  // namespace leagueFiles
