// Firing and reloading.
#include "world/firing.h"

void fire_weapon(Worm &) {}

int spawn_weapon_object(int, int, int, int, int, int) { return 0; }

void reload_weapons() {}
