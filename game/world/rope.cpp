// The rope and its hook: the throw, the hook's flight and grip, the pull.
#include "world/rope.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "world/arith.h"
#include "world/firing.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/sound_requests.h"
#include "world/trig_tables.h"

namespace {

// Beyond this many pixels on either axis the squared distance is past the saturation point.
constexpr int64_t ROPE_AXIS_LIMIT = 182;
constexpr int32_t ROPE_DISTANCE_MAX = 181;
// The squared distance saturates just below this (the largest 16.16 fixed-point value).
constexpr int32_t ROPE_SQUARE_LIMIT = 32768;

// The pull of one rope end: about a quarter (strong) or a sixth (gentle) of the unit vector
// (x1000) per frame, or nothing within the rest length and the gentle slack.
void pull(int32_t &vx, int32_t &vy, int32_t ux, int32_t uy, int32_t d, int32_t rest) {
  if (d > add32(rest, rules.Dist2)) {
    vx = add32(vx, ux / 4);
    vy = add32(vy, uy / 4);
  } else if (d > add32(rest, rules.Dist1)) {
    vx = add32(vx, ux / 6);
    vy = add32(vy, uy / 6);
  }
}

} // namespace

int32_t rope_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int64_t dx = static_cast<int64_t>(x2) - x1;
  int64_t dy = static_cast<int64_t>(y2) - y1;
  if (dx < 0)
    dx = -dx;
  if (dy < 0)
    dy = -dy;
  if (dx >= ROPE_AXIS_LIMIT || dy >= ROPE_AXIS_LIMIT)
    return ROPE_DISTANCE_MAX;
  int32_t q = static_cast<int32_t>(dx * dx + dy * dy);
  if (q >= ROPE_SQUARE_LIMIT)
    return ROPE_DISTANCE_MAX;
  int32_t n = 0;
  while ((n + 1) * (n + 1) <= q)
    n++;
  // sqrt(q) lies above n + 0.5 exactly when q > n^2 + n (q is a whole number, so never on it).
  if (q > n * n + n)
    n++;
  return n == 0 ? 1 : n;
}

void throw_rope(Worm &w) {
  if (w.rope_sound_at <= game.frame_counter) {
    world_sound(rules.RopeSound);
    w.rope_sound_at = add32(game.frame_counter, 10);
  }
  launch_hook(w);
}

void launch_hook(Worm &w) {
  w.jump_released = 0; // this press does not also jump
  w.rope_out = 1;
  w.hook_fixed = 0;
  w.hook_holding = 0;
  w.hook_on_worm = 0;
  int32_t s = SineTable[aim_index(w.aim)];
  int32_t c = CosineTable[aim_index(w.aim)];
  int32_t along = mul32(rules.InitSpeed, s) / 1000;
  int32_t inherited_x = mul32(w.vx, 300) / 1000; // the hook takes 30% of the worm's motion
  if (w.facing == 0) {
    w.hook_x = add32(w.x, WORM_MUZZLE_REACH * s);
    w.hook_vx = add32(along, inherited_x);
  } else {
    w.hook_x = sub32(w.x, WORM_MUZZLE_REACH * s);
    w.hook_vx = add32(neg32(along), inherited_x);
  }
  w.hook_y = add32(add32(w.y, WORM_MUZZLE_REACH * c), WORM_MUZZLE_DROP * 1000);
  w.hook_vy = add32(mul32(rules.InitSpeed, c) / 1000, mul32(w.vy, 300) / 1000);
  w.hook_px = w.hook_x / 1000;
  w.hook_py = w.hook_y / 1000;
}

void release_rope(Worm &w) { w.rope_out = 0; }

void rope_pull(Worm &w) {
  if (w.hook_on_worm && w.hooked_worm >= 0 && w.hooked_worm < MAX_PLAYERS) {
    Worm &h = game.worms[w.hooked_worm];
    int32_t d = rope_distance(h.px, h.py, w.px, w.py);
    int32_t ux = sub32(w.x, h.x) / d;
    int32_t uy = sub32(w.y, h.y) / d;
    // The hook rides on the caught worm, at its point.
    w.hook_x = h.x;
    w.hook_y = add32(h.y, WORM_MUZZLE_DROP * 1000);
    pull(h.vx, h.vy, ux, uy, d, w.rope_length);
  }
  int32_t d = rope_distance(w.px, w.py, w.hook_px, w.hook_py);
  int32_t ux = sub32(w.hook_x, w.x) / d;
  int32_t uy = sub32(w.hook_y, w.y) / d;
  pull(w.vx, w.vy, ux, uy, d, w.rope_length);
}

void hook_grip_level(Worm &w) {
  int32_t right = sub32(level.Width, 1);
  int32_t bottom = sub32(level.Height, 1);
  if (w.hook_px < 1) {
    w.hook_x = 0;
    w.hook_fixed = 1;
  } else if (w.hook_px >= right) {
    w.hook_x = mul32(right, 1000);
    w.hook_fixed = 1;
  } else if (w.hook_py < 1) {
    w.hook_y = 0;
    w.hook_fixed = 1;
  } else if (w.hook_py >= bottom) {
    w.hook_y = mul32(bottom, 1000);
    w.hook_fixed = 1;
  } else {
    // Read at every step: a hook whose grip is dug away falls again.
    w.hook_fixed = (material_at(w.hook_px, w.hook_py) & MAT_HOOK_GRIP) != 0;
  }
}

void hook_fly(Worm &w) {
  if (!w.hook_fixed) {
    w.rope_length = 10;
    w.hook_x = add32(w.hook_x, w.hook_vx);
    w.hook_y = add32(w.hook_y, w.hook_vy);
  } else {
    w.hook_vx = 0;
    w.hook_vy = 0;
  }
  w.hook_px = w.hook_x / 1000;
  w.hook_py = w.hook_y / 1000;
}

void hook_step(Worm &w) {
  if (!w.hook_on_worm)
    hook_grip_level(w);
  if (w.hook_fixed) {
    w.hook_holding = 1;
  } else {
    // Every worm in reach is tested; the highest slot is the one caught. The catch pulls from
    // the next step on.
    for (int j = 0; j < slots_in_use(); j++) {
      const Worm &o = game.worms[j];
      if (o.join_state == JOIN_EMPTY || o.health <= 0 || j == w.slot)
        continue;
      if (abs32(sub32(o.px, w.hook_px)) < 4 && abs32(sub32(o.py, sub32(w.hook_py, 4))) < 5) {
        w.hook_fixed = 1;
        w.hook_on_worm = 1;
        w.hooked_worm = static_cast<int8_t>(j);
      }
    }
  }
  hook_fly(w);
}
