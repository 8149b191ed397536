// One worm's frame as the world runs it (the tick's walking, aiming and rope keys, the worm
// motion and gravity), for a worm of the model's own.
#include "bots/motion_model.h"

#include "content/game_rules.h"
#include "world/arith.h"
#include "world/controls.h"
#include "world/rope.h"
#include "world/trig_tables.h"
#include "world/worm_motion.h"

namespace {

// The world's walking, without digging or the walk's animation.
void walk(Worm &w) {
  const int8_t *c = w.controls;
  if (c[CTRL_LEFT] == 1 && !(c[CTRL_RIGHT] == 1 && w.facing != 1)) {
    w.facing = 1;
    if (w.vx > -WALK_SPEED_LIMIT)
      w.vx = sub32(w.vx, walk_acceleration(w));
  }
  if (c[CTRL_RIGHT] == 1 && !(c[CTRL_LEFT] == 1 && w.facing != 0)) {
    w.facing = 0;
    if (w.vx < WALK_SPEED_LIMIT)
      w.vx = add32(w.vx, walk_acceleration(w));
  }
}

void rope_keys(Worm &w) {
  const int8_t *c = w.controls;
  if (c[CTRL_CHANGE] == 1 && c[CTRL_JUMP] == 1 && w.rope_keys_released) {
    launch_hook(w);
    return;
  }
  if (c[CTRL_CHANGE] == 1 && w.walk_released)
    return; // a weapon change: nothing the model moves
  if (c[CTRL_JUMP] == 1 && w.jump_released == 1)
    w.rope_out = 0;
}

// The world's hook step, with no worm to catch.
void model_hook_step(Worm &w) {
  hook_grip_level(w);
  if (w.hook_fixed)
    w.hook_holding = 1;
  hook_fly(w);
}

} // namespace

void model_place(ModelWorm &m, int px, int py, int dir, int32_t vx) {
  m = ModelWorm{};
  Worm &w = m.w;
  w.join_state = JOIN_IN_GAME;
  w.health = 1;
  w.slot = -1;
  w.x = w.prev_x = mul32(px, 1000);
  w.y = w.prev_y = mul32(py, 1000);
  w.px = px;
  w.py = py;
  w.vx = vx;
  w.facing = dir < 0 ? 1 : 0;
  w.aim = AIM_LEVEL;
  w.standing = 1;
  m.frame = 1;
}

void model_frame(ModelWorm &m, int input) {
  Worm &w = m.w;
  // The tick: latches, keys, then walking, aiming and the rope keys.
  w.jump_released = w.controls[CTRL_JUMP] == 0;
  w.walk_released = w.controls[CTRL_LEFT] == 0 && w.controls[CTRL_RIGHT] == 0;
  w.rope_keys_released = !(w.controls[CTRL_JUMP] == 1 && w.controls[CTRL_CHANGE] == 1);
  if (m.frame % 2 != 0) {
    for (int bit = 0; bit < CONTROL_COUNT; bit++)
      w.controls[bit] = static_cast<int8_t>((input >> bit) & 1);
  } else {
    w.controls[CTRL_UP] = 0;
    w.controls[CTRL_DOWN] = 0;
  }
  if (w.controls[CTRL_CHANGE] == 0)
    walk(w);
  aim_or_rope_length(w, m.frame);
  rope_keys(w);

  // The worm motion.
  worm_friction_and_move(w);
  if (w.rope_out) {
    if (w.hook_holding)
      rope_pull(w);
    int steps = rules.RopePhysicsLoop < MODEL_HOOK_STEPS ? rules.RopePhysicsLoop : MODEL_HOOK_STEPS;
    for (int step = 0; step < steps; step++)
      model_hook_step(w);
  }
  worm_borders(w);
  w.px = w.x / 1000;
  w.py = w.y / 1000;
  worm_material_test(w);
  w.px = w.x / 1000;
  w.py = w.y / 1000;
  if (w.controls[CTRL_JUMP] == 1 && w.jump_released == 1 && w.standing == 1)
    w.vy = sub32(w.vy, rules.JumpForce);

  worm_gravity(w);
  m.frame = add32(m.frame, 1);
}

void model_exchange(ModelWorm &m, int input) {
  model_frame(m, input);
  model_frame(m, input);
}
