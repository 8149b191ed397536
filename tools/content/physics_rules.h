// Our worm physics: the [Physics] values written into data/grubo!.cfg, which the level
// generator also uses to keep only start points that worms can walk, jump and dig between.
#pragma once

#include <cstdint>

namespace physics {

constexpr int32_t AFFECT_WEAPONS = 1000;
constexpr int32_t JUMP_FORCE = 1050;
constexpr int32_t GRAVITY = 40;
constexpr int32_t AIR_CONTROL = 650;
// Walking keeps 94 % of its speed a frame on the ground: a worm walks at up to 1.5 pixels a
// frame (the walking speed limit), a screen in under 6 seconds, and slides 20 pixels when let go.
constexpr int32_t FRICTION = 940;
constexpr int32_t TERMINAL_VELOCITY = 5000;
// Landings do not bounce: a worm that hops after a landing, even by a fraction of a pixel that
// lifts its feet off the ground a few frames later, cannot jump until it settles.
constexpr int32_t BOUNCE_OFF_FLOOR = 0;
// A press is kept for 2 frames and a worm that stopped standing 3 frames ago (75 ms) still jumps:
// walking downhill or off an edge a worm is in the air for a frame or two, and pushing against a
// wall the world's climb lifts it a pixel at a time. measure_movement, pressing Jump while walking
// on every shipped level, lost up to 4.7 % of the presses without them (and up to 37 % at walls)
// and at most 0.8 % with them (at walls 2 of 52, on SpaceStation). 3 and 3 lose as few, but there
// a computer player wedged in a dead-end tunnel of Cavern stood still for longer than the ten
// seconds the computer players' test allows; 2 and 3 keep all of them on the move.
constexpr int32_t JUMP_BUFFER = 2;
constexpr int32_t JUMP_GRACE = 3;

} // namespace physics
