// The rope: throwing and releasing the hook, its flight and grip, and the pull.
#pragma once

#include <cstdint>

struct Worm;

// The rope distance in whole pixels between two pixel positions: the rounded square root of the
// squared distance, saturating at 181; 0 counts as 1.
int32_t rope_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Launches the hook along the worm's aim.
void throw_rope(Worm &w);
// Lets go of the rope.
void release_rope(Worm &w);
// Once per frame while the rope is out and holding: pulls the caught worm, then the thrower.
void rope_pull(Worm &w);
// One hook step with its movement (PhysicsLoop of them per frame while the rope is out).
void hook_step(Worm &w);
