// Each worm's controls in the tick.
#include "world/controls.h"

void apply_worm_controls() {}
