// Worm motion and gravity.
#include "world/worm_motion.h"

void move_worms() {}

void apply_gravity() {}
