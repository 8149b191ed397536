// Our worm physics: the [Physics] values written into data/grubo!.cfg, which the level
// generator also uses to keep only start points that worms can walk, jump and dig between.
#pragma once

#include <cstdint>

namespace physics {

constexpr int32_t AFFECT_WEAPONS = 1000;
constexpr int32_t JUMP_FORCE = 1050;
constexpr int32_t GRAVITY = 40;
constexpr int32_t AIR_CONTROL = 650;
constexpr int32_t FRICTION = 880;
constexpr int32_t TERMINAL_VELOCITY = 5000;
constexpr int32_t BOUNCE_OFF_FLOOR = 300;

} // namespace physics
