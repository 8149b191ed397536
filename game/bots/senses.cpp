// Sight, targets and aim: what a computer player makes of the world around it.
#include "bots/senses.h"

#include "content/level.h"
#include "core/settings.h"
#include "world/firing.h"
#include "world/material.h"
#include "world/trig_tables.h"
#include "world/worm_motion.h"

#include <cstdint>

namespace {

// Turns worm positions, held in thousandths of a pixel, and the level's material into yes-or-no
// answers and aim steps. To find a target, pick_target puts worms through is_enemy, a distance
// comparison and then sees_worm, which ends with the trace in bot_line_clear. Aiming has two
// stages: straight_aim gives a step, and ballistic_aim tries the steps around it by flying the
// shot. The other probes read a few pixels round one worm to judge digging, jumping and being
// stuck. Nothing is kept between calls.
constexpr int MUZZLE_CLEAR = 10;     // pixels ahead of the muzzle that must be free to fire
constexpr int BALLISTIC_STEPS = 400; // steps of a simulated shot
// A modder's gravity (any 32-bit value) carries a simulated shot up to 400 x 400 x 2^31
// thousandths of a pixel away: its miss is bounded to this many pixels a side before it is
// squared, so the square stays in 64 bits. No level comes near it.
constexpr int64_t MISS_BOUND = int64_t{1} << 30;

// The bound also lets ballistic_aim narrow a position to int: 2^30 plus a level coordinate still
// fits.
int64_t bounded(int64_t v) { return v < -MISS_BOUND ? -MISS_BOUND : (v > MISS_BOUND ? MISS_BOUND : v); }

} // namespace

// Outside the level material_at gives -1, which has every bit set, so the outside counts as solid
// here and in worm_solid.
bool shot_solid(int x, int y) { return (material_at(x, y) & MAT_OBJECT_SOLID) != 0; }
bool worm_solid(int x, int y) { return (material_at(x, y) & MAT_WORM_SOLID) != 0; }
bool diggable(int x, int y) {
  int32_t m = material_at(x, y);
  // Without the first test the -1 from outside the level would pass as diggable.
  return m != -1 && (m & MAT_DIGGABLE) != 0;
}

int body_x(const Worm &w) { return w.x / 1000; }
int body_y(const Worm &w) { return w.y / 1000 + WORM_MIDDLE_ROW; }
int muzzle_y(const Worm &w) { return w.y / 1000 + WORM_MUZZLE_DROP; }

bool is_enemy(const Worm &me, const Worm &other) {
  if (other.slot == me.slot || other.join_state == JOIN_EMPTY || other.health <= 0)
    return false;
  // With teamplay off an equal team number protects nobody.
  return !(settings.Teamplay != 0 && other.team == me.team);
}

bool sees_worm(const Worm &me, const Worm &other, bool screen_only) {
  int dx = body_x(other) - body_x(me), dy = body_y(other) - body_y(me);
  // Sight is a circle: 300 across and 300 down make 180000, more than 420 squared (176400), so no
  // line is traced.
  if (int64_t{dx} * dx + int64_t{dy} * dy > int64_t{SIGHT_PIXELS} * SIGHT_PIXELS)
    return false;
  if (screen_only && (abs_int(dx) > SCREEN_HALF_W || abs_int(dy) > SCREEN_HALF_H))
    return false;
  return bot_line_clear(body_x(me), muzzle_y(me), body_x(other), body_y(other));
}

