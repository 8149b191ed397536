// Releasing bitmaps exactly once.
#include "core/bitmaps.h"

#include <allegro.h>

void destroy_bitmap_once(BITMAP *&b) {
  if (b)
    destroy_bitmap(b);
  b = nullptr;
}
