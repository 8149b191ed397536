// The level generator's floor pass: gentle slopes become level runs joined by short ramps, shallow
// pits and bumps go, and what is built or has no room above it is left alone.
#include "tools/content/level_kit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using lvl::Grid;

// The top of the ground in each column: the first solid pixel from row 13 down (above it hangs
// the ceiling of one case).
std::vector<int> tops(const Grid &g) {
  std::vector<int> t(static_cast<size_t>(g.w), g.h);
  for (int x = 0; x < g.w; x++)
    for (int y = 13; y < g.h; y++)
      if (g.solid(x, y)) {
        t[static_cast<size_t>(x)] = y;
        break;
      }
  return t;
}

// Ground of `m` from row `top(x)` down in a w x h grid of air.
template <class Top> Grid ground(int w, int h, lvl::Mat m, Top top) {
  Grid g(w, h, lvl::AIR);
  for (int x = 0; x < w; x++)
    g.rect(x, top(x), x, h - 1, m);
  return g;
}

TEST(LevelKitFloors, AGentleSlopeBecomesLevelRunsAndShortRamps) {
  // Down a pixel every eight columns: twelve one-pixel drops a worm would hover over.
  Grid g = ground(100, 40, lvl::DIRT, [](int x) { return 14 + x / 8; });
  const std::vector<int> before = tops(g);
  g.even_floors(6);
  const std::vector<int> after = tops(g);
  int levelled = 0, run = 1; // columns in level runs of 20 or more
  for (size_t x = 1; x <= after.size(); x++) {
    if (x < after.size()) {
      EXPECT_LT(std::abs(after[x] - before[x]), 6) << x;
      int d = after[x] - after[x - 1];
      EXPECT_TRUE(d == 0 || d == 1) << "a ramp goes down one pixel a column at most, at " << x;
      if (d == 0) {
        run++;
        continue;
      }
    }
    levelled += run >= 20 ? run : 0;
    run = 1;
  }
  EXPECT_EQ(after.front(), before.front());
  EXPECT_GE(levelled, 70) << "runs of eight columns should have become long level floors";
}

TEST(LevelKitFloors, ShallowPitsAndBumpsGoWhatIsBuiltOrLowStays) {
  struct Row {
    const char *what;
    lvl::Mat m;
    bool low_ceiling; // rock hanging down to row 11 over columns 11-13 of the pit
    bool levelled;
  } rows[] = {
      {"dirt: the pit is filled and the bump cut", lvl::DIRT, false, true},
      {"sand too", lvl::SAND, false, true},
      {"timber is built, not ground: left as it is", lvl::WOOD, false, false},
      {"under a low ceiling the pit stays: filled, it would leave a worm no room", lvl::DIRT, true, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Level ground at row 20 with a pit two deep at columns 10-14 and a bump two high at 26-30.
    Grid g = ground(40, 30, r.m, [](int x) { return x >= 10 && x <= 14 ? 22 : (x >= 26 && x <= 30 ? 18 : 20); });
    if (r.low_ceiling)
      g.rect(11, 0, 13, 11, lvl::ROCK);
    g.even_floors(6);
    const std::vector<int> after = tops(g);
    for (int x = 10; x <= 14; x++) {
      bool under_ceiling = r.low_ceiling && x >= 11 && x <= 13;
      EXPECT_EQ(after[static_cast<size_t>(x)], r.levelled && !under_ceiling ? 20 : 22) << x;
    }
    for (int x = 26; x <= 30; x++)
      EXPECT_EQ(after[static_cast<size_t>(x)], r.levelled ? 20 : 18) << x;
  }
}

TEST(LevelKitFloors, WallsStayAndLowStepsGo) {
  struct Row {
    const char *what;
    int drop;        // the ground at columns 30 and on lies this much lower than before them
    int after_right; // where its top is after the pass
  } rows[] = {
      {"a cliff of eight is a real step", 8, 28},
      {"a straight ledge of three is a wall a worm climbs with a bump", 3, 23},
      {"a ledge of two is walked over: the lower floor is filled up", 2, 20},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    Grid g = ground(60, 40, lvl::DIRT, [&](int x) { return x < 30 ? 20 : 20 + r.drop; });
    g.even_floors(6);
    const std::vector<int> after = tops(g);
    for (int x = 0; x < 30; x++)
      EXPECT_EQ(after[static_cast<size_t>(x)], 20) << x;
    for (int x = 30; x < 60; x++)
      EXPECT_EQ(after[static_cast<size_t>(x)], r.after_right) << x;
  }
}

} // namespace
