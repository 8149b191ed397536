// Drawing the world into the view and the zoom window: level, ropes, worms with fire cones,
// weapon objects, particles, laser dots, explosions and the crosshair.
#pragma once

// All of the above in their order (later drawing covers earlier). Reads the world, the view
// record and this frame's laser traces; makes no random draw.
void draw_world_view();
