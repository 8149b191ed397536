// Where a worm gets to by walking, jumping and digging: a flood fill over the worm's places,
// with the flight of each jump followed frame by frame.
#include "analysis/reachability.h"

#include "world/controls.h"
#include "world/game_state.h"
#include "world/worm_motion.h"

#include <climits>
#include <cstddef>

namespace {

using std::size_t;

// A worm pushing against a step climbs one pixel a frame while the side probe meets at most
// one solid pixel after the climb: steps up to 3 pixels high, on the ground and in the air.
constexpr int CLIMB = 3;
// Sideways in the air at the walking speed limit: whole pixels a frame, and one more every
// second frame for a half.
constexpr int32_t AIR_STEP = WALK_SPEED_LIMIT / 1000;
constexpr bool AIR_HALF_STEP = WALK_SPEED_LIMIT % 1000 >= 500;
// A box rows WORM_HEAD_ROW .. WORM_SIDE_BOTTOM high.
constexpr int BOX_TOP = WORM_HEAD_ROW;
constexpr int BOX_ROWS = WORM_SIDE_BOTTOM - WORM_HEAD_ROW + 1;

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// What the worm's box meets at every place, counted once per map.
struct Terrain {
  int32_t w = 0, h = 0;
  int32_t xmin = 0, xmax = -1, ymax = -1; // the borders
  std::vector<uint8_t> open, diggable, feet, jumper, kicker;

