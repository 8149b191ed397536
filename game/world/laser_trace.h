// Tracing every worm's laser sight: which points it passes, the random draw each point takes,
// where it stops (the zoom window's centre). Tracing plots nothing; drawing plots the dots.
#pragma once

#include "core/limits.h"

#include <cstdint>

// A trace runs 2000 pixels at most along one axis, so it visits at most this many points.
constexpr int MAX_LASER_POINTS = 2001;

struct LaserDot {
  int32_t x, y; // level pixel
};

// One worm's laser of this frame.
struct LaserTrace {
  int32_t color;              // the weapon's LaserSight value
  int32_t camera_x, camera_y; // the local view's corner when the trace began
  int32_t dot_count;          // points whose draw lit a dot (0 for an invisible or untraced laser)
  LaserDot dots[MAX_LASER_POINTS];
};

extern LaserTrace laser_traces[MAX_PLAYERS];

// Traces the laser of every present, living worm whose ready weapon has one, in slot order.
void trace_laser_sights();
// Back to the program-start state: no trace, no dot.
void reset_laser_traces();

// Walks the line from (x1, y1) to (x2, y2) point by point in exactly the order of Allegro 4's
// do_line (Bresenham along the longer axis, x on a tie), calling visit(x, y) for each point until
// it returns false.
template <typename Visit> void laser_walk(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit &&visit) {
  int32_t dx = x2 - x1, dy = y2 - y1;
  int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  bool x_major = adx >= ady;
  int32_t steps = x_major ? adx : ady; // points after the first
  int32_t minor = x_major ? ady : adx;
  int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  int32_t up = 2 * minor, down = 2 * minor - 2 * steps;
  int32_t e = 2 * minor - steps;
  int32_t x = x1, y = y1;
  for (int32_t n = 0; n <= steps; n++) {
    if (!visit(x, y))
      return;
    if (e >= 0) {
      if (x_major)
        y += sy;
      else
        x += sx;
      e += down;
    } else {
      e += up;
    }
    if (x_major)
      x += sx;
    else
      y += sy;
  }
}
