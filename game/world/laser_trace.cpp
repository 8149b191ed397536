// Tracing the laser sights: the points each laser passes, the draw each point takes, where it stops.
#include "world/laser_trace.h"

#include "content/level.h"
#include "content/weapon_defs.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/random_table.h"
#include "world/trig_tables.h"
#include "world/view_state.h"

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

// Whether a living worm other than `self` covers point (x, y) with its body box.
bool other_worm_at(int self, int32_t x, int32_t y) {
  int players = slots_in_use();
  for (int j = 0; j < players; j++) {
    if (j == self)
      continue;
    const Worm &w = game.worms[j];
    if (w.join_state == JOIN_EMPTY || w.health <= 0)
      continue;
    int32_t dx = x - w.px, dy = y - (w.py + 4);
    if (dx >= -3 && dx <= 3 && dy >= -4 && dy <= 4)
      return true;
  }
  return false;
}

// One point of the line; false where the laser stops.
bool laser_point(int self, int32_t x, int32_t y, LaserTrace &t) {
  if (x < 0 || y < 0 || x >= level.Width || y >= level.Height || (material_at(x, y) & MAT_OBJECT_SOLID) ||
      other_worm_at(self, x, y)) {
    set_zoom_center(self, x, y);
    return false;
  }
  if (random_draw() > DOT_THRESHOLD && t.color != LASER_INVISIBLE && t.dot_count < MAX_LASER_POINTS)
    t.dots[t.dot_count++] = LaserDot{x, y};
  return true;
}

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
  int32_t ox = w.px, oy = w.py + 4;
  int32_t ex = w.facing == 0 ? ox + LASER_REACH * SineTable[aim] : ox - LASER_REACH * SineTable[aim];
  int32_t ey = oy + LASER_REACH * CosineTable[aim];
  int local = local_slot_index();
  t.color = wd->LaserSight;
  t.camera_x = view.worms[local].camera_x;
  t.camera_y = view.worms[local].camera_y;
  set_zoom_center(s, ex, ey);
  laser_walk(ox, oy, ex, ey, [&](int32_t x, int32_t y) { return laser_point(s, x, y, t); });
}

} // namespace

void trace_laser_sights() {
  for (LaserTrace &t : laser_traces)
    t.dot_count = 0;
  int players = slots_in_use();
  for (int s = 0; s < players; s++)
    trace_one(s);
}
