// Grubo!: the game program. Everything happens in the core library.
#include "app/game_main.h"

int main(int argc, char **argv) { return game_main(argc, argv); }
