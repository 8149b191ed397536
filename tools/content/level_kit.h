// The level builder's kit: a grid of materials, shapes to fill and carve, the analysis of
// surfaces that the painters use, start-point search and the material bits.
#pragma once

#include "fixed_math.h"
#include "image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lvl {

// What a pixel is made of. Each kind has material bits and a look.
enum Mat : uint8_t {
  AIR,
  DIRT,    // diggable earth, the hook grips
  ROCK,    // undiggable stone, the hook grips
  ICE,     // diggable, the hook slips
  WOOD,    // diggable timber, the hook grips
  METAL,   // undiggable hull plating, the hook grips
  CRYSTAL, // undiggable, the hook grips
  JUMPER,  // solid pad that throws a worm up
  KICKER,  // solid pad that launches a worm at a set speed
  FIELD,   // blocks worms only: shots and ropes pass
  SAND,    // diggable
  STONE,   // undiggable masonry
  MAT_COUNT
};

// Material bits: 0x800000 solid for objects, 0x400000 hook grips, 0x008000 diggable,
// 0x000080 solid for worms, 0x000040 jumper, 0x000020 kicker.
uint32_t material_bits(Mat m);
bool worm_solid(Mat m);

struct Grid {
  int w = 0, h = 0;
  std::vector<uint8_t> m;
  Grid() = default;
  Grid(int width, int height, Mat fill) : w(width), h(height), m(static_cast<size_t>(width * height), fill) {}
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  Mat at(int x, int y) const { return inside(x, y) ? static_cast<Mat>(m[static_cast<size_t>(y * w + x)]) : ROCK; }
  void set(int x, int y, Mat v) {
    if (inside(x, y))
      m[static_cast<size_t>(y * w + x)] = v;
  }
  bool solid(int x, int y) const { return at(x, y) != AIR; }

  // Shapes. `only` limits a fill to pixels that currently hold that material (MAT_COUNT: any).
  void disc(int cx, int cy, int r, Mat v, Mat only = MAT_COUNT);
  void ellipse(int cx, int cy, int rx, int ry, Mat v, Mat only = MAT_COUNT);
  void rect(int x0, int y0, int x1, int y1, Mat v, Mat only = MAT_COUNT); // inclusive
  // A thick line with round ends.
  void capsule(int x0, int y0, int x1, int y1, int r, Mat v, Mat only = MAT_COUNT);
  // A filled polygon (even-odd rule), points in pixels.
  void polygon(const std::vector<int> &xy, Mat v, Mat only = MAT_COUNT);
  // Removes solid specks and air bubbles smaller than `min_pixels` (4-connected).
  void clean(int min_pixels);
  // Evens out the floors a worm walks on: along each floor (tops of ground with room for a worm
  // above, followed column by column while they climb or drop at most 2 pixels a column) the
  // ground is held level until it has risen or fallen `step` pixels, and each such step becomes
  // a ramp twice as long as it is deep. A worm walking downhill then crosses a few short ramps
  // instead of hovering a pixel above a gentle slope all the way; pits and bumps shallower than
  // `step` go. Only natural ground (dirt, rock, ice, sand) is changed, and no fill leaves less
  // than a worm's height of air above it.
  void even_floors(int step);
  // A wandering tunnel from (x0, y0) to (x1, y1) of radius r, bent by noise.
  void tunnel(int x0, int y0, int x1, int y1, int r, int wobble, uint32_t seed);
};

// Surface analysis of the grid, per pixel.
struct Surface {
  int w = 0, h = 0;
  std::vector<int16_t> light; // > 0 lit (air above or left), < 0 shaded (air below or right)
  std::vector<uint8_t> depth; // solid pixels straight above up to air, capped at 60
  std::vector<uint8_t> dist;  // distance to the nearest pixel of another kind (solid) or air, capped
  int16_t light_at(int x, int y) const { return light[static_cast<size_t>(y * w + x)]; }
  int depth_at(int x, int y) const { return depth[static_cast<size_t>(y * w + x)]; }
  int dist_at(int x, int y) const { return dist[static_cast<size_t>(y * w + x)]; }
};
Surface analyse(const Grid &g);

// Air that opens to the level's edges through passages wider than `wide`: where the outside
// scenery (sky, space) shows; the rest shows the inside scenery.
std::vector<uint8_t> outside_region(const Grid &g, int wide, bool from_top_only);

struct Start {
  int x, y;
};
// Whether a worm placed with its point at (x, y) stands there: its collision box free, all
// three feet pixels worm-solid (no pads), and some headroom around it.
bool good_start(const Grid &g, int x, int y);
// The material image of a grid: material_bits per pixel, row after row.
std::vector<int32_t> material_image(const Grid &g);
// Up to `count` well spread start points on standing places, in a fixed order, all of which a
// worm can walk, jump and dig between with our physics and the level's pad forces. They come
// from the largest group of places that reach one another.
std::vector<Start> find_starts(const Grid &g, int count, uint32_t seed, int jumper_force, int kicker_force);

struct Built {
  std::string name;
  Grid grid;
  Image back, fore;
  int jumper_force = 1000, kicker_force = 1000;
  std::vector<Start> starts;
};

// Writes lev/<name>/ with level.cfg and the three images. Result 0 or 1.
int write_level(const std::string &dir, const Built &b);

// The levels themselves.
Built build_default();
Built build_pit();
Built build_cavern();
Built build_frozen_mine();
Built build_desert_ruin();
Built build_space_station();

} // namespace lvl
