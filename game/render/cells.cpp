// Sprite cells, translucent pixels and the view and zoom targets.
#include "render/cells.h"

#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/view_state.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

int world_targets(DrawTarget out[2]) {
  if (!view_buffer || !zoom_buffer)
    return 0;
  const WormView &v = view.worms[local_slot_index()];
  out[0] = DrawTarget{view_buffer, v.camera_x, v.camera_y};
  out[1] = DrawTarget{zoom_buffer, v.zoom_x, v.zoom_y};
  return 2;
}

bool cell_in_sheet(const BITMAP *sheet, int sx, int sy, int w, int h) {
  return sheet && sx >= 0 && sy >= 0 && w > 0 && h > 0 && sx <= sheet->w - w && sy <= sheet->h - h;
}

namespace {

// Whether the bitmap's rows are plain memory reached through line[] (memory bitmaps, and system
// bitmaps where the driver has none of its own), so no bank switch is needed per row.
bool plain_rows(const BITMAP *b) { return b->read_bank == _stub_bank_switch && b->write_bank == _stub_bank_switch; }

// Masked copy pixel by pixel; mirrored, destination column i takes source column w - 1 - i.
// Both bitmaps of 32 bits (the game's case) are read and written a row at a time through the
// library's line access, which also serves bitmaps that are not plain memory.
void draw_cell_pixels(BITMAP *target, BITMAP *sheet, int sx, int sy, int w, int h, int x, int y, bool mirrored) {
  int x0 = x < target->cl ? target->cl : x;
  int x1 = x + w > target->cr ? target->cr : x + w; // exclusive
  int y0 = y < target->ct ? target->ct : y;
  int y1 = y + h > target->cb ? target->cb : y + h;
  if (x0 >= x1 || y0 >= y1)
    return;
  int mask = bitmap_mask_color(sheet);
  // Source column of destination column tx: first + step * (tx - x0).
  int first = sx + (mirrored ? w - 1 - (x0 - x) : x0 - x);
  int step = mirrored ? -1 : 1;
  if (bitmap_color_depth(sheet) == 32 && bitmap_color_depth(target) == 32 && is_linear_bitmap(sheet) &&
      is_linear_bitmap(target)) {
    bool plain = plain_rows(sheet) && plain_rows(target);
    bmp_select(target);
    for (int ty = y0; ty < y1; ty++) {
      int row = sy + (ty - y);
      const uint32_t *src = reinterpret_cast<const uint32_t *>(plain ? reinterpret_cast<uintptr_t>(sheet->line[row])
                                                                     : bmp_read_line(sheet, row)) +
                            first;
      uint32_t *dst = reinterpret_cast<uint32_t *>(plain ? reinterpret_cast<uintptr_t>(target->line[ty])
                                                         : bmp_write_line(target, ty)) +
                      x0;
      for (int i = 0, n = x1 - x0; i < n; i++) {
        uint32_t c = src[step * i];
        if (c != static_cast<uint32_t>(mask))
          dst[i] = c;
      }
    }
    bmp_unwrite_line(target);
    return;
  }
  int sd = bitmap_color_depth(sheet), td = bitmap_color_depth(target);
  for (int ty = y0; ty < y1; ty++)
    for (int tx = x0; tx < x1; tx++) {
      int c = getpixel(sheet, first + step * (tx - x0), sy + (ty - y));
      if (c != mask)
        putpixel(target, tx, ty, makecol_depth(td, getr_depth(sd, c), getg_depth(sd, c), getb_depth(sd, c)));
    }
}

} // namespace

void draw_cell(BITMAP *target, BITMAP *sheet, int sx, int sy, int w, int h, int x, int y, bool mirrored) {
  if (!target || !cell_in_sheet(sheet, sx, sy, w, h))
    return;
  draw_cell_pixels(target, sheet, sx, sy, w, h, x, y, mirrored);
}

void draw_whole(BITMAP *target, BITMAP *sprite, int x, int y, bool mirrored) {
  if (!target || !sprite)
    return;
  draw_cell(target, sprite, 0, 0, sprite->w, sprite->h, x, y, mirrored);
}

void draw_frame_cell(BITMAP *target, BITMAP *sheet, int n, int size, int x, int y, bool mirrored) {
  if (n < 0)
    return;
  draw_cell(target, sheet, size * n, 0, size, size, x, y, mirrored);
}

int frame_number(int first, int offset) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(first) + static_cast<uint32_t>(offset)));
}

int animation_frame(int first, int count, int delay, int frames) {
  int64_t offset = 0;
  if (delay != 0 && frames != 0)
    offset = (static_cast<int64_t>(count) / delay) % frames;
  return frame_number(first, static_cast<int>(offset));
}

void plot_translucent(BITMAP *target, int x, int y, int32_t colour, int alpha) {
  set_trans_blender(0, 0, 0, alpha);
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  putpixel(target, x, y, colour);
  solid_mode();
}

void line_translucent(BITMAP *target, int x1, int y1, int x2, int y2, int32_t colour, int alpha) {
  set_trans_blender(0, 0, 0, alpha);
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  line(target, x1, y1, x2, y2, colour);
  solid_mode();
}

int bar_length(int64_t full, int64_t value, int64_t divisor) {
  if (divisor <= 0)
    return 0;
  int64_t n = full * value / divisor;
  return static_cast<int>(n < 0 ? 0 : (n > full ? full : n));
}
