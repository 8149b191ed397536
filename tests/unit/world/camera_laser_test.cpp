// The camera's draws and placement, and the laser sights' tracing with its draws and stops.
#include "world_fixture.h"

#include "content/level.h"
#include "content/weapon_defs.h"
#include "world/camera.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/random_table.h"
#include "world/trig_tables.h"
#include "world/view_state.h"

#include <allegro.h>

#include <vector>

namespace {

// Checks where update_camera places a worm's view and where trace_laser_sights ends each beam, and
// counts the random draws both take from game.random_cursor. put_worm fills a slot by hand, its
// position both in pixels and in thousandths; a case then calls one of the two functions and reads
// the outcome from view.worms and laser_traces. A draw too many or too few would shift those after
// it, so tables of cases reset the game state before each row. laser_walk is compared on its own
// with Allegro's do_line.
Worm &put_worm(int slot, int px, int py, int health = 100) {
  if (game.player_count <= slot)
    game.player_count = slot + 1;
  Worm &w = game.worms[slot];
  w.slot = slot;
  w.join_state = JOIN_IN_GAME;
  w.health = health;
  w.px = px;
  w.py = py;
  w.x = px * 1000;
  w.y = py * 1000;
  return w;
}

struct Point {
  int x, y;
  bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

// do_line takes a plain function and no context pointer, so collect finds its list through this
// global; it must point at a live vector before do_line runs.
std::vector<Point> *collected;
void collect(BITMAP *, int x, int y, int) { collected->push_back(Point{x, y}); }

} // namespace

// The view is 320 by 150: the camera is the worm's pixel less (160, 75), held between 0 and the
// level's size less the view's. At (630, 290) that would be (470, 215), held at (320, 150).
TEST_F(WorldTest, CameraFollowsTheLivingWormWithinTheLevel) {
  make_open_level(640, 300, 300);
  struct Case {
    const char *what;
    int px, py, want_x, want_y;
  } cases[] = {
      {"top-left corner", 100, 50, 0, 0},       {"last centre that keeps the corner", 160, 75, 0, 0},
      {"one past it", 161, 76, 1, 1},           {"middle", 320, 150, 160, 75},
      {"last free centre", 480, 225, 320, 150}, {"bottom-right corner", 630, 290, 320, 150},
      {"outside the level", -50, 900, 0, 150},
  };
  for (const Case &c : cases) {
    reset_game_state();
    put_worm(0, c.px, c.py);
    update_camera();
    EXPECT_EQ(view.worms[0].camera_x, c.want_x) << c.what;
    EXPECT_EQ(view.worms[0].camera_y, c.want_y) << c.what;
    EXPECT_EQ(game.random_cursor, 2) << c.what;
  }
}

// The offset is added after the camera is held within the level, and the sum is held again. At
// (630, 290) the held corner (320, 150) moves to (319, 149) on -1; added to the raw (470, 215)
// instead, the shake would vanish at the edge.
TEST_F(WorldTest, CameraShakes) {
  make_open_level(640, 300, 300);
  // Cursor 0 draws entries 1 and 2 (-542, -669): offsets 0, -1. Cursor 5: entries 6, 7 (473,
  // 344): +1, +1. Cursor 1: entries 2, 3 (-669, -513): -1, -1.
  struct Case {
    const char *what;
    int cursor, px, py, shaking, want_x, want_y;
  } cases[] = {
      {"not shaking", 5, 320, 150, 0, 160, 75},
      {"middle, 0 and -1", 0, 320, 150, 1, 160, 74},
      {"middle, +1 and +1", 5, 320, 150, 1, 161, 76},
      {"top-left, +1 moves inward", 5, 10, 10, 1, 1, 1},
      {"top-left, -1 stays inside", 1, 10, 10, 1, 0, 0},
      {"bottom-right, -1 moves inward", 1, 630, 290, 1, 319, 149},
      {"bottom-right, +1 stays inside", 5, 630, 290, 1, 320, 150},
  };
  for (const Case &c : cases) {
    reset_game_state();
    game.random_cursor = c.cursor;
    game.frame_counter = 100;
    // A shake lasts while frame_counter is below shake_until: at frame 100, 101 still shakes and
    // 100 is over.
    view.shake_until = c.shaking ? 101 : 100;
    put_worm(0, c.px, c.py);
    update_camera();
    EXPECT_EQ(view.worms[0].camera_x, c.want_x) << c.what;
    EXPECT_EQ(view.worms[0].camera_y, c.want_y) << c.what;
  }
}

// The level's size less the view's is negative here, (-120, -50). The worm at row 90 asks for
// camera row 15, which the upper limit alone would turn into -50, so the limit at 0 has to win.
TEST_F(WorldTest, CameraOnALevelSmallerThanTheViewStaysAtZero) {
  make_open_level(200, 100, 100);
  for (int cursor : {0, 1, 5}) {
    reset_game_state();
    game.random_cursor = cursor;
    view.shake_until = 1;
    put_worm(0, 150, 90);
    update_camera();
    EXPECT_EQ(view.worms[0].camera_x, 0) << cursor;
    EXPECT_EQ(view.worms[0].camera_y, 0) << cursor;
  }
}

// A dead worm's camera moves one pixel a frame on each axis. Point 0 at (600, 280) asks for (440,
// 205), held at (320, 150), so y arrives after 150 frames and x after 320.
TEST_F(WorldTest, CameraGlidesToTheNextStartPointWhileDead) {
  make_open_level(640, 300, 300);
  level.start_point_count = 2;
  level.start_points[0] = StartPoint{600, 280};
  level.start_points[1] = StartPoint{10, 10};
  game.next_start_point = 0;
  put_worm(0, 100, 50, 0);
  view.worms[0].camera_x = 0;
  view.worms[0].camera_y = 0;
  update_camera();
  EXPECT_EQ(view.worms[0].camera_x, 1);
  EXPECT_EQ(view.worms[0].camera_y, 1);
  for (int f = 1; f < 200; f++)
    update_camera();
  EXPECT_EQ(view.worms[0].camera_x, 200);
  EXPECT_EQ(view.worms[0].camera_y, 150) << "arrived on this axis and stays";
  for (int f = 200; f < 400; f++)
    update_camera();
  EXPECT_EQ(view.worms[0].camera_x, 320);
  EXPECT_EQ(view.worms[0].camera_y, 150);
  EXPECT_EQ(game.random_cursor, 800);
  // Past the last start point the next spawn takes point 0; the other point glides back.
  game.next_start_point = 1;
  update_camera();
  EXPECT_EQ(view.worms[0].camera_x, 319);
  EXPECT_EQ(view.worms[0].camera_y, 149);
  game.next_start_point = 7;
  view.worms[0].camera_x = 0;
  view.worms[0].camera_y = 0;
  update_camera();
  EXPECT_EQ(view.worms[0].camera_x, 1);
  // No start points: the spawn at (10, 10) keeps the corner.
  level.start_point_count = 0;
  update_camera();
  EXPECT_EQ(view.worms[0].camera_x, 0);
  EXPECT_EQ(view.worms[0].camera_y, 0);
}

// Slot 3 has not joined, so its camera keeps 77 although a px of 500 would put it at 320.
TEST_F(WorldTest, CameraDrawsTwiceEvenWithTheLocalSlotEmpty) {
  make_open_level(640, 300, 300);
  view.local_slot = 3;
  view.worms[3].camera_x = 77;
  game.worms[3].px = 500;
  update_camera();
  EXPECT_EQ(game.random_cursor, 2);
  EXPECT_EQ(view.worms[3].camera_x, 77);
  // The cursor moves before it reads: the first draw goes from 4999 to 0, the second to 1.
  game.random_cursor = 4999;
  update_camera();
  EXPECT_EQ(game.random_cursor, 1) << "wraps through entry 0";
}

TEST(WorldLaserWalk, SameOrderAsAllegrosLineWalker) {
  std::vector<Point> ours, theirs;
  collected = &theirs;
  // do_line only hands the bitmap on to collect, which ignores it, so one pixel is enough for
  // lines of any length.
  BITMAP *target = create_bitmap_ex(32, 1, 1);
  int tested = 0;
  const int ends[][4] = {
      {0, 0, 0, 0},        {0, 0, 10, 0},          {0, 0, -10, 0},       {0, 0, 0, 10},  {0, 0, 0, -10},
      {0, 0, 7, 7},        {0, 0, -7, 7},          {0, 0, 7, -7},        {0, 0, -7, -7}, {5, 5, 2005, 1809},
      {5, 5, -1995, -185}, {100, 200, 143, -1800}, {100, 200, 57, 2200}, {0, 0, 3, 1},   {0, 0, 1, 3},
      {-40, 30, 1960, 31}, {10, 10, 9, 2010},      {10, 10, -1990, 9},
  };
  auto check = [&](int x1, int y1, int x2, int y2) {
    ours.clear();
    theirs.clear();
    laser_walk(x1, y1, x2, y2, [&](int x, int y) {
      ours.push_back(Point{x, y});
      return true;
    });
    do_line(target, x1, y1, x2, y2, 0, collect);
    ASSERT_EQ(ours.size(), theirs.size()) << x1 << "," << y1 << " to " << x2 << "," << y2;
    for (size_t i = 0; i < ours.size(); i++)
      ASSERT_TRUE(ours[i] == theirs[i]) << x1 << "," << y1 << " to " << x2 << "," << y2 << " point " << i;
    tested++;
  };
  for (const auto &e : ends)
    check(e[0], e[1], e[2], e[3]);
  // Every laser end from one origin: all aims, both sides.
  for (int aim = 0; aim < 34; aim++)
    for (int side : {1, -1})
      check(50, 60, 50 + side * 2 * SineTable[aim], 64 + 2 * CosineTable[aim]);
  // Many short lines in all directions, ties and near-ties.
  for (int dx = -13; dx <= 13; dx++)
    for (int dy = -13; dy <= 13; dy++)
      check(3, -2, 3 + dx, -2 + dy);
  // A failed ASSERT leaves only the lambda, before tested++. The sum is the 18 listed ends, 34
  // aims on two sides and 27 by 27 short lines.
  EXPECT_EQ(tested, 18 + 68 + 27 * 27);
  destroy_bitmap(target);
  // The walk stops where the visitor says.
  ours.clear();
  laser_walk(0, 0, 100, 0, [&](int x, int y) {
    ours.push_back(Point{x, y});
    return x < 4;
  });
  // The point at which the visitor says stop has already been visited, so 0 to 4 makes five.
  EXPECT_EQ(ours.size(), 5u);
}

namespace {

// Weapon 0 has no laser and weapon 1 a visible one. The rock fills only rows 10 to 17 of column
// 20, so a beam along row 14 is stopped and one along row 6 passes above it.
class WorldLaser : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    weapon_count = 2;
    weapon_defs[0] = WeaponDef{};
    weapon_defs[0].LaserSight = -1;
    weapon_defs[1] = WeaponDef{};
    weapon_defs[1].LaserSight = 0xFF0000;
    // A level 40 wide with a rock wall at x = 20.
    make_level({
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        "........................................", "........................................",
        "....................#...................", "....................#...................",
        "....................#...................", "....................#...................",
        "....................#...................", "....................#...................",
        "....................#...................", "....................#...................",
        "........................................", "........................................",
    });
  }
  // Worm `slot` at (px, py) aiming level to the right with the laser weapon ready.
  Worm &laser_worm(int slot, int px, int py) {
    Worm &w = put_worm(slot, px, py);
    w.facing = 0;
    w.aim = 16;
    // current_slot picks the entry in weapons, ammo and ready_at; that slot and the weapon in it
    // both happen to be number 1.
    w.current_slot = 1;
    w.weapons[1] = 1;
    w.ammo[1] = 3;
    w.ready_at[1] = 0;
    return w;
  }
  // The dots a trace of points x = from .. to on row y lights, from the draws after `cursor`.
  static std::vector<Point> expected_dots(int cursor, int from, int to, int y) {
    // A point takes its draw whether it lights or not. The cursor does not wrap here, so it must
    // stay within the table.
    std::vector<Point> dots;
    for (int x = from; x <= to; x++)
      if (RandomTable[++cursor] > 200)
        dots.push_back(Point{x, y});
    return dots;
  }
  static std::vector<Point> dots_of(int slot) {
    std::vector<Point> d;
    for (int i = 0; i < laser_traces[slot].dot_count; i++)
      d.push_back(Point{laser_traces[slot].dots[i].x, laser_traces[slot].dots[i].y});
    return d;
  }
};

} // namespace

