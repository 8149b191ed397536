// Worm controls, movement, borders, the material test, jumps and gravity.
#include "world_fixture.h"
#include "worm_setup.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "world/controls.h"
#include "world/game_state.h"
#include "world/game_tick.h"
#include "world/material.h"
#include "world/worm_motion.h"

#include <vector>

namespace {

// 40 x 30 pixels, rock from row 20 down: a worm at rest stands with py 11 (feet on row 20).
constexpr int GROUND_ROW = 20;
constexpr int REST_PY = GROUND_ROW - 9;

class WorldWormMotion : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    make_open_level(40, 30, GROUND_ROW);
  }
  // A worm already standing on the ground, as after a material test.
  Worm &grounded(int slot, int px) {
    Worm &w = seat_worm(slot, px, REST_PY);
    w.standing = 1;
    return w;
  }
};

TEST_F(WorldWormMotion, LandingBouncesByBounceOffFloorAndSmallBouncesStop) {
  struct Row {
    const char *what;
    bool on_rock; // rock floor under the feet, or the level's bottom edge in open air
    int vy;
    int expected_vy;
  } rows[] = {
      {"fall at terminal speed", true, 5000, -1650}, {"60 gives -19, which stops", true, 60, 0},
      {"61 gives -20, which stays", true, 61, -20},  {"bottom edge like a floor", false, 5000, -1650},
      {"bottom edge, slow", false, 60, 0},           {"bottom edge, 61", false, 61, -20},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    // Without rock the bottom edge stops worms at y = (H - 10) x 1000.
    make_open_level(40, 30, r.on_rock ? GROUND_ROW : 30);
    int landing_py = r.on_rock ? REST_PY : 30 - 10;
    Worm &w = seat_worm(0, 20, 0);
    w.y = w.prev_y = landing_py * 1000 - r.vy; // one step above
    w.vy = r.vy;
    w.airborne = 1;
    move_worms();
    EXPECT_EQ(w.vy, r.expected_vy);
    EXPECT_EQ(w.py, landing_py);
  }
}

TEST_F(WorldWormMotion, TheLevelsSideBordersTurnTheWormAndKeepTheRebound) {
  struct Row {
    const char *what;
    int x, vx;
    int expected_x, expected_vx;
  } rows[] = {
      {"left border at 4000", 4000, -1000, 4000, 200},
      {"left, slow rebound kept", 4050, -60, 4000, 12},
      {"right border at (W - 4) x 1000", 36000, 1000, 36000, -200},
      {"inside, no border", 10000, -1000, 9000, -1000},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    Worm &w = seat_worm(0, 20, 5); // in mid-air: no friction
    w.airborne = 1;
    w.x = w.prev_x = r.x;
    w.vx = r.vx;
    move_worms();
    EXPECT_EQ(w.x, r.expected_x);
    EXPECT_EQ(w.vx, r.expected_vx);
  }
}

TEST_F(WorldWormMotion, TheTopBorderBouncesAThirdBack) {
  Worm &w = seat_worm(0, 20, 0);
  w.airborne = 1;
  w.y = 500;
  w.vy = -3000;
  move_worms();
  EXPECT_EQ(w.y, 0);
  EXPECT_EQ(w.vy, 990);
}

TEST_F(WorldWormMotion, AOnePixelStepLiftsTheWormOnePixelPerFrame) {
  struct Row {
    const char *what;
    int step_dx;     // where the step pixels stand, relative to the worm's column
    int head_blocks; // solid pixels put on the head row
    int expected_py;
  } rows[] = {
      {"step on the right", 1, 0, REST_PY - 1},
      {"step on the left", -1, 0, REST_PY - 1},
      {"one head pixel still climbs", 1, 1, REST_PY - 1},
      {"two head pixels stop the climb", 1, 2, REST_PY},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    make_open_level(40, 30, GROUND_ROW);
    Worm &w = grounded(0, 20);
    set_image_pixel(level.material, 20 + r.step_dx, GROUND_ROW - 1, MAT_WORM_SOLID);
    for (int i = 0; i < r.head_blocks; i++)
      set_image_pixel(level.material, 19 + 2 * i, REST_PY + 1, MAT_WORM_SOLID);
    move_worms();
    EXPECT_EQ(w.py, r.expected_py);
    EXPECT_EQ(w.y, r.expected_py * 1000);
    EXPECT_EQ(w.px, 20) << "a step does not push the worm sideways";
  }
}

