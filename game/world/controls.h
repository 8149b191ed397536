// Each worm's controls in the tick: walking and digging, aiming, the rope keys, weapon change
// and firing.
#pragma once

#include <cstdint>

// Walking adds speed only while the worm moves slower than this, either way (thousandths of a
// pixel a frame).
constexpr int32_t WALK_SPEED_LIMIT = 1500;
// What walking adds to the speed each frame on the ground (in the air, AirControl / 10).
constexpr int32_t WALK_ACCELERATION = 100;

// The rope's length in pixels never grows past this with the Down key.
constexpr int32_t MAX_ROPE_LENGTH = 1000;

struct Worm;

// Steps every present, living worm's controls, in slot order.
void apply_worm_controls();
// One worm's Up and Down at frame `frame`: the aim (Up before Down, one step a tick at most), or
// with Change held the rope's length. It reads only the worm, so a computer player can try a move
// on a worm of its own.
void aim_or_rope_length(Worm &w, int32_t frame);
// What walking adds to the worm's speed this frame: WALK_ACCELERATION, in the air AirControl / 10.
int32_t walk_acceleration(const Worm &w);