// The beam starts four rows below py, at (10, 14). A point is tested for a stop before it draws,
// and the zoom's corner lies 24 pixels left of and above the stopping point.
TEST_F(WorldLaser, StopsAtSolidMaterialAfterOneDrawPerPoint) {
  laser_worm(0, 10, 10); // the laser runs along y = 14
  view.worms[0].camera_x = 5;
  trace_laser_sights();
  EXPECT_EQ(game.random_cursor, 10) << "points 10 to 19 draw; the rock at 20 does not";
  EXPECT_EQ(view.worms[0].zoom_x, 20 - 24);
  EXPECT_EQ(view.worms[0].zoom_y, 14 - 24);
  EXPECT_TRUE(dots_of(0) == expected_dots(0, 10, 19, 14));
  // Two empty lists would also compare equal, so some dots must have been lit.
  EXPECT_GT(laser_traces[0].dot_count, 0);
  EXPECT_EQ(laser_traces[0].color, 0xFF0000);
  EXPECT_EQ(laser_traces[0].camera_x, 5);
}

// The other worm's box is centred four rows below its py. With px 16 the beam stops at 13 after
// drawing for 10, 11 and 12. With py 6 the box reaches down to 6 + 4 + 4 = 14, the beam's row;
// with py 5 it ends one row above.
TEST_F(WorldLaser, StopsAtAnotherLivingWorm) {
  struct Case {
    const char *what;
    int other_px, other_py, other_health, other_join;
    int want_draws, want_stop_x;
  } cases[] = {
      {"box edge 3 pixels left of it", 16, 10, 100, JOIN_IN_GAME, 3, 13},
      {"box edge 4 pixels below its centre", 16, 6, 100, JOIN_IN_GAME, 3, 13},
      {"5 pixels off: passes", 16, 5, 100, JOIN_IN_GAME, 10, 20},
      {"a dead worm does not stop it", 16, 10, 0, JOIN_IN_GAME, 10, 20},
      {"an empty slot does not stop it", 16, 10, 100, JOIN_EMPTY, 10, 20},
  };
  for (const Case &c : cases) {
    reset_game_state();
    reset_view_state();
    laser_worm(0, 10, 10);
    Worm &o = put_worm(1, c.other_px, c.other_py, c.other_health);
    o.join_state = static_cast<int8_t>(c.other_join);
    trace_laser_sights();
    EXPECT_EQ(game.random_cursor, c.want_draws) << c.what;
    EXPECT_EQ(view.worms[0].zoom_x, c.want_stop_x - 24) << c.what;
    EXPECT_TRUE(dots_of(0) == expected_dots(0, 10, c.want_stop_x - 1, 14)) << c.what;
  }
}

