// Drawing the world.
#include "render/world_view.h"

void draw_world_view() {}
