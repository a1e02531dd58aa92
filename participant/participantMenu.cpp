// The participant console: rosters, their footballers, and the ranking of the league.
#include "participant/participantMenu.hpp"
