// The level builder's kit: shapes, surface analysis, start points and writing a level directory.
#include "level_kit.h"

#include "analysis/reachability.h"
#include "physics_rules.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lvl {

// Builds a level as a grid of materials and turns it into a level directory. The shape methods
// draw through Grid::set, which ignores pixels outside the grid, while Grid::at reads outside
// pixels as ROCK. clean and even_floors then repair the drawn terrain, and analyse and
// outside_region derive per-pixel maps from it without changing it. find_starts tests places with
// good_start and gives the material bits to the reachability search, so it belongs after the last
// change to the grid. write_level stores the grid, images and starts as it finds them and
// recomputes none of them.
uint32_t material_bits(Mat m) {
  switch (m) {
  case AIR:
    return 0x000000;
  case DIRT:
  case WOOD:
  case SAND:
    return 0xC08080;
  case ICE:
    return 0x808080;
  case ROCK:
  case METAL:
  case CRYSTAL:
  case STONE:
    return 0xC00080;
  case JUMPER:
    return 0xC000C0;
  case KICKER:
    return 0xC000A0;
  case FIELD:
    return 0x000080;
  // MAT_COUNT and any byte that is no listed material get the bits of undiggable rock.
  default:
    return 0xC00080;
  }
}

// Tests the worm bit alone, so FIELD counts as solid here although objects pass through it. AIR is
// the one listed material that fails.
bool worm_solid(Mat m) { return (material_bits(m) & 0x80) != 0; }

namespace {

// Takes and returns 64 bits so that products of two squares, as in ellipse, do not overflow an
// int.
int64_t sq(int64_t v) { return v * v; }

// Two-pass chamfer distance (weights 3 and 4) to the nearest source pixel, in pixels, capped.
std::vector<uint8_t> chamfer(int w, int h, const std::vector<uint8_t> &source, int cap) {
  // Far above any real distance yet small enough that adding 3 or 4 cannot overflow. With no
  // source pixel at all, every value stays this large and comes out as cap.
  const int INF = 1 << 20;
  std::vector<int> d(static_cast<size_t>(w * h));
  for (size_t i = 0; i < d.size(); i++)
    d[i] = source[i] ? 0 : INF;
  auto at = [&](int x, int y) -> int & { return d[static_cast<size_t>(y * w + x)]; };
  // The first pass carries distances right and down from neighbours already visited; the second
  // runs backwards and carries them left and up. Both are needed, since a source below or to the
  // right is not seen by the first.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      int &v = at(x, y);
      if (x > 0 && at(x - 1, y) + 3 < v)
        v = at(x - 1, y) + 3;
      if (y > 0) {
        if (at(x, y - 1) + 3 < v)
          v = at(x, y - 1) + 3;
        if (x > 0 && at(x - 1, y - 1) + 4 < v)
          v = at(x - 1, y - 1) + 4;
        if (x + 1 < w && at(x + 1, y - 1) + 4 < v)
          v = at(x + 1, y - 1) + 4;
      }
    }
  for (int y = h - 1; y >= 0; y--)
    for (int x = w - 1; x >= 0; x--) {
      int &v = at(x, y);
      if (x + 1 < w && at(x + 1, y) + 3 < v)
        v = at(x + 1, y) + 3;
      if (y + 1 < h) {
        if (at(x, y + 1) + 3 < v)
          v = at(x, y + 1) + 3;
        if (x + 1 < w && at(x + 1, y + 1) + 4 < v)
          v = at(x + 1, y + 1) + 4;
        if (x > 0 && at(x - 1, y + 1) + 4 < v)
          v = at(x - 1, y + 1) + 4;
      }
    }
  std::vector<uint8_t> out(d.size());
  for (size_t i = 0; i < d.size(); i++) {
    // Straight steps cost 3, so dividing by 3 gives pixels, rounded down. A source two columns and
    // one row away costs 3 + 4 = 7, which becomes 2. The cap must not exceed 255, or the value
    // would not fit the byte.
    int v = d[i] / 3;
    out[i] = static_cast<uint8_t>(v > cap ? cap : v);
  }
  return out;
}

} // namespace

void Grid::disc(int cx, int cy, int r, Mat v, Mat only) { ellipse(cx, cy, r, r, v, only); }