int pick_target(const Worm &me, bool screen_only) {
  int best = -1;
  int64_t best_d = 0;
  for (int i = 0; i < slots_in_use(); i++) {
    const Worm &o = game.worms[i];
    if (!is_enemy(me, o))
      continue;
    int64_t dx = body_x(o) - body_x(me), dy = body_y(o) - body_y(me);
    int64_t d = dx * dx + dy * dy;
    // Comparing distances first saves tracing a line to a worm that could not win; at equal
    // distance the lower slot stays.
    if ((best < 0 || d < best_d) && sees_worm(me, o, screen_only)) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

// The largest dot product of the step's unit vector with the wanted direction.
int straight_aim(int dx, int dy) {
  int best = AIM_LEVEL;
  int64_t best_dot = INT64_MIN;
  for (int k = 0; k <= AIM_UP; k++) {
    // The sideways distance loses its sign because the facing mirrors the aim; dy keeps its sign.
    // Equal products leave the lowest step.
    int64_t dot = int64_t{SineTable[k]} * abs_int(dx) + int64_t{CosineTable[k]} * dy;
    if (dot > best_dot) {
      best_dot = dot;
      best = k;
    }
  }
  return best;
}

int ballistic_aim(const WeaponDef &weapon, int from_x, int from_y, int facing, int dx, int dy, int straight, int span,
                  int64_t *miss_squared) {
  if (miss_squared)
    *miss_squared = INT64_MAX;
  if (weapon.Gravity == 0)
    return straight;
  int best = straight;
  int64_t best_miss = INT64_MAX;
  int64_t tx = int64_t{abs_int(dx)} * 1000, ty = int64_t{dy} * 1000;
  for (int k = straight - span; k <= straight + span; k++) {
    // A straight step of 3 with a span of 8 starts at -5; the skip keeps the table index in range.
    if (k < 0 || k > AIM_UP)
      continue;
    // Positions are relative to the muzzle, with x counted forward whichever way the worm faces;
    // facing matters only when material is read.
    int64_t x = WORM_MUZZLE_REACH * SineTable[k], y = WORM_MUZZLE_REACH * CosineTable[k];
    int64_t vx = int64_t{SineTable[k]} * weapon.InitialSpeed / 1000,
            vy = int64_t{CosineTable[k]} * weapon.InitialSpeed / 1000;
    int64_t miss = INT64_MAX;
    for (int step = 0; step < BALLISTIC_STEPS; step++) {
      // The shot moves before gravity is added, so its first step flies at launch speed.
      x += vx;
      y += vy;
      vy += weapon.Gravity;
      int64_t ex = bounded((x - tx) / 1000), ey = bounded((y - ty) / 1000);
      int64_t d = ex * ex + ey * ey;
      // Measured before the ground test, so the step that meets the ground still counts.
      if (d < miss)
        miss = d;
      if (x > tx + 50000 || y > ty + 200000)
        break;
      // A shot that meets the ground bursts there (or bounces on, which is not foreseen).
      if (step % 2 == 1 && shot_solid(static_cast<int>(from_x + facing * bounded(x / 1000)),
                                      static_cast<int>(from_y + bounded(y / 1000))))
        break;
    }
    if (miss < best_miss) {
      best_miss = miss;
      best = k;
    }
  }
  if (miss_squared)
    *miss_squared = best_miss;
  return best;
}

bool muzzle_blocked(const Worm &w) {
  int k = aim_index(w.aim);
  int sign = w.facing == 0 ? 1 : -1;
  for (int n = WORM_MUZZLE_REACH; n <= WORM_MUZZLE_REACH + MUZZLE_CLEAR; n++) {
    int x = body_x(w) + sign * SineTable[k] * n / 1000;
    int y = muzzle_y(w) + CosineTable[k] * n / 1000;
    if (shot_solid(x, y))
      return true;
  }
  return false;
}

int wall_ahead(const Worm &w, int dir, int ahead) {
  int count = 0;
  for (int y = w.py + WORM_SIDE_TOP; y <= w.py + WORM_SIDE_BOTTOM; y++)
    count += worm_solid(w.px + dir * ahead, y) ? 1 : 0;
  return count;
}

bool dig_would_help(const Worm &w, int dir) {
  for (int y = w.py + WORM_SIDE_TOP; y <= w.py + WORM_SIDE_BOTTOM; y++)
    for (int a = 1; a <= 3; a++)
      if (diggable(w.px + dir * a, y))
        return true;
  return false;
}

// Reads nine rows, py - 8 to py, two columns ahead. Rows below py are not read, so true alone does
// not mean that something blocks the way.
bool step_ahead(const Worm &w, int dir) {
  for (int y = w.py - 8; y <= w.py; y++)
    if (worm_solid(w.px + dir * 2, y))
      return false;
  return true;
}

bool head_in_rock(const Worm &w) {
  for (int x = w.px - 1; x <= w.px + 1; x++) {
    int32_t m = material_at(x, w.py + WORM_HEAD_ROW);
    // A pixel outside the level does not count as rock: its -1 has the diggable bit set too.
    if ((m & MAT_WORM_SOLID) != 0 && (m & MAT_DIGGABLE) == 0)
      return true;
  }
  return false;
}

bool worm_buried(const Worm &w) {
  auto hard = [](int x, int y) {
    int32_t m = material_at(x, y);
    return (m & MAT_WORM_SOLID) != 0 && (m & MAT_DIGGABLE) == 0;
  };
  return hard(w.px, w.py + WORM_HEAD_ROW) && hard(w.px - 1, w.py + WORM_MIDDLE_ROW) &&
         hard(w.px + 1, w.py + WORM_MIDDLE_ROW);
}

bool floor_diggable(const Worm &w, int dir) { return diggable(w.px, w.py + 12) || diggable(w.px + dir * 3, w.py + 11); }

bool bot_line_clear(int x0, int y0, int x1, int y1) {
  int dx = abs_int(x1 - x0), dy = -abs_int(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  // Each pass moves at most one pixel each way, so a line whose longer side is 840 pixels or more
  // gives false.
  for (int n = 0; n < 2 * SIGHT_PIXELS; n++) {
    // Tested before the material, so a target standing in solid pixels can still be seen.
    if (x0 == x1 && y0 == y1)
      return true;
    if (shot_solid(x0, y0))
      return false;
    int e2 = 2 * err;
    // Both moves may happen in one pass: from (0, 0) to (3, 1) the line visits (1, 0), (2, 1) and
    // (3, 1).
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return false;
}
