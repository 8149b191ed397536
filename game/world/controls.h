// Each worm's controls in the tick: walking and digging, aiming, the rope keys, weapon change
// and firing.
#pragma once

#include <cstdint>

// Walking adds speed only while the worm moves slower than this, either way (thousandths of a
// pixel a frame).
constexpr int32_t WALK_SPEED_LIMIT = 1500;
// What walking adds to the speed each frame on the ground (in the air, AirControl / 10).
constexpr int32_t WALK_ACCELERATION = 100;

// Steps every present, living worm's controls, in slot order.
void apply_worm_controls();