void Grid::ellipse(int cx, int cy, int rx, int ry, Mat v, Mat only) {
  if (rx <= 0 || ry <= 0)
    return;
  for (int y = cy - ry; y <= cy + ry; y++)
    for (int x = cx - rx; x <= cx + rx; x++) {
      // The ellipse equation multiplied out, to stay in integers. The slack of the larger radius
      // squared widens the tips: for rx = ry = 3 the test is 9 * (dx² + dy²) <= 81 + 9, so offset
      // (3, 1) is filled and the tip is three pixels wide instead of one.
      int64_t e = sq(x - cx) * sq(ry) + sq(y - cy) * sq(rx);
      if (e <= sq(rx) * sq(ry) + sq(rx > ry ? rx : ry) && (only == MAT_COUNT || at(x, y) == only))
        set(x, y, v);
    }
}

void Grid::rect(int x0, int y0, int x1, int y1, Mat v, Mat only) {
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++)
      if (only == MAT_COUNT || at(x, y) == only)
        set(x, y, v);
}

void Grid::capsule(int x0, int y0, int x1, int y1, int r, Mat v, Mat only) {
  int minx = (x0 < x1 ? x0 : x1) - r, maxx = (x0 > x1 ? x0 : x1) + r;
  int miny = (y0 < y1 ? y0 : y1) - r, maxy = (y0 > y1 ? y0 : y1) + r;
  int64_t dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = miny; y <= maxy; y++)
    for (int x = minx; x <= maxx; x++) {
      int64_t px = x - x0, py = y - y0;
      // Position of the nearest point on the segment, in 1/1024 of its length. Clamping it to the
      // two ends makes the round caps, and a segment of length zero uses t = 0 and becomes a disc.
      int64_t t = len2 ? (px * dx + py * dy) * 1024 / len2 : 0;
      t = t < 0 ? 0 : (t > 1024 ? 1024 : t);
      int64_t qx = px - dx * t / 1024, qy = py - dy * t / 1024;
      // r / 2 is the same kind of slack as in ellipse: r = 3 accepts squared distances up to 10.
      if (qx * qx + qy * qy <= int64_t{r} * r + r / 2 && (only == MAT_COUNT || at(x, y) == only))
        set(x, y, v);
    }
}

void Grid::polygon(const std::vector<int> &xy, Mat v, Mat only) {
  size_t n = xy.size() / 2;
  if (n < 3)
    return;
  int miny = h, maxy = 0;
  for (size_t i = 0; i < n; i++) {
    miny = xy[2 * i + 1] < miny ? xy[2 * i + 1] : miny;
    maxy = xy[2 * i + 1] > maxy ? xy[2 * i + 1] : maxy;
  }
  for (int y = miny; y <= maxy; y++) {
    // Crossings of the row's centre line with every edge.
    std::vector<int> xs;
    for (size_t i = 0; i < n; i++) {
      int ax = xy[2 * i], ay = xy[2 * i + 1];
      int bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
      int64_t cy2 = 2 * y + 1; // row centre, doubled
      // The doubled row centre is odd and the doubled vertex heights are even, so no vertex lies
      // on the line. Each row therefore crosses the closed outline an even number of times, and a
      // horizontal edge never gets here to divide by zero. The edge (10, 0) to (20, 10) at row 4
      // gives 9 * 10 / 20 = 4, a crossing at x = 14.
      if ((2 * ay <= cy2) != (2 * by <= cy2)) {
        int64_t num = (cy2 - 2 * ay) * (bx - ax);
        xs.push_back(ax + static_cast<int>(num / (2 * (by - ay))));
      }
    }
    // Insertion sort from left to right; the fill below depends on this order to pair the
    // crossings.
    for (size_t i = 1; i < xs.size(); i++)
      for (size_t j = i; j > 0 && xs[j - 1] > xs[j]; j--) {
        int t = xs[j];
        xs[j] = xs[j - 1];
        xs[j - 1] = t;
      }
    // Pixels between the first and second crossing are inside, those between the second and third
    // outside, and so on. The right crossing itself is left out, so a pair at the same x fills
    // nothing.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = xs[i]; x < xs[i + 1]; x++)
        if (only == MAT_COUNT || at(x, y) == only)
          set(x, y, v);
  }
}