TEST_F(WorldLaser, InvisibleLaserDrawsButLightsNoDots) {
  weapon_defs[1].LaserSight = -2;
  laser_worm(0, 10, 10);
  trace_laser_sights();
  EXPECT_EQ(game.random_cursor, 10);
  EXPECT_EQ(laser_traces[0].dot_count, 0);
  EXPECT_EQ(view.worms[0].zoom_x, 20 - 24);
}

TEST_F(WorldLaser, UntracedLasersDrawNothingAndLeaveTheZoom) {
  struct Case {
    const char *what;
    int laser, ammo, ready_at, health;
  } cases[] = {
      {"no laser", -1, 3, 0, 100},         {"zoom on object", -3, 3, 0, 100}, {"no ammo", 0xFF0000, 0, 0, 100},
      {"reloading", 0xFF0000, 3, 51, 100}, {"dead", 0xFF0000, 3, 0, 0},
  };
  for (const Case &c : cases) {
    reset_game_state();
    reset_view_state();
    game.frame_counter = 50;
    weapon_defs[1].LaserSight = c.laser;
    Worm &w = laser_worm(0, 10, 10);
    w.ammo[1] = c.ammo;
    w.ready_at[1] = c.ready_at;
    w.health = c.health;
    // The zoom must come through untouched, while the old dots must go, or a sight that is off
    // would keep its last beam.
    view.worms[0].zoom_x = 123;
    laser_traces[0].dot_count = 9;
    trace_laser_sights();
    EXPECT_EQ(game.random_cursor, 0) << c.what;
    EXPECT_EQ(view.worms[0].zoom_x, 123) << c.what;
    EXPECT_EQ(laser_traces[0].dot_count, 0) << c.what;
  }
}

