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