void Grid::clean(int min_pixels) {
  std::vector<int> label(m.size(), -1), queue;
  queue.reserve(m.size());
  // Removing specks first lets the air around them join up before bubbles are measured. With
  // min_pixels 32, a 30-pixel pocket around a 5-pixel speck becomes 35 pixels of air and stays
  // open. Labels are reset because the first pass changes the regions.
  for (int pass = 0; pass < 2; pass++) { // specks of solid first, then bubbles of air
    std::fill(label.begin(), label.end(), -1);
    for (int start = 0; start < w * h; start++) {
      bool is_solid = m[static_cast<size_t>(start)] != AIR;
      if (label[static_cast<size_t>(start)] >= 0 || is_solid != (pass == 0))
        continue;
      queue.clear();
      queue.push_back(start);
      label[static_cast<size_t>(start)] = start;
      // What a small region turns into. Specks become air; a bubble takes the first solid material
      // met along its border. If it meets none, the whole grid is air and is left alone.
      Mat neighbour = pass == 0 ? AIR : MAT_COUNT;
      // The queue is never popped, so after the flood it also lists every pixel of the region for
      // counting and repainting. Labelling a pixel when it is queued keeps it from entering twice.
      for (size_t q = 0; q < queue.size(); q++) {
        int i = queue[q], x = i % w, y = i / w;
        const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; k++) {
          if (!inside(nx[k], ny[k]))
            continue;
          int j = ny[k] * w + nx[k];
          bool js = m[static_cast<size_t>(j)] != AIR;
          if (js == is_solid && label[static_cast<size_t>(j)] < 0) {
            label[static_cast<size_t>(j)] = start;
            queue.push_back(j);
          } else if (js != is_solid && neighbour == MAT_COUNT) {
            neighbour = static_cast<Mat>(m[static_cast<size_t>(j)]);
          }
        }
      }
      if (static_cast<int>(queue.size()) < min_pixels && neighbour != MAT_COUNT)
        for (int i : queue)
          m[static_cast<size_t>(i)] = neighbour;
    }
  }
}

void Grid::tunnel(int x0, int y0, int x1, int y1, int r, int wobble, uint32_t seed) {
  // About one step for every 4 pixels of horizontal plus vertical travel: (0, 0) to (40, 20) gives
  // 60 / 4 + 1 = 16 steps.
  int steps = (abs(x1 - x0) + abs(y1 - y0)) / 4 + 1;
  int px = x0, py = y0;
  for (int i = 1; i <= steps; i++) {
    int bx = x0 + (x1 - x0) * i / steps, by = y0 + (y1 - y0) * i / steps;
    // The last step has no offset, so the tunnel ends exactly at (x1, y1) however strong the
    // wobble is.
    int bend = i == steps ? 0 : 1;
    int ox = (fx::noise1(i * 64, 900, seed) - 32768) * wobble / 32768 * bend;
    int oy = (fx::noise1(i * 64, 900, seed + 1) - 32768) * wobble / 32768 * bend;
    // Starts where the previous piece ended, which keeps the tunnel unbroken. No material filter
    // is passed, so it cuts through everything, undiggable kinds included.
    capsule(px, py, bx + ox, by + oy, r, AIR);
    px = bx + ox;
    py = by + oy;
  }
}

namespace {

// The ground a floor pass may fill or cut.
bool natural(Mat m) { return m == DIRT || m == ROCK || m == ICE || m == SAND; }

// Room a worm needs above a floor to walk on it.
constexpr int FLOOR_HEADROOM = 10;
// A floor may rise or drop this much from one column to the next and still be one floor.
constexpr int FLOOR_SLOPE = 2;

} // namespace

