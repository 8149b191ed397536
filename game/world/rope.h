// The rope: throwing and releasing the hook, its flight and grip, and the pull.
#pragma once

#include <cstdint>

struct Worm;

// The rope distance in whole pixels between two pixel positions: the rounded square root of the
// squared distance, saturating at 181; 0 counts as 1.
int32_t rope_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Launches the hook along the worm's aim, with the rope's sound.
void throw_rope(Worm &w);
// Lets go of the rope.
void release_rope(Worm &w);
// Once per frame while the rope is out and holding: pulls the caught worm, then the thrower.
void rope_pull(Worm &w);
// One hook step with its movement (PhysicsLoop of them per frame while the rope is out).
void hook_step(Worm &w);

// Parts of the above for one worm alone, which read only the worm, the level and the rules, so a
// computer player can try a move on a worm of its own: the throw without its sound; the hook
// against the level (held at an edge, or where the level grips); the hook's flight once its grip
// (and its catch of a worm) is decided.
void launch_hook(Worm &w);
void hook_grip_level(Worm &w);
void hook_fly(Worm &w);
