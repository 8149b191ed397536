// The world updates of one frame, in their fixed order.
#include "world/world_update.h"

void world_update() {}
