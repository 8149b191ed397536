// The game program's entry (start-up and the match loop arrive with the game program).
#include "core/game_main.h"

int game_main(int, char **) { return 0; }
