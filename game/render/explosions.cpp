// Explosion animations.
#include "content/images.h"
#include "content/special_defs.h"
#include "render/cells.h"
#include "render/world_steps.h"
#include "world/game_state.h"

namespace {

constexpr int SPECIAL_CELL = 16;

} // namespace

void draw_explosions() {
  DrawTarget targets[2];
  int count = world_targets(targets);
  for (const SpecialObject &o : game.special_objects) {
    if (!o.alive)
      continue;
    const SpecialDef *d = special_def(o.def);
    if (!d)
      continue;
    // Frame age in 32 bits with wrap-around, as the frame counter itself may wrap.
    int age = static_cast<int>(static_cast<uint32_t>(game.frame_counter) - static_cast<uint32_t>(o.born_at));
    // With FirstFrame 10, FrameDelay 3 and NumFrames 4, an age of 14 gives 14 / 3 = 4 and 4 % 4 =
    // 0, so frame 10 shows again: the animation loops while the object is alive.
    int n = animation_frame(d->FirstFrame, age, d->FrameDelay, d->NumFrames);
    // Subtracting 8, half of SPECIAL_CELL, centres the cell on the object.
    for (int i = 0; i < count; i++)
      draw_frame_cell(targets[i].bitmap, special_image, n, SPECIAL_CELL, o.px - targets[i].origin_x - 8,
                      o.py - targets[i].origin_y - 8, false);
  }
}
