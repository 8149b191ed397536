// The rope: its distance, the throw, the hook's flight, grip and catch, and the pull.
#include "world_fixture.h"
#include "worm_setup.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/rope.h"
#include "world/sound_requests.h"
#include "world/worm_motion.h"

#include <algorithm>
#include <climits>

namespace {

// Gives each test a level of 40 by 30 pixels, so the last column is 39 and the last row 29,
// numbers that the edge cases rely on.
class WorldRope : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    make_open_level(40, 30, 30);
  }
};

// The root is rounded to the nearest whole number: 72 lies below 8.5 squared (72.25) and gives 8,
// 73 lies above it and gives 9. The result runs from 1 to 181. The lower end matters because the
// pull divides by this distance, so a hook on the worm's own pixel must not give 0.
TEST(WorldRopeDistance, RoundedSquareRootSaturatingAt181) {
  struct Row {
    const char *what;
    int x1, y1, x2, y2;
    int d;
  } rows[] = {
      {"same pixel counts as 1", 5, 5, 5, 5, 1},
      {"one pixel", 0, 0, 1, 0, 1},
      {"diagonal 1.41", 0, 0, 1, 1, 1},
      {"2.24 rounds down", 0, 0, 1, 2, 2},
      {"2.83 rounds up", 0, 0, 2, 2, 3},
      {"3-4-5", 0, 0, 3, 4, 5},
      {"either direction", 3, 4, 0, 0, 5},
      {"8.485 (q = 72) rounds down", 0, 0, 6, 6, 8},
      {"8.544 (q = 73) rounds up", 0, 0, 8, 3, 9},
      {"15", 10, 10, 25, 10, 15},
      {"16", 10, 10, 26, 10, 16},
      {"180.3", 0, 0, 127, 128, 180},
      {"181 exactly", 0, 0, 181, 0, 181},
      {"181.02 at the saturation point", 0, 0, 128, 128, 181},
      {"200 is held at 181", 0, 0, 0, 200, 181},
      {"far beyond", -100000, 0, 100000, 50000, 181},
      {"extremes do not overflow", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 181},
  };
  for (const Row &r : rows)
    EXPECT_EQ(rope_distance(r.x1, r.y1, r.x2, r.y2), r.d) << r.what;
}

// The hook starts from the point 4000 below the worm's y, moved 7000 along the aim. Aim 32 is up,
// 16 level and 0 down, so straight up gives 4000 - 7000 = -3000. The throw speed is 5000 in the
// same direction plus 30 percent of the worm's own: vx 1000 and vy -500 add 300 and -150.
TEST_F(WorldRope, AThrowStartsSevenPixelsAlongTheAimWithThirtyPercentOfTheWormsMotion) {
  struct Row {
    const char *what;
    int aim, facing, vx, vy;
    int dx, dy; // hook start relative to (x, y)
    int hvx, hvy;
  } rows[] = {
      {"straight up at rest", 32, 0, 0, 0, 0, -3000, 0, -5000},
      {"level, right", 16, 0, 0, 0, 7000, 4000, 5000, 0},
      {"level, left, moving", 16, 1, 1000, -500, -7000, 4000, -5000 + 300, -150},
      {"down, left", 0, 1, 0, 0, 0, 11000, 0, 5000},
      {"45 degrees up, right", 24, 0, 0, 0, 4949, -949, 3535, -3535},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    clear_sound_requests();
    Worm &w = seat_worm(0, 20, 15);
    w.aim = static_cast<int8_t>(r.aim);
    w.facing = static_cast<int8_t>(r.facing);
    w.vx = r.vx;
    w.vy = r.vy;
    // These flags start at 1 so that the zeros expected below can come only from the throw, as
    // when a worm throws again while its old hook still holds.
    w.jump_released = 1;
    w.hook_fixed = 1;
    w.hook_holding = 1;
    w.hook_on_worm = 1;
    throw_rope(w);
    EXPECT_EQ(w.rope_out, 1);
    EXPECT_EQ(w.hook_fixed, 0);
    EXPECT_EQ(w.hook_holding, 0);
    EXPECT_EQ(w.hook_on_worm, 0);
    EXPECT_EQ(w.jump_released, 0) << "the press does not also jump";
    EXPECT_EQ(w.hook_x, 20000 + r.dx);
    EXPECT_EQ(w.hook_y, 15000 + r.dy);
    EXPECT_EQ(w.hook_vx, r.hvx);
    EXPECT_EQ(w.hook_vy, r.hvy);
    EXPECT_EQ(w.hook_px, (20000 + r.dx) / 1000);
    EXPECT_EQ(w.hook_py, (15000 + r.dy) / 1000);
  }
}

