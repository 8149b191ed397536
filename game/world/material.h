// Reading and writing the level's material and level images pixel by pixel, with the image rules
// every peer must share: outside an image a read gives -1 (every bit set) and a write does nothing.
#pragma once

#include "content/level.h"

// Allegro's bitmaps only: the world never sees its keyboard, timer or sound.
#include <allegro/base.h>
#include <allegro/draw.h>
#include <allegro/gfx.h>

#include <cstdint>

// The pixel of a 32-bit image (0x00RRGGBB), or -1 outside it or without an image.
inline int32_t image_pixel(const BITMAP *bmp, int x, int y) {
  if (!bmp || x < 0 || y < 0 || x >= bmp->w || y >= bmp->h)
    return -1;
  if (bitmap_color_depth(const_cast<BITMAP *>(bmp)) == 32 && is_memory_bitmap(const_cast<BITMAP *>(bmp)))
    return static_cast<int32_t>(reinterpret_cast<const uint32_t *>(bmp->line[y])[x]);
  return getpixel(const_cast<BITMAP *>(bmp), x, y);
}

// Writes one pixel of a 32-bit image; nothing outside it.
inline void set_image_pixel(BITMAP *bmp, int x, int y, int32_t colour) {
  if (!bmp || x < 0 || y < 0 || x >= bmp->w || y >= bmp->h)
    return;
  if (bitmap_color_depth(bmp) == 32 && is_memory_bitmap(bmp))
    reinterpret_cast<uint32_t *>(bmp->line[y])[x] = static_cast<uint32_t>(colour);
  else
    putpixel(bmp, x, y, colour);
}

// The material bits at a level pixel (see MaterialBits); -1 outside the level.
inline int32_t material_at(int x, int y) { return image_pixel(level.material, x, y); }

// The material image's rows for loops that read it at every step of every object: where the image
// is a 32-bit memory bitmap whose rows lie evenly spaced, row 0 and the spacing, so that a read
// inside it is one multiply and one load, with none of image_pixel's questions to the bitmap.
// Made when such a loop starts; the loop may dig and paint the images, but never replaces them.
struct MaterialRows {
  const uint32_t *row0 = nullptr; // null: every read goes through material_at
  intptr_t pitch = 0;             // pixels from a row to the next
  int32_t w = 0, h = 0;
};
MaterialRows material_rows();

// material_at through the rows.
inline int32_t material_in(const MaterialRows &m, int x, int y) {
  if (m.row0 && static_cast<uint32_t>(x) < static_cast<uint32_t>(m.w) &&
      static_cast<uint32_t>(y) < static_cast<uint32_t>(m.h))
    return static_cast<int32_t>(m.row0[y * m.pitch + x]);
  return material_at(x, y);
}