TEST_F(WorldWormMotion, StandingOnFlatGroundAndOnOnePixel) {
  struct Row {
    const char *what;
    int feet; // solid pixels under the feet, from the left
    int head;
    int standing, airborne;
  } rows[] = {
      {"flat ground", 3, 0, 1, 0},
      {"two pixels", 2, 0, 1, 0},
      {"one pixel, head free", 1, 0, 1, 1},
      {"one pixel, head touching", 1, 1, 0, 1},
      {"nothing", 0, 0, 0, 1},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    make_open_level(40, 30, 30);
    Worm &w = seat_worm(0, 20, REST_PY);
    for (int i = 0; i < r.feet; i++)
      set_image_pixel(level.material, 19 + i, GROUND_ROW, MAT_WORM_SOLID);
    for (int i = 0; i < r.head; i++)
      set_image_pixel(level.material, 19 + i, REST_PY + 1, MAT_WORM_SOLID);
    move_worms();
    EXPECT_EQ(w.standing, r.standing);
    EXPECT_EQ(w.airborne, r.airborne);
  }
}

TEST_F(WorldWormMotion, JumpActsOncePerPressEvenWhenHeldThroughTheLanding) {
  Worm &w = grounded(0, 20);
  game.frame_counter = 1;
  uint8_t jump = input_byte({CTRL_JUMP});
  uint8_t none = 0;
  tick_and_move(&jump);
  EXPECT_EQ(w.vy, -rules.JumpForce) << "one jump on the press";
  // Held: the worm flies, lands, bounces a little and comes to rest without jumping again.
  for (int i = 0; i < 150; i++)
    tick_and_move(&jump);
  EXPECT_EQ(w.py, REST_PY);
  EXPECT_EQ(w.vy, 0);
  EXPECT_EQ(w.standing, 1);
  // Let go for one exchange, press again: a new jump.
  tick_and_move(&none); // even frame: not read
  tick_and_move(&none); // odd frame: Jump off
  tick_and_move(&jump); // even frame: not read
  tick_and_move(&jump); // odd frame: pressed anew
  EXPECT_EQ(w.vy, -rules.JumpForce);
}

