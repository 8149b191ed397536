// Where a worm can get to on its own: walking, jumping and digging over a material image, the
// rope left out. The content check and the level generator ask it whether a level's start
// points are joined; the simulation never calls it.
//
// The rule, in pixels of the worm's point (px, py):
// - The worm's box is x - 1 .. x + 1, rows y + 1 .. y + 8 (the span of the side and head probes of
//   the motion code); its feet row is y + 9. The level's borders keep x in 4 .. W - 4 and y in
//   0 .. H - 10.
// - Open: no worm-solid pixel in the box. Diggable: none that is worm-solid and not diggable, so
//   digging clears the rest.
// - Standing: open with a worm-solid pixel in the feet row. A standing worm walks one pixel
//   sideways, climbing steps of up to 3 pixels, and jumps with JumpForce, plus JumperForce on a
//   jumper pad or minus KickerForce on a kicker pad (the kicker sets the speed, the jump adds).
// - Digging: from standing or from inside diggable ground the worm moves one pixel up, down, left
//   or right into any diggable place; inside diggable ground it can always dig on.
// - In the air it moves frame by frame as the motion code moves it: the vertical speed carried
//   in thousandths of a pixel, Gravity added after each move up to TerminalVelocity, a ceiling
//   handing back a third of the speed downward, the floor ending the flight. Sideways it moves
//   up to 1.5 pixels a frame (the walking speed limit of 1500): one pixel and two in turn,
//   climbing steps of up to 3 pixels as on the ground.
//   For each place only the most upward speed that reaches it is followed: a worm rising faster
//   gets everywhere a slower one does.
// - The bottom edge holds a worm up but gives it nothing to jump from: it can only walk on.
#pragma once

#include <cstdint>
#include <vector>

// A material image: `width` x `height` material bits (MaterialBits), row after row.
struct ReachMap {
  int32_t width;
  int32_t height;
  const int32_t *material;
};

// The rules and level values the worm's movement depends on, in world units.
struct ReachRules {
  int32_t JumpForce;
  int32_t Gravity;
  int32_t TerminalVelocity;
  int32_t JumperForce;
  int32_t KickerForce;
};

// How many whole pixels a worm launched upward at `speed` (thousandths of a pixel a frame)
// rises before gravity turns it: the world moves it by the speed first and adds `gravity`
// after, so the rise is speed + (speed - gravity) + (speed - 2 gravity) + ... while positive.
// 0 for a speed of 0 or less; a gravity of 0 or less never turns it (result INT32_MAX).
int32_t jump_rise(int32_t speed, int32_t gravity);

// Every place a worm starting at (x, y) can get to: one byte per pixel position of the map
// (index y * width + x), 1 where reached. The start is clamped into the borders first.
std::vector<uint8_t> reach_from(const ReachMap &map, const ReachRules &rules, int32_t x, int32_t y);

// For each of `count` points, which of them a worm starting there reaches: bit j of entry i is
// set when point j is reached from point i (a point always reaches itself). At most 32 points.
std::vector<uint32_t> reach_between(const ReachMap &map, const ReachRules &rules, const int32_t *xs, const int32_t *ys,
                                    int count);

// The largest group of points that all reach one another (of equal groups, the one holding the
// lowest point): bit i set for each member. `reach` is reach_between's result.
uint32_t largest_joined_group(const std::vector<uint32_t> &reach);
