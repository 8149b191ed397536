// The rope and its hook.
#include "world/rope.h"

int32_t rope_distance(int32_t, int32_t, int32_t, int32_t) { return 1; }

void throw_rope(Worm &) {}

void release_rope(Worm &) {}

void rope_pull(Worm &) {}

void hook_step(Worm &) {}
