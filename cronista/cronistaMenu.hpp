// The cronista console: the real teams with their footballers' values.
#pragma once

#include "store/equiposLoad.hpp"
#include "store/futbolistasLoad.hpp"
#include "store/usersLoad.hpp"

// The cronista's menu: loads the tables, loops until Exit, then writes the footballers to
// outputfiles/newFutbolistas.txt.
void cronistaMenu(User user);

// Prints every team with the names and values of its footballers.
void listTeams(const Equipo* equipos, const Futbolista* futbolistas);