// Works in three stages: collect all floor tops, link them into floors from west to east, then
// compute a new height for each column and fill or cut to it. The tops are collected before
// anything is changed, so the checks before each edit read the grid again to respect what earlier
// floors did.
void Grid::even_floors(int step) {
  // The floor tops of every column: natural ground with air for a worm straight above it.
  std::vector<std::vector<int>> tops(static_cast<size_t>(w));
  for (int x = 0; x < w; x++)
    for (int y = FLOOR_HEADROOM; y < h; y++) {
      if (!natural(at(x, y)) || at(x, y - 1) != AIR)
        continue;
      bool room = true;
      for (int k = 2; k <= FLOOR_HEADROOM && room; k++)
        room = at(x, y - k) == AIR;
      if (room)
        tops[static_cast<size_t>(x)].push_back(y);
    }
  std::vector<std::vector<uint8_t>> used(static_cast<size_t>(w));
  for (int x = 0; x < w; x++)
    used[static_cast<size_t>(x)].assign(tops[static_cast<size_t>(x)].size(), 0);
  std::vector<int> ys, level, low, high;
  // Each floor from its west end; every top belongs to one floor.
  for (int x0 = 0; x0 < w; x0++)
    for (size_t i0 = 0; i0 < tops[static_cast<size_t>(x0)].size(); i0++) {
      if (used[static_cast<size_t>(x0)][i0])
        continue;
      used[static_cast<size_t>(x0)][i0] = 1;
      ys.assign(1, tops[static_cast<size_t>(x0)][i0]);
      for (int x = x0 + 1; x < w; x++) {
        const std::vector<int> &col = tops[static_cast<size_t>(x)];
        int y = ys.back(), best = -1;
        // Picks the unused top closest in height to the previous column's. On a tie the upper one
        // wins, because the tops of a column are stored from top to bottom and only a strictly
        // closer one replaces it.
        for (size_t j = 0; j < col.size(); j++)
          if (!used[static_cast<size_t>(x)][j] && abs(col[j] - y) <= FLOOR_SLOPE &&
              (best < 0 || abs(col[j] - y) < abs(col[static_cast<size_t>(best)] - y)))
            best = static_cast<int>(j);
        if (best < 0)
          break;
        used[static_cast<size_t>(x)][static_cast<size_t>(best)] = 1;
        ys.push_back(col[static_cast<size_t>(best)]);
      }
      int n = static_cast<int>(ys.size());
      // Level runs: the floor keeps its height until the ground has left it by `step`.
      level.assign(ys.begin(), ys.end());
      // With step 4, heights 50, 51, 52, 53, 54 become 50, 50, 50, 50, 54: the level is compared
      // with the last held height, not with the previous column.
      for (int i = 1; i < n; i++)
        level[static_cast<size_t>(i)] = abs(ys[static_cast<size_t>(i)] - level[static_cast<size_t>(i - 1)]) >= step
                                            ? ys[static_cast<size_t>(i)]
                                            : level[static_cast<size_t>(i - 1)];
      // Each step becomes a ramp twice as long as it is deep, the upper floor's end cut down and
      // the lower floor's start filled up, so that it can be walked up without a jump.
      low = level;
      high = level;
      // low and high are the closest curves above and below the level line on screen that change
      // by at most 1 per column; y grows downwards, so low holds the smaller y. Limiting from both
      // directions is what spreads a step to both sides. For a drop from 50 to 54 their average
      // runs 50, 50, 51, 51, 52, 53, 53, 54.
      for (int i = 1; i < n; i++) {
        size_t k = static_cast<size_t>(i);
        low[k] = low[k] < low[k - 1] + 1 ? low[k] : low[k - 1] + 1;
        high[k] = high[k] > high[k - 1] - 1 ? high[k] : high[k - 1] - 1;
      }
      for (int i = n - 2; i >= 0; i--) {
        size_t k = static_cast<size_t>(i);
        low[k] = low[k] < low[k + 1] + 1 ? low[k] : low[k + 1] + 1;
        high[k] = high[k] > high[k + 1] - 1 ? high[k] : high[k + 1] - 1;
      }
      for (int i = 0; i < n; i++) {
        size_t k = static_cast<size_t>(i);
        int x = x0 + i, y = ys[k], t = fx::floor_div(low[k] + high[k], 2);
        if (t < y) { // raise the ground with what lies on top, leaving room above
          bool room = true;
          for (int j = 1; j <= FLOOR_HEADROOM && room; j++)
            room = at(x, t - j) == AIR;
          // The new pixels take the material of the old top, so the surface keeps its kind.
          // Raising from y = 52 to t = 50 fills rows 50 and 51.
          if (room)
            rect(x, t, x, y - 1, at(x, y));
        } else if (t > y) { // cut it down, if it stays ground below
          bool cut = true;
          // Row t is tested too, as it becomes the new top and has to be natural ground. A column
          // with a cave or built material in the way stays as it is.
          for (int j = y; j <= t && cut; j++)
            cut = natural(at(x, j));
          if (cut)
            rect(x, y, x, t - 1, AIR);
        }
      }
    }
}

