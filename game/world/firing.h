// Firing a worm's current weapon, its projectiles entering the pool, and reloading.
#pragma once

struct Worm;

// Fires the current slot's weapon if it has ammunition: sound, projectiles, recoil, delays.
void fire_weapon(Worm &w);
// Puts one projectile of weapon `weapon` fired by worm slot `owner` into the pool (the first free
// slot; slot 511 is overwritten when all are alive). Positions and velocities in thousandths of a
// pixel. Returns the slot used.
int spawn_weapon_object(int x, int y, int owner, int weapon, int vx, int vy);
// Frame step 5 (with respawning): the selected, empty weapon of every living worm reloads.
void reload_weapons();
