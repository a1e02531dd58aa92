// The cronista console: the real teams with their footballers' values.
#include "cronista/cronistaMenu.hpp"
