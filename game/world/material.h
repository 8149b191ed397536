// Reading and writing the level's material and level images pixel by pixel, with the image rules
// every peer must share: outside an image a read gives -1 (every bit set) and a write does nothing.
#pragma once

#include "content/level.h"

// Allegro's bitmaps only: the world never sees its keyboard, timer or sound.
#include <allegro/base.h>
#include <allegro/gfx.h>
#include <allegro/draw.h>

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
