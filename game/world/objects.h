// Weapon objects and particles: their per-frame events (zoom, time-outs, trails), their motion
// and collisions, particle bursts, and explosions.
#pragma once

#include <cstdint>

// Frame step 2: zoom, time-outs and trails of weapon objects, slots 0 to 511.
void weapon_object_events();
// Frame step 3: time-outs and trails of particles, slots 0 to 2047.
void particle_events();
// Frame step 6: physics of weapon objects, each with all its steps before the next slot.
void move_weapon_objects();
// Frame step 7: physics of particles.
void move_particles();

// One particle of object `def` in the first free slot; -1 (and no random draw) when the pool is
// full. `owner` is a worm slot or -1, `weapon` a weapon number or -1. Returns the slot.
int spawn_particle(int owner, int x, int y, int vx, int vy, int def, int weapon);
// `count` particles in random directions around (x, y); the result of the last spawn, or -1.
int spawn_particle_burst(int owner, int x, int y, int vx, int vy, int def, int weapon, int count);
// A burst's particle draws its direction, its side and its speed; spawn_particle may draw once
// more, but with the pool full it draws nothing, so such a particle takes exactly these.
constexpr int DRAWS_PER_BURST_PARTICLE = 3;
// Removes an alive object with its explosion and shrapnel; nothing for a free slot.
void explode_weapon_object(int slot);
void explode_particle(int slot);

// The largest integer whose square does not exceed `n`.
uint32_t isqrt(uint32_t n);