  explicit Terrain(const ReachMap &m) : w(m.width), h(m.height) {
    xmin = WORM_BORDER_SIDE;
    xmax = w - WORM_BORDER_SIDE;
    ymax = h - WORM_BORDER_BOTTOM;
    size_t n = w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
    open.assign(n, 0);
    diggable.assign(n, 0);
    feet.assign(n, 0);
    jumper.assign(n, 0);
    kicker.assign(n, 0);
    if (xmin > xmax || ymax < 0)
      return;
    // Per column, solid and hard (worm-solid, not diggable) pixels in rows above y.
    std::vector<int32_t> solid(static_cast<size_t>(w) * static_cast<size_t>(h + 1), 0), hard(solid.size(), 0);
    for (int32_t y = 0; y < h; y++)
      for (int32_t x = 0; x < w; x++) {
        int32_t bits = m.material[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        bool s = (bits & MAT_WORM_SOLID) != 0;
        size_t below = static_cast<size_t>(y + 1) * static_cast<size_t>(w) + static_cast<size_t>(x);
        size_t here = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
        solid[below] = solid[here] + (s ? 1 : 0);
        hard[below] = hard[here] + (s && !(bits & MAT_DIGGABLE) ? 1 : 0);
      }
    auto column = [&](const std::vector<int32_t> &sum, int32_t x, int32_t y0, int32_t rows) {
      return sum[static_cast<size_t>(y0 + rows) * static_cast<size_t>(w) + static_cast<size_t>(x)] -
             sum[static_cast<size_t>(y0) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    for (int32_t y = 0; y <= ymax; y++)
      for (int32_t x = xmin; x <= xmax; x++) {
        size_t i = index(x, y);
        int32_t in_box = 0, hard_in_box = 0;
        for (int32_t c = x - 1; c <= x + 1; c++) {
          in_box += column(solid, c, y + BOX_TOP, BOX_ROWS);
          hard_in_box += column(hard, c, y + BOX_TOP, BOX_ROWS);
        }
        open[i] = in_box == 0;
        diggable[i] = hard_in_box == 0;
        for (int32_t c = x - 1; c <= x + 1; c++) {
          int32_t bits =
              m.material[static_cast<size_t>(y + WORM_FEET_ROW) * static_cast<size_t>(w) + static_cast<size_t>(c)];
          feet[i] |= (bits & MAT_WORM_SOLID) != 0;
          jumper[i] |= (bits & MAT_JUMPER) != 0;
          kicker[i] |= (bits & MAT_KICKER) != 0;
        }
      }
  }
  size_t index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
  }
  bool inside(int32_t x, int32_t y) const { return x >= xmin && x <= xmax && y >= 0 && y <= ymax; }
};

// A worm in the air: its pixel, its vertical speed and how far below the pixel's top it is.
struct Flight {
  int32_t x, y, vy, frac;
};

// One flood fill from one place. Ground places (standing, resting on the bottom edge, or dug
// into diggable ground) are visited once. A flight enters a place of the air only when it
// does better there than every flight before it: rising, one that climbs higher (the same arc
// earlier is better still); falling, a slower one.
class Fill {
public:
  Fill(const Terrain &t, const ReachRules &r) : t_(t), r_(r) {
    size_t n = t.open.size();
    ground_.assign(n, 0);
    rise_arc_.assign(n, INT64_MAX);
    rise_vy_.assign(n, INT32_MAX);
    fall_vy_.assign(n, INT32_MAX);
  }

  std::vector<uint8_t> run(int32_t x, int32_t y) {
    std::vector<uint8_t> reached(t_.open.size(), 0);
    if (t_.open.empty() || t_.xmin > t_.xmax || t_.ymax < 0)
      return reached;
    x = x < t_.xmin ? t_.xmin : (x > t_.xmax ? t_.xmax : x);
    y = y < 0 ? 0 : (y > t_.ymax ? t_.ymax : y);
    reached[t_.index(x, y)] = 1;
    if (t_.open[t_.index(x, y)])
      settle(x, y);
    else if (t_.diggable[t_.index(x, y)])
      to_ground(x, y);
    while (!ground_queue_.empty() || !air_queue_.empty()) {
      if (!air_queue_.empty()) {
        Flight f = air_queue_.back();
        air_queue_.pop_back();
        fly(f);
      } else {
        size_t i = ground_queue_.back();
        ground_queue_.pop_back();
        step_on_ground(static_cast<int32_t>(i % static_cast<size_t>(t_.w)),
                       static_cast<int32_t>(i / static_cast<size_t>(t_.w)));
      }
    }
    for (size_t i = 0; i < reached.size(); i++)
      reached[i] |= ground_[i] || rise_vy_[i] != INT32_MAX || fall_vy_[i] != INT32_MAX;
    return reached;
  }

private:
  void to_ground(int32_t x, int32_t y) {
    size_t i = t_.index(x, y);
    if (ground_[i])
      return;
    ground_[i] = 1;
    ground_queue_.push_back(i);
  }
  // A flight entering the place (f.x, f.y).
  void to_air(const Flight &f) {
    size_t i = t_.index(f.x, f.y);
    if (f.vy < 0) {
      // 2 g y - vy^2 + g vy stays the same along a frame's move and gravity: the same arc.
      int64_t g = r_.Gravity, vy = f.vy;
      int64_t arc = 2 * g * (int64_t{f.y} * 1000 + f.frac) - vy * vy + g * vy;
      if (arc > rise_arc_[i] || (arc == rise_arc_[i] && f.vy >= rise_vy_[i]))
        return;
      rise_arc_[i] = arc;
      rise_vy_[i] = f.vy;
    } else {
      if (f.vy >= fall_vy_[i])
        return;
      fall_vy_[i] = f.vy;
    }
    air_queue_.push_back(f);
  }
  // A worm at an open place with no upward speed: it stands, rests on the bottom edge, or falls.
  void settle(int32_t x, int32_t y) {
    if (t_.feet[t_.index(x, y)] || y == t_.ymax)
      to_ground(x, y);
    else
      to_air(Flight{x, y, 0, 0});
  }

  // The upward speed of a jump from here: the pads act on the feet before the jump adds its own.
  int32_t launch_speed(size_t i) const {
    int64_t v = r_.JumpForce;
    if (t_.kicker[i])
      v = int64_t{r_.JumpForce} - r_.KickerForce;
    else if (t_.jumper[i])
      v += r_.JumperForce;
    return v > INT32_MAX / 2 ? INT32_MAX / 2 : (v < 0 ? 0 : static_cast<int32_t>(v));
  }

  void step_on_ground(int32_t x, int32_t y) {
    size_t i = t_.index(x, y);
    bool is_open = t_.open[i];
    if (is_open) {
      for (int32_t dir = -1; dir <= 1; dir += 2) {
        int32_t nx = x + dir;
        if (!t_.inside(nx, y))
          continue;
        for (int32_t up = 0; up <= CLIMB && y - up >= 0; up++)
          if (t_.open[t_.index(nx, y - up)]) {
            settle(nx, y - up);
            break;
          }
      }
      // A jump starts at the bottom of the pixel, the lowest it can: it rises jump_rise pixels.
      if (t_.feet[i]) {
        int32_t v = launch_speed(i);
        if (v > 0)
          to_air(Flight{x, y, -v, 999});
      }
    }
    // Digging: into the ground from anywhere on it, and out of the ground into the open.
    const int32_t dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (int k = 0; k < 4; k++) {
      int32_t nx = x + dx[k], ny = y + dy[k];
      if (!t_.inside(nx, ny))
        continue;
      size_t j = t_.index(nx, ny);
      if (!t_.diggable[j])
        continue;
      if (!t_.open[j])
        to_ground(nx, ny);
      else if (!is_open)
        settle(nx, ny);
    }
  }

  // Frames of flight from a place just entered: each frame the worm may move sideways (a new
  // place), and while it stays in its place the flight goes on here without being compared.
  void fly(Flight f) {
    for (;;) {
      int32_t reach = AIR_STEP;
      if (AIR_HALF_STEP && r_.Gravity > 0 && f.vy < r_.TerminalVelocity)
        reach += static_cast<int32_t>(floor_div(f.vy, r_.Gravity) & 1);
      for (int32_t dir = -1; dir <= 1; dir += 2) {
        int32_t cy = f.y;
        for (int32_t s = 1; s <= reach; s++) {
          int32_t nx = f.x + dir * s;
          if (!t_.inside(nx, cy))
            break;
          int32_t up = 0;
          while (up <= CLIMB && (cy - up < 0 || !t_.open[t_.index(nx, cy - up)]))
            up++;
          if (up > CLIMB)
            break;
          cy -= up;
          Flight next;
          if (frame(Flight{nx, cy, f.vy, f.frac}, next))
            to_air(next);
        }
      }
      Flight next;
      if (!frame(f, next))
        return;
      if (next.x != f.x || next.y != f.y || (next.vy >= 0) != (f.vy >= 0)) {
        to_air(next);
        return;
      }
      f = next;
    }
  }

  // The vertical part of one frame from `f` (already moved sideways). False when it ends on the
  // ground; otherwise the flight after the frame in `next`.
  bool frame(const Flight &f, Flight &next) {
    if (f.vy >= 0 && t_.feet[t_.index(f.x, f.y)]) {
      to_ground(f.x, f.y);
      return false;
    }
    int64_t total = int64_t{f.y} * 1000 + f.frac + f.vy;
    int64_t target = floor_div(total, 1000);
    int32_t cy = f.y;
    while (cy > target) {
      if (cy - 1 < 0 || !t_.open[t_.index(f.x, cy - 1)]) {
        next = Flight{f.x, cy, static_cast<int32_t>(int64_t{f.vy} * CEILING_BOUNCE / 1000), 0};
        return true;
      }
      cy--;
    }
    while (cy < target) {
      if (cy + 1 > t_.ymax || !t_.open[t_.index(f.x, cy + 1)]) {
        to_ground(f.x, cy);
        return false;
      }
      cy++;
    }
    int64_t vy = int64_t{f.vy} + r_.Gravity;
    if (vy > r_.TerminalVelocity)
      vy = r_.TerminalVelocity;
    if (vy < INT32_MIN / 2)
      vy = INT32_MIN / 2;
    next = Flight{f.x, cy, static_cast<int32_t>(vy), static_cast<int32_t>(total - target * 1000)};
    return true;
  }

  const Terrain &t_;
  const ReachRules &r_;
  std::vector<uint8_t> ground_;
  std::vector<int64_t> rise_arc_;
  std::vector<int32_t> rise_vy_, fall_vy_;
  std::vector<size_t> ground_queue_;
  std::vector<Flight> air_queue_;
};

} // namespace

int32_t jump_rise(int32_t speed, int32_t gravity) {
  if (speed <= 0)
    return 0;
  if (gravity <= 0)
    return INT32_MAX;
  int64_t rise = 0;
  for (int64_t v = speed; v > 0; v -= gravity)
    rise += v;
  return static_cast<int32_t>(rise / 1000);
}

std::vector<uint8_t> reach_from(const ReachMap &map, const ReachRules &rules, int32_t x, int32_t y) {
  Terrain t(map);
  return Fill(t, rules).run(x, y);
}

std::vector<uint32_t> reach_between(const ReachMap &map, const ReachRules &rules, const int32_t *xs, const int32_t *ys,
                                    int count) {
  count = count < 0 ? 0 : (count > 32 ? 32 : count);
  std::vector<uint32_t> reach(static_cast<size_t>(count), 0);
  Terrain t(map);
  if (t.xmin > t.xmax || t.ymax < 0) {
    for (int i = 0; i < count; i++)
      reach[static_cast<size_t>(i)] = 1u << i;
    return reach;
  }
  auto clamped = [&](int i) {
    int32_t x = xs[i] < t.xmin ? t.xmin : (xs[i] > t.xmax ? t.xmax : xs[i]);
    int32_t y = ys[i] < 0 ? 0 : (ys[i] > t.ymax ? t.ymax : ys[i]);
    return t.index(x, y);
  };
  for (int i = 0; i < count; i++) {
    std::vector<uint8_t> reached = Fill(t, rules).run(xs[i], ys[i]);
    uint32_t bits = 1u << i;
    for (int j = 0; j < count; j++)
      if (reached[clamped(j)])
        bits |= 1u << j;
    reach[static_cast<size_t>(i)] = bits;
  }
  return reach;
}

uint32_t largest_joined_group(const std::vector<uint32_t> &reach) {
  int count = static_cast<int>(reach.size());
  uint32_t best = 0;
  int best_size = 0;
  for (int i = 0; i < count; i++) {
    uint32_t group = 0;
    for (int j = 0; j < count; j++)
      if ((reach[static_cast<size_t>(i)] >> j & 1) && (reach[static_cast<size_t>(j)] >> i & 1))
        group |= 1u << j;
    int size = __builtin_popcount(group);
    if (size > best_size) {
      best = group;
      best_size = size;
    }
  }
  return best;
}