// Three throws make two requests. The throw in frame 100 plays and sets the next allowed frame to
// 110, the one in frame 109 is silent, and the one in frame 110 plays and moves the limit to 120.
// The silent throw must not move the limit, or the third would be silent too.
TEST_F(WorldRope, TheRopeSoundPlaysAtMostOnceInTenFrames) {
  rules.RopeSound = 4;
  Worm &w = seat_worm(0, 20, 15);
  game.frame_counter = 100;
  throw_rope(w);
  EXPECT_EQ(w.rope_sound_at, 110);
  game.frame_counter = 109;
  throw_rope(w);
  game.frame_counter = 110;
  throw_rope(w);
  ASSERT_EQ(sound_request_count(), 2);
  EXPECT_EQ(sound_request(0).number, 4);
  EXPECT_EQ(sound_request(0).volume, 255);
  EXPECT_EQ(w.rope_sound_at, 120);
}

TEST_F(WorldRope, ChangeAndJumpThrowOncePerPress) {
  Worm &w = seat_worm(0, 20, 15);
  w.aim = 32;
  game.frame_counter = 1;
  uint8_t keys = input_byte({CTRL_CHANGE, CTRL_JUMP});
  game_tick(&keys);
  EXPECT_EQ(w.rope_out, 1);
  EXPECT_EQ(w.hook_vy, -5000);
  w.hook_vy = 123;
  game.frame_counter = 3;
  game_tick(&keys);
  EXPECT_EQ(w.hook_vy, 123) << "held: no new throw";
  EXPECT_EQ(w.rope_out, 1) << "and no release";
}

// Each step tests the pixel where the hook stands and only then moves it, here by 5 rows. The hook
// goes from row 9 to 4 to -1 and so passes the rock in rows 0 and 1 without testing it; the
// level's edge stops it in the third step. That step sets both flags, so the rope can pull at
// once.
TEST_F(WorldRope, AHookFliesUntilItGripsThenHoldsInTheSameStep) {
  // Rock ceiling on rows 0 and 1; the worm below throws straight up.
  make_level({
      "########################################",
      "########################################",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
      "........................................",
  });
  Worm &w = seat_worm(0, 20, 12);
  w.aim = 32;
  throw_rope(w); // the hook starts 7 pixels above the worm's point (y + 4000)
  ASSERT_EQ(w.hook_y, 12000 - 3000);
  w.rope_length = 77;
  hook_step(w); // row 9: air
  EXPECT_EQ(w.hook_fixed, 0);
  EXPECT_EQ(w.hook_holding, 0);
  EXPECT_EQ(w.rope_length, 10) << "held at 10 while flying";
  EXPECT_EQ(w.hook_y, 4000);
  hook_step(w); // row 4: air
  EXPECT_EQ(w.hook_y, -1000);
  EXPECT_EQ(w.hook_py, -1);
  hook_step(w); // above the level: stopped at the top edge
  EXPECT_EQ(w.hook_fixed, 1);
  EXPECT_EQ(w.hook_holding, 1);
  EXPECT_EQ(w.hook_y, 0);
  EXPECT_EQ(w.hook_vy, 0);
  EXPECT_EQ(w.hook_vx, 0);
}

