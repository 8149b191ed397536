// The movement measurement on small made-up levels: it times a screen on foot as the friction
// allows, counts the jumps that landing hops swallow, counts presses at walls apart, and stops at
// a wall.
#include "tools/measure/movement.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "world/game_state.h"
#include "world_fixture.h"

#include <allegro.h>

namespace {

class MeasureMovement : public WorldTest {
protected:
  // Rock from row 100 of a 1200 x 120 level, one start point in the middle.
  void flat() {
    make_open_level(1200, 120, 100);
    level.start_point_count = 1;
    level.start_points[0] = StartPoint{600, 91};
  }
};

TEST_F(MeasureMovement, TimesAScreenOnFootAsTheFrictionAllows) {
  struct Row {
    const char *what;
    int friction;
    int fewest, most; // frames: 320 pixels at the top walking speed, plus the start
  } rows[] = {
      {"880: 733 thousandths a frame at most", 880, 437, 460},
      {"940: held near the walking limit of 1500", 940, 214, 240},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    flat();
    rules.Friction = r.friction;
    for (int dir = -1; dir <= 1; dir += 2) {
      measure::Run run = measure::walk(0, dir, false, 800);
      EXPECT_TRUE(run.crossed);
      EXPECT_GE(run.frames, r.fewest);
      EXPECT_LE(run.frames, r.most);
      EXPECT_EQ(measure::frames_per_screen(run), run.frames);
    }
  }
}

TEST_F(MeasureMovement, CountsTheJumpsThatLandingHopsSwallow) {
  struct Row {
    const char *what;
    int bounce, buffer;
    bool some_lost;
    int fewest_presses; // a worm that jumps more often is less often on the ground to press
  } rows[] = {{"no bounce: every press on the ground jumps", 0, 0, false, 8},
              {"a bounce of 300 makes the worm hop after landing", 300, 0, true, 8},
              {"a press the world keeps through the hop (JumpBuffer) jumps at its end", 300, 12, false, 5}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    flat();
    rules.BounceOffFloor = r.bounce;
    rules.JumpBuffer = r.buffer;
    measure::Run run = measure::walk(0, 1, true, 560);
    EXPECT_GE(run.presses, r.fewest_presses);
    EXPECT_EQ(run.lost > 0, r.some_lost) << run.lost << " of " << run.presses;
    EXPECT_LE(run.lost, run.presses);
  }
}

TEST_F(MeasureMovement, PressesAtAWallAreCountedApart) {
  // Flat rock between two walls of rock too tall to climb, undercut by 3 pixels at the floor as
  // cave walls often are: on the flat every press lifts the worm, at the walls the world's climb
  // and drop move it a pixel at a time and swallow presses.
  flat();
  rectfill(level.material, 680, 20, 700, 96, MAT_OBJECT_SOLID | MAT_WORM_SOLID);
  rectfill(level.material, 500, 20, 520, 96, MAT_OBJECT_SOLID | MAT_WORM_SOLID);
  // Start points at many distances from the walls, so the worm meets them at many moments of the
  // presses' series.
  level.start_point_count = 12;
  for (int i = 0; i < level.start_point_count; i++)
    level.start_points[i] = StartPoint{540 + 11 * i, 91};
  measure::LevelFigures f = measure::measure_level(400, 600);
  EXPECT_GT(f.presses, 0);
  EXPECT_EQ(f.lost, 0) << "of " << f.presses << " presses on the flat";
  EXPECT_GT(f.wall_presses, 0);
  EXPECT_GT(f.wall_lost, 0) << "of " << f.wall_presses << " presses at the walls";
}

TEST_F(MeasureMovement, PressesAtAWallAreCountedApart_AndTheForgivingJumpsKeepThem) {
  flat();
  rectfill(level.material, 680, 20, 700, 96, MAT_OBJECT_SOLID | MAT_WORM_SOLID);
  rectfill(level.material, 500, 20, 520, 96, MAT_OBJECT_SOLID | MAT_WORM_SOLID);
  level.start_point_count = 12;
  for (int i = 0; i < level.start_point_count; i++)
    level.start_points[i] = StartPoint{540 + 11 * i, 91};
  rules.JumpBuffer = rules.JumpGrace = 3;
  measure::LevelFigures f = measure::measure_level(400, 600);
  EXPECT_GT(f.wall_presses, 0);
  EXPECT_EQ(f.wall_lost, 0) << "of " << f.wall_presses << " presses at the walls";
  EXPECT_EQ(f.lost, 0) << "of " << f.presses << " presses on the flat";
}

TEST_F(MeasureMovement, AWallEndsTheRunShortOfAScreen) {
  flat();
  rectfill(level.material, 700, 20, 720, 99, MAT_OBJECT_SOLID | MAT_WORM_SOLID);
  measure::Run run = measure::walk(0, 1, false, 800);
  EXPECT_FALSE(run.crossed);
  EXPECT_GE(run.farthest, 90);
  EXPECT_LT(run.farthest, 100);
  EXPECT_GT(measure::frames_per_screen(run), 0);
  measure::Run back = measure::walk(0, -1, false, 800);
  EXPECT_TRUE(back.crossed);
}

TEST_F(MeasureMovement, EveryRunStartsOnTheLevelAsLoaded) {
  // A wall of diggable earth: the crossing runs dig into it when stuck. Measured twice, the
  // figures are the same only if no run walks into the holes of the runs before it.
  flat();
  rectfill(level.material, 700, 20, 740, 99, MAT_OBJECT_SOLID | MAT_WORM_SOLID | MAT_DIGGABLE);
  level.start_points[level.start_point_count++] = StartPoint{800, 91};
  const int wall_before = getpixel(level.material, 720, 95);
  measure::LevelFigures a = measure::measure_level(800, 400), b = measure::measure_level(800, 400);
  EXPECT_EQ(a.paced, b.paced);
  EXPECT_EQ(a.crossed, b.crossed);
  for (int i = 0; i < a.paced; i++)
    EXPECT_EQ(a.cross_frames[i], b.cross_frames[i]) << i;
  EXPECT_EQ(a.presses, b.presses);
  EXPECT_EQ(a.lost, b.lost);
  EXPECT_EQ(getpixel(level.material, 720, 95), wall_before) << "the level is handed back as it was loaded";
}

} // namespace