Surface analyse(const Grid &g) {
  Surface s;
  s.w = g.w;
  s.h = g.h;
  size_t n = static_cast<size_t>(g.w * g.h);
  s.light.assign(n, 0);
  s.depth.assign(n, 0);
  // Summed-area table of air, one extra row and column.
  std::vector<int> sat(static_cast<size_t>((g.w + 1) * (g.h + 1)), 0);
  auto S = [&](int x, int y) -> int & { return sat[static_cast<size_t>(y * (g.w + 1) + x)]; };
  for (int y = 0; y < g.h; y++)
    for (int x = 0; x < g.w; x++)
      S(x + 1, y + 1) = S(x, y + 1) + S(x + 1, y) - S(x, y) + (g.at(x, y) == AIR ? 1 : 0);
  auto air_in = [&](int x0, int y0, int x1, int y1) {
    // Windows are cut off at the grid's edges, so whatever lies outside counts as no air.
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 >= g.w ? g.w - 1 : x1;
    y1 = y1 >= g.h ? g.h - 1 : y1;
    if (x0 > x1 || y0 > y1)
      return 0;
    return S(x1 + 1, y1 + 1) - S(x0, y1 + 1) - S(x1 + 1, y0) + S(x0, y0);
  };
  std::vector<uint8_t> air(n), solid(n);
  for (int y = 0; y < g.h; y++)
    for (int x = 0; x < g.w; x++) {
      size_t i = static_cast<size_t>(y * g.w + x);
      air[i] = g.at(x, y) == AIR;
      solid[i] = !air[i];
      if (air[i])
        continue;
      int above = air_in(x - 3, y - 5, x + 3, y - 1), below = air_in(x - 3, y + 1, x + 3, y + 5);
      int left = air_in(x - 5, y - 3, x - 1, y + 3), right = air_in(x + 1, y - 3, x + 5, y + 3);
      // The vertical difference weighs double, which lets top and bottom faces outweigh sides. On
      // a wide flat floor, above is 7 * 5 = 35, below is 0 and the sides cancel, giving 70. Air
      // pixels keep light 0.
      s.light[i] = static_cast<int16_t>((above - below) * 2 + (left - right));
      // Builds on the row above, so rows must run downwards. Solid ground in the top row counts as
      // 60 deep, as if more ground lay above the level.
      int d = (y == 0) ? 60 : (g.at(x, y - 1) == AIR ? 0 : s.depth[i - static_cast<size_t>(g.w)] + 1);
      s.depth[i] = static_cast<uint8_t>(d > 60 ? 60 : d);
    }
  std::vector<uint8_t> to_air = chamfer(g.w, g.h, air, 60), to_solid = chamfer(g.w, g.h, solid, 60);
  s.dist.assign(n, 0);
  // Each pixel measures to the opposite kind, so a solid pixel touching air has distance 1. A grid
  // of one kind gets 60 everywhere.
  for (size_t i = 0; i < n; i++)
    s.dist[i] = air[i] ? to_solid[i] : to_air[i];
  return s;
}

// Floods from the edges through pixels more than `wide` from solid, then widens the result. A
// straight corridor must therefore be at least 2 * wide + 1 across: with wide = 4, the middle of a
// 9-pixel corridor has clearance 5 and passes, while 8 pixels reach only 4. Keep `wide` below 248,
// since both distance maps stop at 250.
std::vector<uint8_t> outside_region(const Grid &g, int wide, bool from_top_only) {
  size_t n = static_cast<size_t>(g.w * g.h);
  std::vector<uint8_t> solid(n);
  for (size_t i = 0; i < n; i++)
    solid[i] = g.m[i] != AIR;
  std::vector<uint8_t> clearance = chamfer(g.w, g.h, solid, 250);
  std::vector<uint8_t> reached(n, 0);
  std::vector<int> queue;
  // Serves both as the edge seed and as the flood step. Marking on entry queues each pixel once.
  auto seed_at = [&](int x, int y) {
    size_t i = static_cast<size_t>(y * g.w + x);
    if (!reached[i] && clearance[i] > wide) {
      reached[i] = 1;
      queue.push_back(static_cast<int>(i));
    }
  };
  for (int x = 0; x < g.w; x++) {
    seed_at(x, 0);
    if (!from_top_only)
      seed_at(x, g.h - 1);
  }
  if (!from_top_only)
    for (int y = 0; y < g.h; y++) {
      seed_at(0, y);
      seed_at(g.w - 1, y);
    }
  for (size_t q = 0; q < queue.size(); q++) {
    int i = queue[q], x = i % g.w, y = i / g.w;
    const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; k++)
      if (g.inside(nx[k], ny[k]))
        seed_at(nx[k], ny[k]);
  }
  std::vector<uint8_t> grown = chamfer(g.w, g.h, reached, 250);
  std::vector<uint8_t> out(n, 0);
  // Gives back the margin that the clearance test kept away from the walls, plus 2 pixels. The
  // mask therefore also covers solid pixels near the opening, not air alone.
  for (size_t i = 0; i < n; i++)
    out[i] = grown[i] <= wide + 2;
  return out;
}

