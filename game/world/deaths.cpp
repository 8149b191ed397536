// Deaths, respawning and spawning.
#include "world/deaths.h"

void worm_died(int, int, int) {}

void respawn_worms() {}

void spawn_worm(int) {}
