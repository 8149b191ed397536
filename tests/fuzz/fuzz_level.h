// The fuzz targets' level: 40x30, air above, diggable dirt below row 20, a rock ledge and a
// jumper pad. Small, so that a match on it costs little, and holding each kind of ground.
#pragma once

#include "content/level.h"
#include "world/game_state.h"

#include <allegro.h>

constexpr int FUZZ_LEVEL_W = 40, FUZZ_LEVEL_H = 30;

// Three 32-bit bitmaps of the level's size, made once per process (background, image, material).
inline void make_fuzz_level_images(BITMAP *images[3]) {
  for (int i = 0; i < 3; i++)
    images[i] = create_bitmap_ex(32, FUZZ_LEVEL_W, FUZZ_LEVEL_H);
}

// The level drawn into `images` and put in place; its keys are left as they were.
inline void make_fuzz_level(BITMAP *const images[3]) {
  level = Level{};
  level.background = images[0];
  level.image = images[1];
  level.material = images[2];
  clear_to_color(level.background, 0);
  clear_to_color(level.image, 0xFF00FF);
  clear_to_color(level.material, 0);
  int dirt = MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID | MAT_DIGGABLE;
  rectfill(level.material, 0, 20, FUZZ_LEVEL_W - 1, FUZZ_LEVEL_H - 1, dirt);
  rectfill(level.image, 0, 20, FUZZ_LEVEL_W - 1, FUZZ_LEVEL_H - 1, 0x804000);
  rectfill(level.material, 14, 10, 24, 11, MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID);
  rectfill(level.material, 30, 19, 33, 19, MAT_OBJECT_SOLID | MAT_WORM_SOLID | MAT_JUMPER);
  level.Width = FUZZ_LEVEL_W;
  level.Height = FUZZ_LEVEL_H;
}
