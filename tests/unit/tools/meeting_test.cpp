// The meeting measure's way search on small made-up material maps: the rope through open air,
// digging through earth, and no way through rock.
#include "tools/measure/meeting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t ROCK = MAT_OBJECT_SOLID | MAT_WORM_SOLID;
constexpr int32_t EARTH = ROCK | MAT_DIGGABLE;

// A 60 x 40 level: a floor from row 30, and a wall of `wall` at columns 28-32 up to the top.
struct Map {
  std::vector<int32_t> bits = std::vector<int32_t>(60 * 40, 0);
  int32_t at(int x, int y) const { return x < 0 || y < 0 || x >= 60 || y >= 40 ? ROCK : bits[y * 60 + x]; }
  void fill(int x0, int y0, int x1, int y1, int32_t m) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++)
        bits[y * 60 + x] = m;
  }
  measure::PlaceMap places() const {
    return measure::places(60, 40, [this](int x, int y) { return at(x, y); });
  }
};

TEST(MeasureMeeting, TimesTheQuickestWayAtRopeAndDiggingSpeeds) {
  struct Row {
    const char *what;
    int32_t wall; // 0: none
    int from_y;   // the start's row: 21 stands on the floor, 5 hangs in the air
    int32_t least, most;
  } rows[] = {
      {"over the floor: on the rope", 0, 21, 40 * measure::ROPE_COST, 40 * measure::ROPE_COST},
      {"across the air", 0, 5, 40 * measure::ROPE_COST, 40 * measure::ROPE_COST},
      {"through earth: digging the width of wall and worm", EARTH, 21, 33 * measure::ROPE_COST + 7 * measure::DIG_COST,
       33 * measure::ROPE_COST + 7 * measure::DIG_COST},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    Map m;
    m.fill(0, 30, 59, 39, ROCK);
    if (r.wall)
      m.fill(28, 0, 32, 29, r.wall);
    measure::PlaceMap p = m.places();
    std::vector<int32_t> t = measure::travel_times(p, 10, r.from_y);
    int32_t there = t[static_cast<size_t>(r.from_y) * 60 + 50];
    EXPECT_GE(there, r.least);
    EXPECT_LE(there, r.most);
  }
}

TEST(MeasureMeeting, NoWayThroughRock) {
  Map m;
  m.fill(0, 30, 59, 39, ROCK);
  m.fill(28, 0, 32, 29, ROCK);
  measure::PlaceMap p = m.places();
  std::vector<int32_t> t = measure::travel_times(p, 10, 21);
  EXPECT_EQ(t[21 * 60 + 50], measure::UNREACHED);
  EXPECT_LT(t[21 * 60 + 20], measure::UNREACHED);
  EXPECT_EQ(measure::travel_times(p, 30, 21)[21 * 60 + 10], measure::UNREACHED) << "a start inside rock goes nowhere";
}

} // namespace
