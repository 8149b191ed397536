// Where a worm gets to by walking, jumping and digging: the jump height the rules give, small
// levels drawn in rectangles, and the largest group of start points that reach one another.
#include "world_fixture.h"
#include "worm_setup.h"

#include "analysis/reachability.h"
#include "content/game_rules.h"
#include "world/game_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// ROCK and DIRT differ in the single bit MAT_DIGGABLE, so a case that swaps one for the other,
// such as the sealed room and its dirt door, turns on digging alone.
constexpr int32_t ROCK = MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID;
constexpr int32_t DIRT = ROCK | MAT_DIGGABLE;
constexpr int32_t JUMPER = MAT_OBJECT_SOLID | MAT_WORM_SOLID | MAT_JUMPER;
constexpr int32_t KICKER = MAT_OBJECT_SOLID | MAT_WORM_SOLID | MAT_KICKER;

// A material image drawn with filled rectangles.
struct Sketch {
  // Pixels are stored row by row, so (x, y) is element y * w + x; a new sketch is all zeros, with
  // no material bit set.
  int32_t w, h;
  std::vector<int32_t> m;
  Sketch(int32_t width, int32_t height) : w(width), h(height), m(static_cast<size_t>(width * height), 0) {}
  // A fill replaces the bits below it instead of adding to them, so the last rectangle wins: pit()
  // carves its hole with 0, and the dirt door overwrites rock. Parts outside the image are
  // skipped. The return by reference allows chaining; the functions and lambdas that end in a fill
  // return a Sketch by value, which copies it before the temporary is gone.
  Sketch &fill(int x0, int y0, int x1, int y1, int32_t bits) { // inclusive corners
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++)
        if (x >= 0 && y >= 0 && x < w && y < h)
          m[static_cast<size_t>(y * w + x)] = bits;
    return *this;
  }
  // The map is given a pointer into m, so the tests keep the sketch in a named local until the
  // query has returned.
  ReachMap map() const { return ReachMap{w, h, m.data()}; }
};

// The defaults of the rules: a jump of 1000 rises 13 pixels.
ReachRules plain_rules(int32_t jump = 1000) { return ReachRules{jump, 40, 5000, 1000, 1000}; }

// The speed of every frame is added up while it is still upward, and the thousandths are cut down
// to whole pixels. With gravity 80 the terms are 1000 + 920 + ... + 40, thirteen of them, which
// makes 6760 and so 6 pixels. A speed of 40 adds one term of 40 thousandths and gives 0. Without
// gravity the sum has no end, so INT32_MAX stands for an unlimited height.
TEST(JumpRise, SumsTheSpeedOfEachFrameUntilGravityTurnsIt) {
  struct Row {
    const char *what;
    int32_t speed, gravity, expected;
  } rows[] = {
      {"the defaults: 1000 + 960 + ... + 40", 1000, 40, 13},
      {"1050: 26 frames, 14300 thousandths", 1050, 40, 14},
      {"twice the speed, four times the height", 2000, 40, 51},
      {"heavier gravity", 1000, 80, 6},
      {"too slow to leave its pixel", 40, 40, 0},
      {"no speed", 0, 40, 0},
      {"a downward speed", -500, 40, 0},
      {"no gravity never turns", 1000, 0, INT32_MAX},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(jump_rise(r.speed, r.gravity), r.expected);
  }
}

// The rise is the world's own: a worm jumping from flat rock in the real motion code, from the
// bottom of its pixel, peaks that many pixels above where it stood.
TEST_F(WorldTest, JumpRiseIsHowHighTheWorldsWormJumps) {
  for (int32_t jump : {1000, 1050, 1700}) {
    SCOPED_TRACE(jump);
    reset_game_state();
    rules.JumpForce = jump;
    make_open_level(60, 120, 100);
    Worm &w = seat_worm(0, 30, 91);
    // y grows downward in thousandths of a pixel, so 91999 is the lowest spot within row 91. The
    // spot matters: a jump of 1050 rises 14300, from 91999 to 77699, which is row 77 and 14 rows
    // up; from 91000 it would end in row 76 and count as 15.
    w.y = w.prev_y = 91999;
    const uint8_t none[MAX_PLAYERS] = {};
    const uint8_t jump_key[MAX_PLAYERS] = {input_byte({CTRL_JUMP})};
    for (int i = 0; i < 4; i++)
      tick_and_move(none);
    // The height is measured from row 91, so a worm that sank or slid during the idle frames has
    // to end the test here.
    ASSERT_EQ(w.py, 91);
    int highest = w.py;
    // 200 frames outlast the longest rise: at gravity 40 a jump of 1700 has lost its upward speed
    // after 43.
    for (int frame = 0; frame < 200; frame++) {
      tick_and_move(frame < 4 ? jump_key : none);
      highest = std::min(highest, static_cast<int>(w.py));
    }
    EXPECT_EQ(91 - highest, jump_rise(jump, rules.Gravity));
  }
}