bool good_start(const Grid &g, int x, int y) {
  // Keeps every pixel tested below inside the grid, down to row y + 10, with a little spare at the
  // sides.
  if (y < 4 || y + 9 > g.h - 2 || x < 6 || x > g.w - 7)
    return false;
  for (int i = -1; i <= 1; i++) {
    Mat f = g.at(x + i, y + 9);
    if (!worm_solid(f) || f == JUMPER || f == KICKER || f == FIELD)
      return false;
    // A second solid row is required, so a crust one pixel thick is no standing place.
    if (!worm_solid(g.at(x + i, y + 10)))
      return false;
  }
  // The free box is 9 wide and 13 high and ends directly above the feet row. FIELD blocks it as
  // well, being solid for worms.
  for (int j = -4; j <= 8; j++)
    for (int i = -4; i <= 4; i++)
      if (worm_solid(g.at(x + i, y + j)))
        return false;
  return true;
}

std::vector<int32_t> material_image(const Grid &g) {
  std::vector<int32_t> bits(g.m.size());
  for (size_t i = 0; i < g.m.size(); i++)
    bits[i] = static_cast<int32_t>(material_bits(static_cast<Mat>(g.m[i])));
  return bits;
}

namespace {

// Farthest-point order: each next point is the one farthest from all taken so far.
class Spread {
public:
  explicit Spread(const std::vector<Start> &points)
      : p_(points), nearest_(points.size(), INT64_MAX), gone_(points.size(), 0) {}
  void take(size_t i) {
    gone_[i] = 1;
    for (size_t j = 0; j < p_.size(); j++) {
      int64_t d = sq(p_[j].x - p_[i].x) + sq(p_[j].y - p_[i].y);
      if (d < nearest_[j])
        nearest_[j] = d;
    }
  }
  void drop(size_t i) { gone_[i] = 1; }
  // The farthest point left, or -1 when none is left apart from those taken.
  int64_t next() const {
    // Only a distance above 0 qualifies, so a point in the same spot as a taken one is never
    // offered. Ties go to the lowest index, which keeps the order repeatable.
    int64_t best = -1, best_d = 0;
    for (size_t j = 0; j < p_.size(); j++)
      if (!gone_[j] && nearest_[j] > best_d) {
        best_d = nearest_[j];
        best = static_cast<int64_t>(j);
      }
    return best;
  }

private:
  // A reference, not a copy: the vector must outlive this object and must not change size
  // meanwhile.
  const std::vector<Start> &p_;
  // Squared distance to the nearest taken point. Squares sort like the distances themselves, so no
  // root is needed.
  std::vector<int64_t> nearest_;
  std::vector<uint8_t> gone_;
};

} // namespace