// At an edge the coordinate across it is set to the whole edge pixel and the other keeps its
// fraction: at the right edge x goes from 39500 to 39000 while y stays 10500. On grip material
// neither changes. The row at pixel 14 shows that solid bits alone do not stop a hook; it takes
// MAT_HOOK_GRIP.
TEST_F(WorldRope, TheHookStopsAtEveryLevelEdgeAndOnGripMaterial) {
  struct Row {
    const char *what;
    int hook_px, hook_py;
    int fixed;
    int hook_x, hook_y; // after the step (the hook moves by (100, 100) unless it stopped)
  } rows[] = {
      {"left edge", 0, 10, 1, 0, 10500},
      {"right edge", 39, 10, 1, 39000, 10500},
      {"top edge", 10, 0, 1, 10500, 0},
      {"bottom edge", 10, 29, 1, 10500, 29000},
      {"grip material", 10, 10, 1, 10500, 10500},
      {"free air", 12, 10, 0, 12600, 10600},
      {"solid but no grip", 14, 10, 0, 14600, 10600},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    make_open_level(40, 30, 30);
    set_image_pixel(level.material, 10, 10, MAT_HOOK_GRIP);
    set_image_pixel(level.material, 14, 10, MAT_OBJECT_SOLID | MAT_WORM_SOLID);
    Worm &w = seat_worm(0, 30, 20);
    w.rope_out = 1;
    w.hook_x = r.hook_px * 1000 + 500;
    w.hook_y = r.hook_py * 1000 + 500;
    w.hook_px = r.hook_px;
    w.hook_py = r.hook_py;
    w.hook_vx = 100;
    w.hook_vy = 100;
    hook_step(w);
    EXPECT_EQ(w.hook_fixed, r.fixed);
    EXPECT_EQ(w.hook_holding, r.fixed);
    EXPECT_EQ(w.hook_x, r.hook_x);
    EXPECT_EQ(w.hook_y, r.hook_y);
  }
}

// The two flags part ways here: losing the grip clears hook_fixed, so gravity moves the hook
// again, but hook_holding stays set and the rope goes on pulling. The length given as 40 ends at
// 10, the value kept while a hook is loose.
TEST_F(WorldRope, AHookWhoseGripIsDugAwayFallsAgainStillPulling) {
  set_image_pixel(level.material, 10, 10, MAT_HOOK_GRIP);
  Worm &w = seat_worm(0, 30, 20);
  w.rope_out = 1;
  w.rope_length = 40;
  w.hook_x = w.hook_y = 10500;
  w.hook_px = w.hook_py = 10;
  hook_step(w);
  ASSERT_EQ(w.hook_holding, 1);
  set_image_pixel(level.material, 10, 10, 0);
  hook_step(w);
  EXPECT_EQ(w.hook_fixed, 0);
  EXPECT_EQ(w.hook_holding, 1);
  EXPECT_EQ(w.rope_length, 10);
  apply_gravity();
  EXPECT_EQ(w.hook_vy, rules.RopeGravity);
}

