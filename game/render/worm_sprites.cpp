// Worms and their fire cones.
#include "content/images.h"
#include "render/cells.h"
#include "render/world_steps.h"
#include "world/game_state.h"
#include "world/trig_tables.h"

namespace {

// Draws living worms into each target, shifted by that target's origin. A worm's fire cone follows
// its body at once, so a worm in a later slot can cover it.
constexpr int WORM_CELL = 16;
constexpr int WORM_COLUMNS_PER_WALK_FRAME = AIM_FRAMES;

} // namespace

void draw_worms() {
  DrawTarget targets[2];
  int count = world_targets(targets);
  for (int s = 0; s < slots_in_use(); s++) {
    const Worm &w = game.worms[s];
    if (w.join_state == JOIN_EMPTY || w.health <= 0)
      continue;
    int f = aim_frame(w.aim);
    // The aim frame is an offset within the walk frame's group of AIM_FRAMES columns.
    int column = w.walk_frame * WORM_COLUMNS_PER_WALK_FRAME + f;
    bool left = w.facing != 0;
    bool cone = w.fire_cone_until > game.frame_counter;
    MuzzleOffset m = MuzzleOffsetTable[f];
    for (int i = 0; i < count; i++) {
      const DrawTarget &t = targets[i];
      // px is the sprite's horizontal centre, py its top row.
      int x = w.px - t.origin_x, y = w.py - t.origin_y;
      draw_cell(t.bitmap, worm_image, WORM_CELL * column, WORM_CELL * w.team, WORM_CELL, WORM_CELL, x - 8, y, left);
      // The horizontal muzzle offset flips with the sprite: for dx 5 the cone goes to x - 3 facing
      // right, x - 13 facing left.
      if (cone)
        draw_whole(t.bitmap, fire_frames[f], x + (left ? -m.dx : m.dx) - 8, y + 4 + m.dy - 8, left);
    }
  }
}