TEST_F(WorldLaser, EveryWormsZoomIsCentredInSlotOrder) {
  laser_worm(0, 10, 10); // stops at the rock: 10 draws
  laser_worm(1, 30, 2);  // runs off the right edge along y = 6: points 30 to 39
  view.local_slot = 0;
  trace_laser_sights();
  EXPECT_EQ(game.random_cursor, 20);
  EXPECT_EQ(view.worms[1].zoom_x, 40 - 24) << "stopped at the first point outside the level";
  EXPECT_EQ(view.worms[1].zoom_y, 6 - 24);
  // Slot 0 has taken the first 10 draws, so slot 1's dots come from the entries after cursor 10;
  // tracing the worms in another order would light other dots.
  EXPECT_TRUE(dots_of(1) == expected_dots(10, 30, 39, 6));
  // Facing left, it stops at the level's left edge after x = 0.
  reset_game_state();
  laser_worm(0, 10, 10);
  Worm &b = laser_worm(1, 5, 2);
  b.facing = 1;
  trace_laser_sights();
  EXPECT_EQ(game.random_cursor, 10 + 6);
  EXPECT_EQ(view.worms[1].zoom_x, -1 - 24);
}

// The origin is tested like the points after it, so the beam ends before its first draw, yet the
// zoom is still set.
TEST_F(WorldLaser, LaserIntoRockRightBesideTheWormDrawsNothing) {
  laser_worm(0, 20, 10); // its origin (20, 14) is the rock itself
  trace_laser_sights();
  EXPECT_EQ(game.random_cursor, 0);
  EXPECT_EQ(view.worms[0].zoom_x, 20 - 24);
  EXPECT_EQ(laser_traces[0].dot_count, 0);
}
