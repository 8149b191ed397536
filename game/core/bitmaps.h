// Releasing bitmaps exactly once.
#pragma once

struct BITMAP;

// Destroys the bitmap if there is one and forgets it, so nothing is released twice.
void destroy_bitmap_once(BITMAP *&b);
