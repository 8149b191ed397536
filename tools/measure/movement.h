// Measuring how a worm moves on a level: the real world run headlessly, one worm driven by a
// script that holds a direction as a player would, reading the world after every frame.
//   - Crossing: from a start point, hold Left or Right until the worm is 320 pixels, one screen,
//     away from where it started; when it is stuck, tap Jump, and the next time dig ahead.
//   - Jumps: hold the direction and press Jump now and then, only while the worm walks (4 pixels
//     on in the last 8 frames, and it has stood on the ground since the jump that last lifted it
//     stopped rising: a press in the flight of a jump is no press made while walking) and looks to
//     be on the ground (a worm-solid pixel in its feet row or the row below); a press is lost when
//     the frame it falls in does not lift the worm (its vertical speed does not drop by at least
//     half of JumpForce), nor, under the rules' JumpBuffer, any of the JumpBuffer frames after it
//     (the world keeps such a press and jumps as soon as the worm stands). Presses made where the worm has just walked
//     into a wall or a step (it has not got on in the last 2 frames, faces a step of 2 pixels or more, or was thrown
//     back) are counted apart: the world's climb lifts a worm pushing against a wall a pixel at a time, and a jump
//     there is lost while it is lifted.
#pragma once

#include "core/limits.h"

#include <cstdio>

namespace measure {

constexpr int SCREEN_WIDTH = VIEW_W; // pixels: one view across
constexpr int FRAMES_PER_SECOND = 40;
constexpr int STUCK_FRAMES = 24;    // no progress for this long: tap Jump
constexpr int GIVE_UP_FRAMES = 240; // no progress for this long: the way is blocked
// Walking, for the jump count: at least this many pixels on in the last frames, so that presses
// while the worm pushes against a wall are not counted.
constexpr int WALKING_FRAMES = 8;
constexpr int WALKING_PIXELS = 4;
// A worm walking from standing is near its top speed after this many pixels.
constexpr int RUN_UP = 24;

struct Run {
  bool crossed = false; // got a screen away
  int frames = 0;       // frames run (to the crossing when crossed)
  int distance = 0;     // pixels away from the start at the end
  int farthest = 0;     // the farthest it got, pixels
  int farthest_at = 0;  // frames it took to get there
  int walked_to = 0;    // of those, frames in which it had got on within the last WALKING_FRAMES
  int up_to_speed = 0;  // of those, the ones before it was first RUN_UP pixels away
  int presses = 0;      // Jump presses made on the ground
  int lost = 0;         // of which did not lift the worm
  int wall_presses = 0; // Jump presses made at a wall or step the worm has just walked into
  int wall_lost = 0;    // of which did not lift the worm
};

// Each start point and direction is walked with this many series of presses, for a sample of a few
// hundred presses a level.
constexpr int PRESS_SERIES = 4;

// One worm from start point `start` of the loaded level, holding Left (dir -1) or Right (+1) for
// at most `limit` frames. With `jumping`, Jump is pressed now and then and the run goes on past
// the first screen until `limit`; otherwise Jump is only tapped to get over what stops the worm.
Run walk(int start, int dir, bool jumping, int limit, int series = 0);

// Frames a run takes per screen at the pace it kept to the farthest point it reached (a level
// narrower than a screen, or a wall, ends a run early); 0 for a run that got nowhere.
constexpr int MIN_DISTANCE = 64;
int frames_per_screen(const Run &r);

// Frames per screen at the pace of the frames in which the run got on after its run-up, leaving
// out the time it stood stuck or dug: how fast the ground lets a worm walk; 0 for a run that got
// nowhere or only dug after its run-up.
int walking_frames_per_screen(const Run &r);

// Every start point of the loaded level in both directions, summed up.
struct LevelFigures {
  int runs = 0;
  int crossed = 0;
  int paced = 0;                               // runs that got at least MIN_DISTANCE
  int cross_frames[2 * MAX_START_POINTS] = {}; // frames per screen of those runs, ascending
  int walked = 0;                              // of those, runs that walked after their run-up
  int walk_frames[2 * MAX_START_POINTS] = {};  // frames per screen at the pace of that walking, ascending
  int presses = 0;
  int lost = 0;
  int wall_presses = 0;
  int wall_lost = 0;
  int jump_frames = 0; // frames walked with Jump pressed now and then
};

// Every start point of the loaded level walked both ways, on the level as loaded each time: a
// crossing run of at most `cross_limit` frames, and PRESS_SERIES jumping runs of `jump_limit`.
LevelFigures measure_level(int cross_limit, int jump_limit);

// "name  runs  crossed  paced  median s  slowest s  walking s  presses  lost  lost %  at wall  lost"
// for one level: seconds per screen over the paced runs, and the median at their walking pace.
void print_figures(FILE *out, const char *name, const LevelFigures &f);

} // namespace measure
