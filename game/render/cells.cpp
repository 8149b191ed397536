// Sprite cells, translucent pixels and the view and zoom targets.
#include "render/cells.h"

#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/view_state.h"

#include <allegro.h>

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

// Masked copy pixel by pixel; mirrored, destination column i takes source column w - 1 - i.
// Both bitmaps of 32 bits (the game's case) are read and written through their line pointers.
void draw_cell_pixels(BITMAP *target, BITMAP *sheet, int sx, int sy, int w, int h, int x, int y, bool mirrored) {
  int x0 = x < target->cl ? target->cl : x;
  int x1 = x + w > target->cr ? target->cr : x + w; // exclusive
  int y0 = y < target->ct ? target->ct : y;
  int y1 = y + h > target->cb ? target->cb : y + h;
  if (x0 >= x1 || y0 >= y1)
    return;
  int mask = bitmap_mask_color(sheet);
  bool direct = bitmap_color_depth(sheet) == 32 && bitmap_color_depth(target) == 32 && is_linear_bitmap(sheet) &&
                is_linear_bitmap(target);
  for (int ty = y0; ty < y1; ty++) {
    int row = sy + (ty - y);
    for (int tx = x0; tx < x1; tx++) {
      int col = sx + (mirrored ? w - 1 - (tx - x) : tx - x);
      if (direct) {
        uint32_t c = _getpixel32(sheet, col, row);
        if (c != static_cast<uint32_t>(mask))
          _putpixel32(target, tx, ty, static_cast<int>(c));
      } else {
        int c = getpixel(sheet, col, row);
        if (c != mask)
          putpixel(target, tx, ty,
                   makecol_depth(bitmap_color_depth(target), getr_depth(bitmap_color_depth(sheet), c),
                                 getg_depth(bitmap_color_depth(sheet), c), getb_depth(bitmap_color_depth(sheet), c)));
      }
    }
  }
}

} // namespace

void draw_cell(BITMAP *target, BITMAP *sheet, int sx, int sy, int w, int h, int x, int y, bool mirrored) {
  if (!target || !cell_in_sheet(sheet, sx, sy, w, h))
    return;
  if (!mirrored && bitmap_color_depth(sheet) == bitmap_color_depth(target))
    masked_blit(sheet, target, sx, sy, x, y, w, h);
  else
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