// The worms near the hook share one spot, so only the slot number decides between them. With slot
// 0 throwing and slot 1 dead, 2 and 3 are left and 3 is caught; with slot 3 throwing, 0 and 2 are
// left and 2 is caught.
TEST_F(WorldRope, AFlyingHookCatchesTheHighestSlotInReachButNeverItsThrower) {
  struct Row {
    const char *what;
    int thrower;
    int near_dx, near_dy; // where the other worms stand relative to the hook (py - 4 rule)
    int caught;           // -1: none
  } rows[] = {
      {"two in reach: the higher slot", 0, 0, 0, 3}, {"thrower in the highest slot is skipped", 3, 0, 0, 2},
      {"|dx| 3 and |dy| 4 still catch", 0, 3, 4, 3}, {"|dx| 4 is out of reach", 0, 4, 0, -1},
      {"|dy| 5 is out of reach", 0, 0, 5, -1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    make_open_level(40, 30, 30);
    // The hook at pixel (20, 20): worms in reach have px near 20 and py near 16.
    for (int s = 0; s < 4; s++)
      seat_worm(s, 20 + r.near_dx, 16 + r.near_dy);
    game.worms[1].health = 0; // the dead are never caught
    game.worms[0].px = 30;    // slot 0 stays away unless it is the thrower
    if (r.thrower != 0) {
      game.worms[0].px = 20 + r.near_dx;
      game.worms[r.thrower].px = 20; // right at the hook
      game.worms[r.thrower].py = 16;
    }
    Worm &w = game.worms[r.thrower];
    w.rope_out = 1;
    w.hook_x = w.hook_y = 20500;
    w.hook_px = w.hook_py = 20;
    w.hook_vx = 300;
    hook_step(w);
    if (r.caught < 0) {
      EXPECT_EQ(w.hook_fixed, 0);
      EXPECT_EQ(w.hook_on_worm, 0);
      EXPECT_EQ(w.hook_x, 20800);
    } else {
      EXPECT_EQ(w.hook_fixed, 1);
      EXPECT_EQ(w.hook_on_worm, 1);
      EXPECT_EQ(w.hooked_worm, r.caught);
      EXPECT_EQ(w.hook_holding, 0) << "a caught worm is pulled from the next step";
      EXPECT_EQ(w.hook_vx, 0);
      hook_step(w);
      EXPECT_EQ(w.hook_holding, 1);
    }
  }
}

// The pull on a worm at pixel (10, 10) whose hook holds at (10 + dx, 10 + dy), rest length 10
// and the default slacks 5 and 10.
TEST_F(WorldRope, ThePullActsBeyondTheSlackAndGrowsBeyond181Pixels) {
  // The pull is the hook's offset divided by the distance, then by 6 or 4. Nothing happens up to
  // 15, distances 16 to 20 use 6, and from 21 on it is 4. Both divisions cut toward zero: in the
  // upward row -16000 / 20 = -800, then -800 / 6 = -133. Past 181 the distance stops growing but
  // the offset does not, so 1000 pixels give 1000000 / 181 / 4 = 1381.
  struct Row {
    const char *what;
    int dx, dy;
    int dvx, dvy;
  } rows[] = {
      {"15: within length + Dist1, nothing", 15, 0, 0, 0},
      {"16: gentle, a sixth", 16, 0, (16000 / 16) / 6, 0},
      {"20: still gentle", 20, 0, (20000 / 20) / 6, 0},
      {"21: strong, a quarter", 21, 0, (21000 / 21) / 4, 0},
      {"upward, 3-4-5 times 4", -12, -16, (-12000 / 20) / 6, (-16000 / 20) / 6},
      {"300: as at 181", 300, 0, (300000 / 181) / 4, 0},
      {"1000: grows with the true distance", 0, 1000, 0, (1000000 / 181) / 4},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    Worm &w = seat_worm(0, 10, 10);
    w.vx = 5;
    w.vy = 7;
    w.rope_out = 1;
    w.hook_fixed = 1;
    w.hook_holding = 1;
    w.rope_length = 10;
    w.hook_x = (10 + r.dx) * 1000;
    w.hook_y = (10 + r.dy) * 1000;
    w.hook_px = 10 + r.dx;
    w.hook_py = 10 + r.dy;
    rope_pull(w);
    EXPECT_EQ(w.vx, 5 + r.dvx);
    EXPECT_EQ(w.vy, 7 + r.dvy);
  }
}

// Both ends move in one call. The 30 pixels between the worms exceed length 10 plus the outer
// slack 10, so b gets a quarter: -1000 / 4 = -250. The hook is then set on b, 4 pixels below its
// position. The thrower gets 1071 / 4 = 267 sideways and 142 / 4 = 35 down.
TEST_F(WorldRope, ACaughtWormIsPulledTowardTheThrowerAndCarriesTheHook) {
  Worm &a = seat_worm(0, 10, 10);
  Worm &b = seat_worm(1, 40, 10); // 30 pixels away
  a.rope_out = 1;
  a.hook_fixed = 1;
  a.hook_holding = 1;
  a.hook_on_worm = 1;
  a.hooked_worm = 1;
  a.rope_length = 10;
  // The hook as last moved, two pixels short of b.
  a.hook_x = 38000;
  a.hook_y = 14000;
  a.hook_px = 38;
  a.hook_py = 14;
  rope_pull(a);
  EXPECT_EQ(b.vx, (-30000 / 30) / 4);
  EXPECT_EQ(b.vy, 0);
  EXPECT_EQ(a.hook_x, 40000);
  EXPECT_EQ(a.hook_y, 14000);
  // The thrower: distance from its pixel to the hook's last pixel (28 to (38, 14): 28.28 -> 28),
  // direction to the hook's new position.
  EXPECT_EQ(a.vx, (30000 / 28) / 4);
  EXPECT_EQ(a.vy, (4000 / 28) / 4);
}

// One call of move_worms runs the rope three times here, and each run moves the hook by its speed
// of 1000, from 20500 to 23500.
TEST_F(WorldRope, TheRopeRunsInTheWormMotionPhysicsLoopTimes) {
  rules.RopePhysicsLoop = 3;
  Worm &w = seat_worm(0, 20, 15);
  w.airborne = 1;
  w.rope_out = 1;
  w.hook_x = w.hook_y = 20500;
  w.hook_px = w.hook_py = 20;
  w.hook_vx = 1000;
  move_worms();
  EXPECT_EQ(w.hook_x, 23500);
}

} // namespace

