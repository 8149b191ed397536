// Small levels drawn as rows of text for the computer players' tests, each with an obstacle
// between where a worm starts and where it is to go.
#pragma once

#include "content/level.h"
#include "world/game_state.h"
#include "world_fixture.h"

#include <allegro.h>

#include <string>
#include <utility>
#include <vector>

// A level of rows drawn in the legend of make_level, each given with how many times it repeats.
inline void drawn_level(const std::vector<std::pair<int, std::string>> &bands) {
  std::vector<std::string> rows;
  for (const auto &[count, row] : bands)
    for (int i = 0; i < count; i++)
      rows.push_back(row);
  free_level();
  int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  make_open_level(w, h, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      int m = c == '#' ? MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID
                       : (c == 'd' ? MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID | MAT_DIGGABLE : 0);
      putpixel(level.material, x, y, m);
    }
}

inline const std::string SKY(40, '.');
inline const std::string ROCK(40, '#');

// The drawn levels; each names where a worm starts and where it is to go (columns; it stands on
// the first ground at or below the given row).
struct Drawn {
  const char *what;
  std::vector<std::pair<int, std::string>> bands;
  int from_x, from_y, to_x, to_y;
};

// clang-format off
inline const Drawn GAP = {"a gap that needs a jump",
    {{20, SKY},
     {10, "############................############"}},
    8, 0, 32, 0};
inline const Drawn WALL = {"a wall of dirt from floor to ceiling",
    {{8, ROCK},
     {12, "#................dddd..................#"},
     {10, ROCK}},
    8, 8, 32, 8};
// A worm pushing against a wall climbs it, but not an overhang: this pit is a bottle whose neck
// is higher than a jump from its floor.
inline const Drawn PIT = {"a pit that needs the rope",
    {{10, SKY},
     {4, "#################......#################"},
     {15, "##########....................##########"},
     {1, ROCK}},
    20, 14, 8, 0};
inline const Drawn DIRT_ROOM = {"a room sealed by dirt",
    {{6, ROCK},
     {14, "####................dddd............####"},
     {10, ROCK}},
    8, 6, 28, 6};
inline const Drawn ROCK_ROOM = {"a room sealed by rock",
    {{6, ROCK},
     {14, "####................####............####"},
     {10, ROCK}},
    8, 6, 28, 6};
// clang-format on
