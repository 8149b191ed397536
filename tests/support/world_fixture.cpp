// Text-drawn levels for the simulation tests.
#include "world_fixture.h"

#include "content/level.h"
#include "world/game_state.h"

#include <allegro.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One legend row pairs a level character with the material bits and the image colour written for
// its pixel.
struct Legend {
  char c;
  int material;
  int colour;
};

// 'S' paints exactly what '.' does; its start point is added in make_level. Each character appears
// once, so the search there has at most one match.
const Legend legend[] = {
    {'.', 0, SEE_THROUGH},
    {'S', 0, SEE_THROUGH},
    {'#', MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID, LEVEL_ROCK},
    {'d', MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID | MAT_DIGGABLE, LEVEL_DIRT},
    {'i', MAT_OBJECT_SOLID | MAT_DIGGABLE | MAT_WORM_SOLID, LEVEL_ICE},
    {'j', MAT_OBJECT_SOLID | MAT_WORM_SOLID | MAT_JUMPER, LEVEL_PAD},
    {'k', MAT_OBJECT_SOLID | MAT_WORM_SOLID | MAT_KICKER, LEVEL_PAD},
    {'f', MAT_WORM_SOLID, SEE_THROUGH},
};

// The old level must be freed before Level{} overwrites its bitmap pointers. Allegro does not
// clear a new bitmap, so all three are filled here: until something is drawn, every pixel is air
// over black.
void replace_level(int w, int h) {
  free_level();
  level = Level{};
  level.background = create_bitmap_ex(32, w, h);
  level.image = create_bitmap_ex(32, w, h);
  level.material = create_bitmap_ex(32, w, h);
  clear_to_color(level.background, 0);
  clear_to_color(level.image, SEE_THROUGH);
  clear_to_color(level.material, 0);
  level.Width = w;
  level.Height = h;
  level.JumperForce = 1000;
  level.KickerForce = 1000;
}

} // namespace

void make_level(std::initializer_list<const char *> rows) {
  std::vector<std::string> lines(rows.begin(), rows.end());
  int h = static_cast<int>(lines.size());
  int w = h ? static_cast<int>(lines[0].size()) : 0;
  replace_level(w, h);
  for (int y = 0; y < h; y++) {
    // A wrong length fails the test but drawing goes on. The loop below stops at the shorter of
    // the two lengths, so a short row ends in air and a long one is cut at w.
    EXPECT_EQ(static_cast<int>(lines[y].size()), w) << "row " << y;
    for (int x = 0; x < w && x < static_cast<int>(lines[y].size()); x++) {
      char c = lines[y][x];
      const Legend *found = nullptr;
      for (const Legend &l : legend)
        if (l.c == c)
          found = &l;
      EXPECT_NE(found, nullptr) << "unknown level character '" << c << "' at " << x << "," << y;
      if (!found)
        continue;
      putpixel(level.material, x, y, found->material);
      putpixel(level.image, x, y, found->colour);
      // Start points are numbered in reading order, top row first and left to right; those past
      // MAX_START_POINTS stay plain air.
      if (c == 'S' && level.start_point_count < MAX_START_POINTS)
        level.start_points[level.start_point_count++] = StartPoint{x, y};
    }
  }
}

void make_open_level(int w, int h, int ground_y) {
  replace_level(w, h);
  for (int y = ground_y; y < h; y++)
    for (int x = 0; x < w; x++) {
      putpixel(level.material, x, y, MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID);
      putpixel(level.image, x, y, LEVEL_ROCK);
    }
}