namespace {

// A worm on the ground throws its rope up to a rock ceiling through the controls and hangs from
// it: the whole path of keys, throw, flight, grip, pull, movement and gravity.
TEST_F(WorldRope, AWormThrowingUpToACeilingIsPulledOffTheGroundAndHangs) {
  make_open_level(40, 50, 45);
  for (int y = 0; y < 2; y++)
    for (int x = 0; x < 40; x++)
      set_image_pixel(level.material, x, y, MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID);
  const int rest_py = 45 - 9;
  Worm &w = seat_worm(0, 20, rest_py);
  w.aim = 32;
  game.frame_counter = 1;
  uint8_t throw_keys = input_byte({CTRL_CHANGE, CTRL_JUMP});
  uint8_t none = 0;
  tick_and_move(&throw_keys);
  ASSERT_EQ(w.rope_out, 1);
  int highest = rest_py, lowest_after_leaving = 0;
  for (int f = 0; f < 300; f++) {
    tick_and_move(f < 3 ? &throw_keys : &none);
    // The first 40 frames are left out, while the hook flies and the worm leaves the ground. y
    // grows downward, so highest is the smallest py seen and lowest_after_leaving the largest,
    // which is why they start from 36 and 0.
    if (f >= 40) {
      highest = std::min(highest, w.py);
      lowest_after_leaving = std::max(lowest_after_leaving, w.py);
    }
  }
  EXPECT_EQ(w.rope_out, 1);
  EXPECT_EQ(w.hook_fixed, 1);
  EXPECT_EQ(w.hook_holding, 1);
  EXPECT_EQ(w.hook_on_worm, 0);
  EXPECT_LE(w.hook_py, 1) << "the hook stopped at the ceiling";
  EXPECT_EQ(w.hook_px, 20) << "straight above";
  EXPECT_LT(lowest_after_leaving, rest_py - 5) << "once pulled up the worm never falls back";
  EXPECT_LT(highest, 25);
  EXPECT_EQ(w.px, 20) << "a vertical rope pulls straight up";
}

} // namespace