std::vector<Start> find_starts(const Grid &g, int count, uint32_t seed, int jumper_force, int kicker_force) {
  std::vector<Start> candidates;
  for (int x = 8; x < g.w - 8; x += 3)
    for (int y = 4; y < g.h - 12; y++)
      if (good_start(g, x, y)) {
        candidates.push_back({x, y});
        // Together with the loop's own increment this moves 13 rows down, so one standing place is
        // not listed again a pixel lower.
        y += 12;
      }
  std::vector<Start> chosen;
  if (candidates.empty())
    return chosen;
  // Kept in a named local so that the pointer given to map stays valid through all searches below.
  std::vector<int32_t> bits = material_image(g);
  const ReachMap map{g.w, g.h, bits.data()};
  const ReachRules moves{physics::JUMP_FORCE, physics::GRAVITY, physics::TERMINAL_VELOCITY, jumper_force, kicker_force};
  auto at = [&](const Start &s) {
    return static_cast<size_t>(s.y) * static_cast<size_t>(g.w) + static_cast<size_t>(s.x);
  };

  // Eight spread samples decide which part of the level the start points share: the largest
  // group of them that reach one another.
  size_t first = fx::hash(static_cast<int32_t>(candidates.size()), 0, seed) % candidates.size();
  std::vector<int32_t> xs, ys;
  Spread samples(candidates);
  for (int64_t i = static_cast<int64_t>(first); i >= 0 && xs.size() < 8; i = samples.next()) {
    samples.take(static_cast<size_t>(i));
    xs.push_back(candidates[static_cast<size_t>(i)].x);
    ys.push_back(candidates[static_cast<size_t>(i)].y);
  }
  uint32_t group = largest_joined_group(reach_between(map, moves, xs.data(), ys.data(), static_cast<int>(xs.size())));
  // Bit k of group stands for sample k, and the lowest set bit becomes home: 0b10100 picks sample
  // 2. This relies on at least one bit being set.
  Start home{xs[static_cast<size_t>(__builtin_ctz(group))], ys[static_cast<size_t>(__builtin_ctz(group))]};
  std::vector<uint8_t> from_home = reach_from(map, moves, home.x, home.y);

  std::vector<Start> pool;
  size_t home_index = 0;
  // Holds just the places home can reach. The way back is checked later and only for places
  // actually picked, because each check costs a full search.
  for (const Start &c : candidates)
    if (from_home[at(c)]) {
      if (c.x == home.x && c.y == home.y)
        home_index = pool.size();
      pool.push_back(c);
    }
  Spread spread(pool);
  spread.take(home_index);
  chosen.push_back(home);
  while (static_cast<int>(chosen.size()) < count) {
    int64_t pick = spread.next();
    if (pick < 0)
      break;
    const Start &p = pool[static_cast<size_t>(pick)];
    std::vector<uint8_t> from_pick = reach_from(map, moves, p.x, p.y);
    // Home reaches every pool entry, so a pick that also reaches home is joined both ways with all
    // earlier choices, by way of home.
    if (!from_pick[at(home)]) {
      // Nothing this place reaches can get home either.
      for (size_t j = 0; j < pool.size(); j++)
        if (from_pick[at(pool[j])])
          spread.drop(j);
      continue;
    }
    spread.take(static_cast<size_t>(pick));
    chosen.push_back(p);
  }
  return chosen;
}

int write_level(const std::string &dir, const Built &b) {
  namespace fs = std::filesystem;
  fs::path at = fs::path(dir) / "lev" / b.name;
  std::error_code ec;
  // With ec this overload reports errors without throwing. A directory that could not be made
  // shows up as failed writes below.
  fs::create_directories(at, ec);
  Image material(b.grid.w, b.grid.h);
  for (int y = 0; y < b.grid.h; y++)
    for (int x = 0; x < b.grid.w; x++)
      material.set(x, y, material_bits(b.grid.at(x, y)));
  int failed = 0;
  // Results are or-ed together, so one failed image does not stop the others from being written.
  failed |= save_bmp((at / "back.bmp").string(), b.back);
  failed |= save_bmp((at / "level.bmp").string(), b.fore);
  failed |= save_bmp((at / "material.bmp").string(), material);
  std::string cfg;
  cfg += "# Level \"" + b.name + "\": " + std::to_string(b.grid.w) + "x" + std::to_string(b.grid.h) +
         ", made by tools/content (make_content levels).\r\n";
  cfg += "[Map]\r\nBack=back.bmp\r\nLevel=level.bmp\r\nMaterial=material.bmp\r\n";
  cfg += "NumStartPoints=" + std::to_string(b.starts.size()) + "\r\n";
  // Keys are numbered from 0 in the order of starts, matching the count written just before.
  for (size_t i = 0; i < b.starts.size(); i++) {
    cfg += "StartX" + std::to_string(i) + "=" + std::to_string(b.starts[i].x) + "\r\n";
    cfg += "StartY" + std::to_string(i) + "=" + std::to_string(b.starts[i].y) + "\r\n";
  }
  cfg += "\r\n[Physics]\r\nJumperForce=" + std::to_string(b.jumper_force) + "\r\n";
  cfg += "KickerForce=" + std::to_string(b.kicker_force) + "\r\n";
  // Binary mode keeps the explicit \r\n endings; text mode on Windows would expand each \n again.
  std::ofstream out(at / "level.cfg", std::ios::binary);
  out << cfg;
  // Also true when the file could not be opened, as that already puts the stream in a failed
  // state.
  if (!out)
    failed = 1;
  return failed ? 1 : 0;
}

} // namespace lvl
