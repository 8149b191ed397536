// The level: three images of equal size, two forces and up to 16 start points.
#pragma once

#include "core/limits.h"

#include <cstdint>

struct BITMAP;

struct StartPoint {
  int32_t x, y; // pixels
};

struct Level {
  BITMAP *background;
  BITMAP *image;         // the visible ground; 0xFF00FF is see-through
  BITMAP *material;      // material bits per pixel
  int32_t Width, Height; // taken from the background at match start
  int32_t JumperForce;
  int32_t KickerForce;
  int32_t start_point_count; // 0 to MAX_START_POINTS
  StartPoint start_points[MAX_START_POINTS];
};

extern Level level;

// Whether `name` may name a level directory under "lev/": 1 to 20 characters, no slash or
// backslash, not made of dots only. Any other name is a level that cannot be loaded, never a
// path; the name may come from the network.
bool level_name_is_safe(const char *name);

// Loads "lev/<name>/" with its "level.cfg" as the override file. Result 0, or 1 when an image
// cannot be loaded (nothing of the level stays loaded then). Width and Height are set from the
// background image.
int load_level(const char *name);
// The level's numbers from the configuration in force (its level.cfg in front): the two forces
// and the start points. load_level reads them after the images.
void read_level_config();
// Releases the three images that exist, each at most once.
void free_level();
