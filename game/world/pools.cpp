// Slot search in the object pools.
#include "world/pools.h"

#include "world/game_state.h"

int find_weapon_object_slot() {
  int i = 0;
  while (i < MAX_WEAPON_OBJECTS - 1 && game.weapon_objects[i].alive)
    i++;
  return i;
}

int find_particle_slot() {
  for (int i = 0; i < MAX_PARTICLES; i++)
    if (!game.particles[i].alive)
      return i;
  return -1;
}

int find_special_object_slot() {
  int i = 0;
  while (i < MAX_SPECIAL_OBJECTS - 1 && game.special_objects[i].alive)
    i++;
  return i;
}