TEST_F(WorldWormMotion, JumperAndKickerPadsActThroughTheFeetRowOnly) {
  struct Row {
    const char *what;
    int material; // written under the feet (3 pixels) or beside the worm
    bool under;   // under the feet, or on the right side probe
    int kicker;   // the level's KickerForce
    int expected_vy;
  } rows[] = {
      {"solid jumper under the feet", MAT_WORM_SOLID | MAT_JUMPER, true, 1000, -1000},
      {"jumper that is not solid", MAT_JUMPER, true, 1000, -1000},
      {"kicker sets vy, then the floor bounces it", MAT_WORM_SOLID | MAT_KICKER, true, 1000, -330},
      {"kicker upward", MAT_WORM_SOLID | MAT_KICKER, true, -3000, -3000},
      {"kicker that is not solid", MAT_KICKER, true, 2000, 2000},
      {"jumper beside the worm does nothing", MAT_WORM_SOLID | MAT_JUMPER, false, 1000, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    make_open_level(40, 30, 30);
    level.KickerForce = r.kicker;
    Worm &w = seat_worm(0, 20, REST_PY);
    for (int i = 0; i < 3; i++) {
      if (r.under)
        set_image_pixel(level.material, 19 + i, GROUND_ROW, r.material);
      else
        set_image_pixel(level.material, 21, REST_PY + 6 + i, r.material);
    }
    move_worms();
    EXPECT_EQ(w.vy, r.expected_vy);
    // Every frame on the pad acts again.
    if (r.under && (r.material & MAT_JUMPER)) {
      w.y = w.prev_y = REST_PY * 1000;
      w.vy = 0;
      move_worms();
      EXPECT_EQ(w.vy, r.expected_vy) << "second frame on the pad";
    }
  }
}

TEST_F(WorldWormMotion, WallsTurnTheWormBackToItsPreviousX) {
  struct Row {
    const char *what;
    int vx;
    int expected_vx;
    bool back; // x put back to prev_x
  } rows[] = {
      {"into the wall", 1000, -200, true},
      {"weak rebound stops", 99, 0, true},
      {"away from the wall", -1000, -1000, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    make_open_level(40, 30, 30);
    // A wall in column 22, open at the head and feet rows of a worm with py 5, so that the
    // worm beside it (px 21) meets it with its right side only.
    for (int y = 0; y < 30; y++)
      if (y != 6 && y != 14)
        set_image_pixel(level.material, 22, y, MAT_WORM_SOLID);
    Worm &w = seat_worm(0, 21, 5);
    w.airborne = 1;
    int start_x = 21200 - r.vx; // every row ends its move at x 21200, beside the wall
    w.x = w.prev_x = start_x;
    w.vx = r.vx;
    move_worms();
    EXPECT_EQ(w.vx, r.expected_vx);
    EXPECT_EQ(w.x, r.back ? start_x : 21200);
  }
}

TEST_F(WorldWormMotion, GroundFrictionAndItsRestThreshold) {
  struct Row {
    int vx, expected;
  } rows[] = {{1000, 890}, {-1000, -890}, {22, 0}, {23, 20}, {-22, 0}, {-23, -20}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.vx);
    reset_game_state();
    Worm &w = grounded(0, 20);
    w.vx = r.vx;
    move_worms();
    EXPECT_EQ(w.vx, r.expected);
  }
}

TEST_F(WorldWormMotion, GravityOnAirborneWormsIsCappedAndPullsFlyingHooks) {
  Worm &w = seat_worm(0, 20, 5);
  w.airborne = 1;
  w.vy = 4980;
  w.rope_out = 1;
  w.hook_vy = 100;
  apply_gravity();
  EXPECT_EQ(w.vy, rules.TerminalVelocity);
  EXPECT_EQ(w.hook_vy, 100 + rules.RopeGravity);
  w.hook_fixed = 1;
  w.airborne = 0;
  w.vy = 0;
  apply_gravity();
  EXPECT_EQ(w.vy, 0) << "a worm on the ground feels no gravity";
  EXPECT_EQ(w.hook_vy, 110) << "a stopped hook neither";
  w.health = 0;
  w.airborne = 1;
  apply_gravity();
  EXPECT_EQ(w.vy, 0) << "nor a dead worm";
}

TEST_F(WorldWormMotion, ADeadWormDoesNotMoveButStillMeetsBordersAndMaterial) {
  Worm &w = seat_worm(0, 20, 5);
  w.health = 0;
  w.vx = 500;
  w.vy = 3000;
  w.airborne = 1;
  move_worms();
  EXPECT_EQ(w.x, 20000);
  EXPECT_EQ(w.y, 5000);
  EXPECT_EQ(w.airborne, 1);
  w.y = w.prev_y = REST_PY * 1000;
  move_worms();
  EXPECT_EQ(w.vy, -990) << "the floor under it still bounces it";
  EXPECT_EQ(w.standing, 1);
}

// --- Forgiving jumps (the rules' JumpGrace and JumpBuffer) -----------------------------------

// Frames run with Jump pressed in frame `press_at` (an odd frame, as the exchange reads it) and
// nothing pressed otherwise, up to and including frame `last`.
void run_with_press_at(int press_at, int last) {
  const uint8_t jump = input_byte({CTRL_JUMP}), none = 0;
  while (game.frame_counter <= last)
    tick_and_move(game.frame_counter == press_at ? &jump : &none);
}

// The worm stands at rest in frame 1, the ground is then dug away under it, and Jump is pressed
// n frames after that last standing frame. It falls by Gravity (40) a frame, so without a jump
// its vy after the press frame is 40 n; a jump takes JumpForce (1000) off.
TEST_F(WorldWormMotion, JumpGraceLetsAWormThatJustLeftTheGroundJump) {
  struct Row {
    int grace, n;
    bool jumps;
  } rows[] = {
      {0, 1, false}, // the plain jump: only a standing worm
      {1, 1, true},  {1, 2, false}, {2, 2, true}, {3, 2, true}, {3, 3, true}, {3, 4, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "JumpGrace " << r.grace << ", pressed " << r.n << " frames after");
    reset_game_state();
    make_open_level(40, 30, GROUND_ROW);
    rules.JumpGrace = r.grace;
    Worm &w = grounded(0, 20);
    // The last standing frame is odd when the press comes an even number of frames after it.
    game.frame_counter = r.n % 2 == 0 ? 1 : 2;
    const int stood_at = game.frame_counter;
    run_with_press_at(-1, stood_at);
    EXPECT_EQ(w.standing, 1);
    for (int y = GROUND_ROW; y < 30; y++)
      for (int x = 15; x < 26; x++)
        set_image_pixel(level.material, x, y, 0);
    run_with_press_at(stood_at + r.n, stood_at + r.n);
    EXPECT_EQ(w.vy, 40 * r.n - (r.jumps ? 1000 : 0));
    if (r.grace == 0) {
      EXPECT_EQ(game.worm_jumps[0], WormJump{}) << "the rule off writes nothing";
    }
  }
}

// The worm falls one pixel a frame (Gravity 0, no bounce off the floor) and lands k frames after
// the frame in which Jump was pressed in the air.
TEST_F(WorldWormMotion, JumpBufferKeepsAPressMadeInTheAirUntilTheWormLands) {
  struct Row {
    int buffer, k;
    bool jumps;
  } rows[] = {
      {0, 1, false}, // the plain jump: the press is gone by the landing
      {1, 1, true},  {1, 2, false}, {2, 2, true}, {3, 2, true}, {4, 4, true}, {4, 5, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "JumpBuffer " << r.buffer << ", landing " << r.k << " frames after");
    reset_game_state();
    make_open_level(40, 30, GROUND_ROW);
    rules.JumpBuffer = r.buffer;
    rules.Gravity = 0;
    rules.BounceOffFloor = 0;
    // In the press frame it moves one pixel down, and one more in each frame after.
    Worm &w = seat_worm(0, 20, REST_PY - r.k - 1);
    w.vy = 1000;
    w.airborne = 1;
    game.frame_counter = 1;
    run_with_press_at(1, 1 + r.k - 1);
    EXPECT_EQ(w.standing, 0) << "still in the air the frame before the landing";
    run_with_press_at(1, 1 + r.k);
    EXPECT_EQ(w.py, REST_PY);
    EXPECT_EQ(w.vy, r.jumps ? -1000 : 0);
    // One press, one jump: it falls back, lands and stays.
    rules.Gravity = 40;
    run_with_press_at(1, 200);
    EXPECT_EQ(w.vy, 0);
    EXPECT_EQ(w.standing, 1);
    EXPECT_EQ(game.worm_jumps[0], WormJump{});
  }
}

// A press in the air just after a jump is no second jump, however long the grace.
TEST_F(WorldWormMotion, JumpGraceGivesNoSecondJumpInTheAir) {
  rules.JumpGrace = 6;
  Worm &w = grounded(0, 20);
  game.frame_counter = 1;
  run_with_press_at(3, 3);
  EXPECT_EQ(w.vy, -1000) << "the plain jump";
  run_with_press_at(-1, 6); // Jump let go
  const int32_t vy = w.vy;
  run_with_press_at(7, 7);
  EXPECT_EQ(w.standing, 0);
  EXPECT_EQ(w.vy, vy + 40) << "only gravity";
}

// --- Controls -----------------------------------------------------------------------------

class WorldControls : public WorldWormMotion {};

TEST_F(WorldControls, ChangeWithLeftAndRightChangesTheWeaponOncePerPress) {
  struct Row {
    const char *what;
    std::initializer_list<Control> held;
    int start, expected;
  } rows[] = {
      {"left from 0 wraps to 4", {CTRL_CHANGE, CTRL_LEFT}, 0, 4},
      {"right from 4 wraps to 0", {CTRL_CHANGE, CTRL_RIGHT}, 4, 0},
      {"left", {CTRL_CHANGE, CTRL_LEFT}, 3, 2},
      {"both: -1 then +1", {CTRL_CHANGE, CTRL_LEFT, CTRL_RIGHT}, 2, 2},
      {"both at 0", {CTRL_CHANGE, CTRL_LEFT, CTRL_RIGHT}, 0, 0},
      {"without Change the worm walks", {CTRL_LEFT}, 2, 2},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    Worm &w = grounded(0, 20);
    w.current_slot = static_cast<int8_t>(r.start);
    game.frame_counter = 1;
    uint8_t in = input_byte(r.held);
    tick_and_move(&in);
    EXPECT_EQ(w.current_slot, r.expected);
    tick_and_move(&in);
    tick_and_move(&in);
    EXPECT_EQ(w.current_slot, r.expected) << "held keys do not repeat";
  }
}

TEST_F(WorldControls, ChangeWithUpAndDownMovesTheRopeLengthBothWaysInOneTick) {
  struct Row {
    const char *what;
    std::initializer_list<Control> held;
    int start, expected;
  } rows[] = {
      {"up and down", {CTRL_CHANGE, CTRL_UP, CTRL_DOWN}, 10, 10},
      {"up and down at 0", {CTRL_CHANGE, CTRL_UP, CTRL_DOWN}, 0, 1},
      {"up and down at 1000", {CTRL_CHANGE, CTRL_UP, CTRL_DOWN}, 1000, 1000},
      {"up stops at 0", {CTRL_CHANGE, CTRL_UP}, 0, 0},
      {"down stops at 1000", {CTRL_CHANGE, CTRL_DOWN}, 1000, 1000},
      {"down", {CTRL_CHANGE, CTRL_DOWN}, 500, 501},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    Worm &w = grounded(0, 20);
    w.rope_length = r.start;
    game.frame_counter = 1;
    uint8_t in = input_byte(r.held);
    game_tick(&in);
    EXPECT_EQ(w.rope_length, r.expected);
    EXPECT_EQ(w.aim, 16) << "with Change held the aim stays";
  }
}

TEST_F(WorldControls, AimMovesOneStepPerExchangeUpFirst) {
  struct Row {
    const char *what;
    std::initializer_list<Control> held;
    int start;
    int after_two_exchanges;
  } rows[] = {
      {"up", {CTRL_UP}, 16, 18},
      {"down", {CTRL_DOWN}, 16, 14},
      {"up stops at 32", {CTRL_UP}, 31, 32},
      {"down stops at 0", {CTRL_DOWN}, 1, 0},
      {"both: up wins the tick", {CTRL_UP, CTRL_DOWN}, 16, 18},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    Worm &w = grounded(0, 20);
    w.aim = static_cast<int8_t>(r.start);
    game.frame_counter = 1;
    uint8_t in = input_byte(r.held);
    for (int i = 0; i < 4; i++) // two exchanges; Up and Down are cleared on the even frames
      tick_and_move(&in);
    EXPECT_EQ(w.aim, r.after_two_exchanges);
  }
}

TEST_F(WorldControls, WalkingAcceleratesUpToTheLimitAndAnimates) {
  rules.AirControl = 500;
  Worm &w = grounded(0, 20);
  game.frame_counter = 1;
  uint8_t left = input_byte({CTRL_LEFT});
  game_tick(&left);
  EXPECT_EQ(w.facing, 1);
  EXPECT_EQ(w.vx, -100);
  EXPECT_EQ(w.walk_frame, 1);
  EXPECT_EQ(w.walk_step_at, 9);
  w.vx = -1500;
  game.frame_counter = 3;
  game_tick(&left);
  EXPECT_EQ(w.vx, -1500) << "no acceleration at the limit";
  EXPECT_EQ(w.walk_frame, 1) << "the next animation step waits eight frames";
  w.vx = -1499;
  w.airborne = 1;
  game.frame_counter = 9;
  game_tick(nullptr);
  EXPECT_EQ(w.vx, -1499 - rules.AirControl / 10) << "in the air by AirControl / 10";
  EXPECT_EQ(w.walk_frame, 2);
  game.frame_counter = 17;
  game_tick(&left);
  EXPECT_EQ(w.walk_frame, 1) << "and back down";
}

TEST_F(WorldControls, LeftAndRightTogetherKeepTheFacingAndWalkThatWay) {
  for (int facing : {0, 1}) {
    SCOPED_TRACE(facing);
    reset_game_state();
    Worm &w = grounded(0, 20);
    w.facing = static_cast<int8_t>(facing);
    w.dig_ready_at = 100; // no dig in these frames
    game.frame_counter = 1;
    uint8_t both = input_byte({CTRL_LEFT, CTRL_RIGHT});
    game_tick(&both);
    EXPECT_EQ(w.facing, facing);
    EXPECT_EQ(w.vx, facing == 0 ? 100 : -100);
  }
}

TEST_F(WorldControls, JumpAloneLetsTheRopeGoOncePerPress) {
  Worm &w = grounded(0, 20);
  w.rope_out = 1;
  w.hook_fixed = 1;
  game.frame_counter = 1;
  uint8_t jump = input_byte({CTRL_JUMP});
  game_tick(&jump);
  EXPECT_EQ(w.rope_out, 0);
  // Held: a rope thrown meanwhile stays out.
  w.rope_out = 1;
  game.frame_counter = 3;
  game_tick(&jump);
  EXPECT_EQ(w.rope_out, 1);
}

TEST_F(WorldControls, DeadAndAbsentWormsAreNotControlled) {
  Worm &dead = grounded(0, 10);
  dead.health = 0;
  Worm &absent = grounded(1, 20);
  absent.join_state = JOIN_EMPTY;
  game.frame_counter = 1;
  uint8_t in[2] = {input_byte({CTRL_RIGHT}), input_byte({CTRL_RIGHT})};
  game_tick(in);
  EXPECT_EQ(dead.vx, 0);
  EXPECT_EQ(absent.vx, 0);
}

} // namespace

