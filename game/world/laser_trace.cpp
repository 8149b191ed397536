// Tracing the laser sights: the points each laser passes, the draw each point takes, where it stops.
#include "world/laser_trace.h"

#include "content/level.h"
#include "content/weapon_defs.h"
#include "world/firing.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/random_table.h"
#include "world/trig_tables.h"
#include "world/view_state.h"

#include <algorithm>
#include <cstdint>

LaserTrace laser_traces[MAX_PLAYERS];

namespace {

constexpr int LASER_NONE = -1;
constexpr int LASER_ZOOM_ON_OBJECT = -3;
constexpr int LASER_INVISIBLE = -2;
constexpr int LASER_REACH = 2;         // the line's end lies 2 x 1000 pixels along the aim
constexpr int32_t DOT_THRESHOLD = 200; // a point whose draw exceeds this shows a dot

inline void set_zoom_center(int slot, int32_t a, int32_t b) {
  view.worms[slot].zoom_x = a - 24;
  view.worms[slot].zoom_y = b - 24;
}

// The body boxes of the living worms a laser can hit (all but its own), and the rectangle around
// them all so that most points need not look at any box. Worms do not move while lasers are traced.
struct Targets {
  int count;
  int32_t x0[MAX_PLAYERS], x1[MAX_PLAYERS], y0[MAX_PLAYERS], y1[MAX_PLAYERS];
  int32_t ux0, ux1, uy0, uy1;

  void collect(int self) {
    count = 0;
    ux0 = uy0 = INT32_MAX;
    ux1 = uy1 = INT32_MIN;
    int players = slots_in_use();
    for (int j = 0; j < players; j++) {
      const Worm &w = game.worms[j];
      if (j == self || w.join_state == JOIN_EMPTY || w.health <= 0)
        continue;
      // 3 pixels left and right of px, 4 above and below py + 4
      x0[count] = w.px - 3;
      x1[count] = w.px + 3;
      y0[count] = w.py;
      y1[count] = w.py + 8;
      ux0 = std::min(ux0, x0[count]);
      ux1 = std::max(ux1, x1[count]);
      uy0 = std::min(uy0, y0[count]);
      uy1 = std::max(uy1, y1[count]);
      count++;
    }
  }
  bool hit(int32_t x, int32_t y) const {
    if (x < ux0 || x > ux1 || y < uy0 || y > uy1)
      return false;
    for (int i = 0; i < count; i++)
      if (x >= x0[i] && x <= x1[i] && y >= y0[i] && y <= y1[i])
        return true;
    return false;
  }
};

void trace_one(int s) {
  const Worm &w = game.worms[s];
  LaserTrace &t = laser_traces[s];
  if (w.join_state == JOIN_EMPTY || w.health <= 0)
    return;
  if (w.current_slot < 0 || w.current_slot >= WEAPON_SLOTS)
    return;
  const WeaponDef *wd = weapon_def(w.weapons[w.current_slot]);
  if (!wd || wd->LaserSight == LASER_NONE || wd->LaserSight == LASER_ZOOM_ON_OBJECT)
    return;
  if (w.ready_at[w.current_slot] > game.frame_counter || w.ammo[w.current_slot] <= 0)
    return;
  int aim = w.aim >= 0 && w.aim < TRIG_TABLE_SIZE ? w.aim : TRIG_TABLE_SIZE - 1; // out of range: no direction
  int32_t ox = w.px, oy = w.py + WORM_MUZZLE_DROP;
  int32_t ex = w.facing == 0 ? ox + LASER_REACH * SineTable[aim] : ox - LASER_REACH * SineTable[aim];
  int32_t ey = oy + LASER_REACH * CosineTable[aim];
  int local = local_slot_index();
  t.color = wd->LaserSight;
  t.camera_x = view.worms[local].camera_x;
  t.camera_y = view.worms[local].camera_y;
  set_zoom_center(s, ex, ey);

  Targets targets;
  targets.collect(s);
  const BITMAP *m = level.material;
  bool direct = m && m->w == level.Width && m->h == level.Height && bitmap_color_depth(const_cast<BITMAP *>(m)) == 32 &&
                is_memory_bitmap(const_cast<BITMAP *>(m));
  uint32_t width = static_cast<uint32_t>(level.Width), height = static_cast<uint32_t>(level.Height);
  bool visible = t.color != LASER_INVISIBLE;
  laser_walk(ox, oy, ex, ey, [&](int32_t x, int32_t y) {
    // The laser stops outside the level, on object-solid material and on another living worm's
    // body, and that point takes no draw.
    bool stop;
    if (static_cast<uint32_t>(x) >= width || static_cast<uint32_t>(y) >= height)
      stop = true;
    else if (direct)
      stop = (reinterpret_cast<const uint32_t *>(m->line[y])[x] & MAT_OBJECT_SOLID) != 0;
    else
      stop = (material_at(x, y) & MAT_OBJECT_SOLID) != 0;
    if (stop || targets.hit(x, y)) {
      set_zoom_center(s, x, y);
      return false;
    }
    if (random_draw() > DOT_THRESHOLD && visible && t.dot_count < MAX_LASER_POINTS)
      t.dots[t.dot_count++] = LaserDot{x, y};
    return true;
  });
}

} // namespace

void reset_laser_traces() {
  for (LaserTrace &t : laser_traces)
    t = LaserTrace{};
}

void trace_laser_sights() {
  for (LaserTrace &t : laser_traces)
    t.dot_count = 0;
  int players = slots_in_use();
  for (int s = 0; s < players; s++)
    trace_one(s);
}