// One level with two points, a and b, and the expected answer for each direction. The directions
// are separate because a drop or a pad can lead one way only. The level is kept as a function, so
// each case draws its own.
struct Case {
  const char *what;
  std::function<Sketch()> draw;
  ReachRules rules;
  int32_t ax, ay, bx, by;
  bool a_to_b, b_to_a;
};

// Levels 120 x 80 with a rock floor from row 70: a worm at rest there has its point on row 61.
constexpr int FLOOR = 70, REST = FLOOR - 9;
Sketch floored() { return Sketch(120, 80).fill(0, FLOOR, 119, 79, ROCK); }
// A taller level whose floor has a pit 48 pixels deep from column x0 to x1.
Sketch pit(int x0, int x1) { return Sketch(120, 120).fill(0, FLOOR, 119, 119, ROCK).fill(x0, FLOOR, x1, 117, 0); }

TEST(Reachability, WalksJumpsAndDigsWhereTheWormFits) {
  // Plain rules rise 13 pixels, which sets the sizes here: a wall of 10 is cleared, while one of
  // 40 or a ledge of 30 is not. The ledge and the pads give one-way answers: a worm drops off the
  // ledge, and the pads lie in columns 40 to 57, left of the wall, where b cannot use them. The
  // pit is 48 deep, so a worm that falls in stays there. For the passage, rock down to row 61
  // leaves rows 62 to 69 free, which is 8; one row more leaves 7.
  const Case cases[] = {
      {"flat floor", floored, plain_rules(), 10, REST, 100, REST, true, true},
      {"a rock wall 10 high: jumped", [] { return floored().fill(58, FLOOR - 10, 62, FLOOR, ROCK); }, plain_rules(), 10,
       REST, 100, REST, true, true},
      {"a rock wall 40 high stops a plain jump", [] { return floored().fill(58, FLOOR - 40, 62, FLOOR, ROCK); },
       plain_rules(), 10, REST, 100, REST, false, false},
      {"the same wall with JumpForce 2000 (51 pixels)", [] { return floored().fill(58, FLOOR - 40, 62, FLOOR, ROCK); },
       plain_rules(2000), 10, REST, 100, REST, true, true},
      {"a dirt wall 40 high is dug through", [] { return floored().fill(56, FLOOR - 40, 64, FLOOR, DIRT); },
       plain_rules(), 10, REST, 100, REST, true, true},
      {"a rock room around b", [] { return floored().fill(80, 40, 82, FLOOR, ROCK).fill(80, 40, 119, 42, ROCK); },
       plain_rules(), 10, REST, 100, REST, false, false},
      {"a dirt door in the rock room's wall is dug through",
       [] { return floored().fill(80, 40, 82, FLOOR, ROCK).fill(80, 40, 119, 42, ROCK).fill(80, 50, 82, 69, DIRT); },
       plain_rules(), 10, REST, 100, REST, true, true},
      {"a ledge 30 up: dropped from, not climbed", [] { return floored().fill(70, FLOOR - 30, 119, FLOOR, ROCK); },
       plain_rules(), 10, REST, 100, REST - 30, false, true},
      {"a gap of 12 over a deep pit is jumped", [] { return pit(54, 65); }, plain_rules(), 10, REST, 100, REST, true,
       true},
      {"a gap of 90 is not: the worm ends in the pit", [] { return pit(15, 104); }, plain_rules(), 8, REST, 112, REST,
       false, false},
      {"a passage 8 rows high lets the worm through", [] { return floored().fill(40, 0, 80, FLOOR - 9, ROCK); },
       plain_rules(), 10, REST, 100, REST, true, true},
      {"7 rows do not", [] { return floored().fill(40, 0, 80, FLOOR - 8, ROCK); }, plain_rules(), 10, REST, 100, REST,
       false, false},
      {"a jumper pad lifts over a wall 40 high",
       [] { return floored().fill(58, FLOOR - 40, 62, FLOOR, ROCK).fill(40, FLOOR, 57, FLOOR, JUMPER); },
       ReachRules{1000, 40, 5000, 1500, 1000}, 50, REST, 100, REST, true, false},
      {"an upward kicker too",
       [] { return floored().fill(58, FLOOR - 40, 62, FLOOR, ROCK).fill(40, FLOOR, 57, FLOOR, KICKER); },
       ReachRules{1000, 40, 5000, 1000, -1500}, 50, REST, 100, REST, true, false},
      {"the bottom edge holds a worm up but gives no jump", [] { return Sketch(120, 80).fill(0, 40, 20, 45, ROCK); },
       plain_rules(), 10, 31, 100, 70, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Sketch s = c.draw();
    // Point 0 is a and point 1 is b. Bit j of reach[i] says that point i gets to point j, so a to
    // b is bit value 2 of reach[0], and b to a is bit value 1 of reach[1]. Each point's own bit is
    // expected even where the other cannot be reached.
    const int32_t xs[2] = {c.ax, c.bx}, ys[2] = {c.ay, c.by};
    std::vector<uint32_t> reach = reach_between(s.map(), c.rules, xs, ys, 2);
    ASSERT_EQ(reach.size(), 2u);
    EXPECT_EQ((reach[0] & 2) != 0, c.a_to_b);
    EXPECT_EQ((reach[1] & 1) != 0, c.b_to_a);
    EXPECT_EQ(reach[0] & 1, 1u);
    EXPECT_EQ(reach[1] & 2, 2u);
  }
}

TEST(Reachability, ReachFromMarksThePlacesOnTheWay) {
  Sketch s = floored().fill(58, FLOOR - 40, 62, FLOOR, ROCK);
  // The answer holds one byte per pixel in the same row order as the sketch, nonzero where the
  // worm's point can be. The wall's top is row 30 and the jump rises 13, so everything right of it
  // stays unmarked.
  std::vector<uint8_t> reached = reach_from(s.map(), plain_rules(), 10, REST);
  ASSERT_EQ(reached.size(), static_cast<size_t>(120 * 80));
  auto at = [&](int x, int y) { return reached[static_cast<size_t>(y * 120 + x)] != 0; };
  EXPECT_TRUE(at(10, REST));
  EXPECT_TRUE(at(50, REST));
  EXPECT_TRUE(at(10, REST - 13)) << "the top of a standing jump";
  EXPECT_FALSE(at(10, REST - 14));
  EXPECT_FALSE(at(60, REST - 45)) << "above the wall";
  EXPECT_FALSE(at(80, REST));
  // Out of the borders the start is moved in: x 4 .. W - 4, y 0 .. H - 10.
  std::vector<uint8_t> clamped = reach_from(s.map(), plain_rules(), 0, REST);
  EXPECT_TRUE(clamped[static_cast<size_t>(REST * 120 + 4)]);
}

TEST(Reachability, ALevelTooSmallForTheWormHasNoPlaces) {
  // The borders leave no room in 7 x 9: x would run from 4 to 3 and y from 0 to -1. Both queries
  // still have to answer in full size, with each point reaching just itself and 63 zero bytes, not
  // with an empty vector.
  Sketch s(7, 9);
  const int32_t xs[2] = {1, 5}, ys[2] = {1, 1};
  std::vector<uint32_t> reach = reach_between(s.map(), plain_rules(), xs, ys, 2);
  EXPECT_EQ(reach, (std::vector<uint32_t>{1u, 2u}));
  EXPECT_EQ(reach_from(s.map(), plain_rules(), 1, 1), std::vector<uint8_t>(63, 0));
}

TEST(Reachability, TheLargestJoinedGroupOfPoints) {
  // Points belong together only when each reaches the other. In the third row points 0 and 1 both
  // reach point 2, but its mask 0b100 leads nowhere else, so it is left out. On equal size the
  // group holding point 0 wins, and an empty list gives the mask 0.
  struct Row {
    const char *what;
    std::vector<uint32_t> reach;
    uint32_t expected;
  } rows[] = {
      {"all joined", {0b111, 0b111, 0b111}, 0b111},
      {"one sealed in", {0b011, 0b011, 0b100}, 0b011},
      {"one reached but with no way back", {0b111, 0b111, 0b100}, 0b011},
      {"two groups of two: the one with point 0", {0b0011, 0b0011, 0b1100, 0b1100}, 0b0011},
      {"the bigger group without point 0", {0b0001, 0b1110, 0b1110, 0b1110}, 0b1110},
      {"none joined: point 0 alone", {0b01, 0b10}, 0b01},
      {"no points", {}, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(largest_joined_group(r.reach), r.expected);
  }
}

} // namespace