namespace {

// Digging itself (the hole) belongs to the holes; here: when the controls ask for it. The dig
// sets dig_ready_at = frame + DigDelay, which is what these rows watch.
TEST_F(WorldControls, LeftAndRightTogetherDigInTheFacingDirectionWhenTheDelayAllows) {
  struct Row {
    const char *what;
    std::initializer_list<Control> held;
    int facing, dig_delay;
    std::vector<int> dig_frames;
  } rows[] = {
      {"both held, delay 1: every exchange", {CTRL_LEFT, CTRL_RIGHT}, 0, 1, {1, 3, 5, 7, 9, 11, 13}},
      {"both held facing left", {CTRL_LEFT, CTRL_RIGHT}, 1, 1, {1, 3, 5, 7, 9, 11, 13}},
      {"delay 10: the flags stay on between exchanges", {CTRL_LEFT, CTRL_RIGHT}, 0, 10, {1, 12}},
      {"one direction never digs", {CTRL_RIGHT}, 0, 1, {}},
      {"not with Change", {CTRL_CHANGE, CTRL_LEFT, CTRL_RIGHT}, 0, 1, {}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    rules.DigDelay = r.dig_delay;
    Worm &w = grounded(0, 20);
    w.facing = static_cast<int8_t>(r.facing);
    uint8_t in = input_byte(r.held);
    std::vector<int> digs;
    game.frame_counter = 1;
    for (int f = 1; f <= 14; f++) {
      int before = w.dig_ready_at;
      tick_and_move(&in);
      if (w.dig_ready_at != before)
        digs.push_back(f);
    }
    EXPECT_EQ(digs, r.dig_frames);
  }
}

} // namespace
