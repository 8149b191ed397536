// Firing a worm's current weapon, its projectiles entering the pool, and reloading.
#pragma once

#include "world/game_state.h"

// Shots and the hook leave WORM_MUZZLE_REACH pixels along the aim from the worm's muzzle point,
// which lies WORM_MUZZLE_DROP pixels below its point (px, py); a hook on a worm holds it there.
constexpr int32_t WORM_MUZZLE_REACH = 7;
constexpr int32_t WORM_MUZZLE_DROP = 4;

// Fires the current slot's weapon if it has ammunition: sound, projectiles, recoil, delays.
void fire_weapon(Worm &w);
// Puts one projectile of weapon `weapon` fired by worm slot `owner` into the pool (the first free
// slot; slot 511 is overwritten when all are alive). Positions and velocities in thousandths of a
// pixel. Returns the slot used, or -1 (nothing spawned) for a weapon outside the table.
int spawn_weapon_object(int x, int y, int owner, int weapon, int vx, int vy);
// Frame step 5 (with respawning): the selected, empty weapon of every living worm reloads.
void reload_weapons();
// The same for one worm (respawning runs it slot by slot, right after that slot's respawn).
void reload_worm(Worm &w);

// The worm's selected weapon slot, kept within the five.
inline int current_weapon_slot(const Worm &w) {
  return w.current_slot < 0 ? 0 : (w.current_slot >= WEAPON_SLOTS ? WEAPON_SLOTS - 1 : w.current_slot);
}
// The sound volume for a worm's own sounds: full for the local worm, 128 for the others.
int own_sound_volume(int slot);
