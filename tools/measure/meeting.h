// How soon two players who spawn at consecutive start points can meet: the quickest way for a
// worm between the two over the level's material image, timed at the speeds measured in the real
// world for swinging along on the rope and for digging, halved because both head for each other.
//
// The places are those of the worm's point, as the reachability rule has them: its box x - 1 ..
// x + 1, rows y + 1 .. y + 8. A place is open when no worm-solid pixel is in the box, diggable
// when every worm-solid pixel in it is diggable. A worm moves a pixel at a time to any of the
// eight places around it: to an open place on the rope (it grips the level's borders and most
// ground, so a player swings wherever the air is open, quicker than walking), into a diggable
// place that is not open by digging. Diagonal steps cost 1.414 straight ones. Pads, the rope's
// length and the time to aim are left out: the figure is what a deft player can do.
#pragma once

#include "world/game_state.h"
#include "world/worm_motion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace measure {

using std::size_t;

// Thousandths of a frame per pixel, from measurements in the real world with our rules: swinging
// along on the rope about 2.5 pixels a frame (a scripted swing on a flat level under a ceiling 140
// or 290 pixels up, best aim and hold: 3.2 and 2.7; walking tops out at 1.5), digging 0.76 (Left
// and Right held into earth).
constexpr int32_t ROPE_COST = 400;
constexpr int32_t DIG_COST = 1316;
constexpr int32_t UNREACHED = INT32_MAX;

struct PlaceMap {
  int w = 0, h = 0;
  std::vector<uint8_t> kind; // 0 blocked, 1 diggable, 2 open
  uint8_t at(int x, int y) const {
    return kind[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  }
};

// `material(x, y)` gives the material bits of a pixel (outside the level: worm-solid).
template <class Material> PlaceMap places(int w, int h, Material material) {
  PlaceMap p;
  p.w = w;
  p.h = h;
  p.kind.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int y = 0; y + WORM_FEET_ROW < h; y++)
    for (int x = WORM_BORDER_SIDE; x <= w - WORM_BORDER_SIDE && x + 1 < w; x++) {
      int solid = 0, hard = 0;
      for (int c = x - 1; c <= x + 1; c++) {
        for (int r = y + WORM_HEAD_ROW; r <= y + WORM_SIDE_BOTTOM; r++) {
          int32_t m = material(c, r);
          solid += (m & MAT_WORM_SOLID) != 0;
          hard += (m & MAT_WORM_SOLID) != 0 && (m & MAT_DIGGABLE) == 0;
        }
      }
      p.kind[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(hard ? 0 : (solid ? 1 : 2));
    }
  return p;
}

// Thousandths of a frame from (x0, y0) to every place (UNREACHED where there is no way).
std::vector<int32_t> travel_times(const PlaceMap &p, int x0, int y0);

} // namespace measure
