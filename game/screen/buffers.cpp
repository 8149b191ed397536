// Creating and releasing the off-screen drawing buffers.
#include "screen/buffers.h"

#include "core/bitmaps.h"

#include "core/limits.h"
#include "core/settings.h"
#include "screen/present.h"

#include <allegro.h>

#include <algorithm>

BITMAP *back_buffer;
BITMAP *view_buffer;
BITMAP *log_buffer;
BITMAP *zoom_buffer;
BITMAP *stretch_buffer;
BITMAP *scaled_buffer;
BITMAP *picture_buffer;

namespace {

// A system bitmap lets the driver accelerate copies to the screen; without a graphics
// driver (tests, tools) a memory bitmap of the same size stands in.
BITMAP *make_system_bitmap(int w, int h) {
  BITMAP *b = gfx_driver ? create_system_bitmap(w, h) : nullptr;
  return b ? b : create_bitmap(w, h);
}

// The picture buffer where the screen would otherwise take the picture row by row.
int create_picture_buffer() {
  const int stretch = effective_stretch(), scale = std::clamp(present_scale, 1, MAX_WINDOW_SCALE);
  if (!screen || bitmap_color_depth(screen) != 32 || !picture_written_by_rows(stretch, scale))
    return 0;
  int top = 0, w = 0, rows = 0;
  picture_place(stretch, scale, top, w, rows);
  picture_buffer = create_bitmap_ex(32, w, rows);
  if (!picture_buffer)
    return 1;
  if (screen_rows_are_memory() && screen->w >= w && screen->h >= top + rows) {
    // Its own pixels are never touched, so their pages are never even mapped in.
    point_rows_into(picture_buffer, screen, top);
    return 0;
  }
  clear_bitmap(picture_buffer);
  share_block_rows(picture_buffer, stretch, scale);
  return 0;
}

} // namespace

int create_stretch_buffers() {
  if (create_picture_buffer() != 0)
    return 1;
  switch (effective_stretch()) {
  case 1:
    stretch_buffer = make_system_bitmap(640, 400);
    if (!stretch_buffer)
      return 1;
    clear_bitmap(stretch_buffer);
    return 0;
  case 2:
  case 3:
    stretch_buffer = create_bitmap_ex(16, FRAME_W, FRAME_H);
    scaled_buffer = create_bitmap_ex(16, 2 * FRAME_W, 2 * FRAME_H);
    if (!stretch_buffer || !scaled_buffer)
      return 1;
    clear_bitmap(stretch_buffer);
    clear_bitmap(scaled_buffer);
    return 0;
  default:
    return 0;
  }
}

int create_screen_buffers() {
  back_buffer = make_system_bitmap(FRAME_W, FRAME_H);
  view_buffer = make_system_bitmap(VIEW_W, VIEW_H);
  log_buffer = create_bitmap(FRAME_W, LOG_STRIP_H);
  if (log_buffer)
    clear_bitmap(log_buffer);
  zoom_buffer = create_bitmap(ZOOM_SIZE, ZOOM_SIZE);
  return (back_buffer && view_buffer && log_buffer && zoom_buffer) ? 0 : 1;
}

void destroy_stretch_buffers() {
  destroy_bitmap_once(picture_buffer);
  destroy_bitmap_once(stretch_buffer);
  destroy_bitmap_once(scaled_buffer);
}

void destroy_screen_buffers() {
  destroy_bitmap_once(back_buffer);
  destroy_bitmap_once(view_buffer);
  destroy_bitmap_once(log_buffer);
  destroy_bitmap_once(zoom_buffer);
}
