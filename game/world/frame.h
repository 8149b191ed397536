// One frame of the world on a peer that plays.
#pragma once

#include <cstdint>

// The tick with this frame's input table (read on odd frames only), the world updates, and the
// random draws the view makes for lock-step: the camera and the laser traces. Every peer that
// plays runs exactly this, drawn or not, so all make the same draws. The caller then draws,
// plays the requested sounds and advances frame_counter.
void world_frame(const uint8_t *inputs);
