// Weapon objects and particles.
#include "world/objects.h"

// Every body here is empty or returns a constant: no pool changes, both spawns report -1 and no
// random draw is taken.
void weapon_object_events() {}

void particle_events() {}

void move_weapon_objects() {}

void move_particles() {}

int spawn_particle(int, int, int, int, int, int, int) { return -1; }

int spawn_particle_burst(int, int, int, int, int, int, int, int) { return -1; }

void explode_weapon_object(int) {}

void explode_particle(int) {}

uint32_t isqrt(uint32_t) { return 0; }
