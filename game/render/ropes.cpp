// Ropes: a line from the hook to the worm in the rope's colour sequence, the hook cell over it.
#include "content/game_rules.h"
#include "content/images.h"
#include "render/cells.h"
#include "render/world_steps.h"
#include "world/firing.h"
#include "world/game_state.h"

#include <allegro.h>

namespace {

constexpr int SPECIAL_CELL = 16;

// The colour sequence's position; one rope's view line and zoom line share it.
int rope_color_index;

// Called by the line walker for each point from the hook end: one pixel in the next colour.
void rope_pixel(BITMAP *target, int x, int y, int) {
  putpixel(target, x, y, rules.RopeColors[rope_color_index]);
  rope_color_index++;
  if (rope_color_index >= rules.NumColors)
    rope_color_index = 0;
}

} // namespace

void draw_ropes() {
  DrawTarget targets[2];
  int count = world_targets(targets);
  // A rope without colours draws no line; its hook still shows.
  bool has_colors = rules.NumColors > 0 && rules.NumColors <= MAX_ROPE_COLORS;
  for (int s = 0; s < slots_in_use(); s++) {
    const Worm &w = game.worms[s];
    if (w.join_state == JOIN_EMPTY || !w.rope_out)
      continue;
    rope_color_index = 0;
    for (int i = 0; i < count; i++) {
      const DrawTarget &t = targets[i];
      if (has_colors)
        do_line(t.bitmap, w.hook_px - t.origin_x, w.hook_py - t.origin_y, w.px - t.origin_x,
                w.py - t.origin_y + WORM_MUZZLE_DROP, 0, rope_pixel);
      draw_frame_cell(t.bitmap, special_image, rules.HookImage, SPECIAL_CELL, w.hook_px - t.origin_x - 1,
                      w.hook_py - t.origin_y - 1, false);
    }
  }
}
