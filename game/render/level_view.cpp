// The level under the view and the zoom window.
#include "content/level.h"
#include "render/cells.h"
#include "render/world_steps.h"

#include <allegro.h>

namespace {

// The level's rectangle under a window whose top-left is the level pixel (ox, oy): the background
// copied, the foreground masked over it. A blit skips what lies outside the level and shifts the
// destination to match, so a window partly off the level keeps that part as it was.
void copy_level(const DrawTarget &t) {
  BITMAP *b = t.bitmap;
  blit(level.background, b, t.origin_x, t.origin_y, 0, 0, b->w, b->h);
  if (level.image)
    masked_blit(level.image, b, t.origin_x, t.origin_y, 0, 0, b->w, b->h);
}

// Whether the level covers the whole window.
bool covers(const DrawTarget &t) {
  return t.origin_x >= 0 && t.origin_y >= 0 && t.origin_x + t.bitmap->w <= level.background->w &&
         t.origin_y + t.bitmap->h <= level.background->h;
}

} // namespace

void draw_level_view() {
  DrawTarget targets[2];
  if (world_targets(targets) == 0)
    return;
  if (!level.background) {
    clear_bitmap(targets[0].bitmap);
    return;
  }
  // The view is never cleared when the level covers it; a smaller level leaves the rest black
  // rather than the last frame's picture. The zoom window was cleared by the frame.
  if (!covers(targets[0]))
    clear_bitmap(targets[0].bitmap);
  copy_level(targets[0]);
  copy_level(targets[1]);
}
