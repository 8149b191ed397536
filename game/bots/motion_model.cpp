// One worm's frame as the world runs it (the tick's walking, aiming and rope keys, the worm
// motion and gravity), for a worm of the model's own.
#include "bots/motion_model.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "world/arith.h"
#include "world/controls.h"
#include "world/firing.h"
#include "world/material.h"
#include "world/rope.h"
#include "world/trig_tables.h"
#include "world/worm_motion.h"

namespace {

constexpr int32_t MAX_ROPE_LENGTH = 1000;
constexpr int32_t FRICTION_REST = 19;
constexpr int32_t HOOK_INHERITS = 300; // per mille of the worm's speed the hook takes along

void walk(Worm &w) {
  const int8_t *c = w.controls;
  int32_t accel = w.airborne ? rules.AirControl / 10 : WALK_ACCELERATION;
  if (c[CTRL_LEFT] == 1 && !(c[CTRL_RIGHT] == 1 && w.facing != 1)) {
    w.facing = 1;
    if (w.vx > -WALK_SPEED_LIMIT)
      w.vx = sub32(w.vx, accel);
  }
  accel = w.airborne ? rules.AirControl / 10 : WALK_ACCELERATION;
  if (c[CTRL_RIGHT] == 1 && !(c[CTRL_LEFT] == 1 && w.facing != 0)) {
    w.facing = 0;
    if (w.vx < WALK_SPEED_LIMIT)
      w.vx = add32(w.vx, accel);
  }
}

void aim_or_rope_length(Worm &w, int32_t frame) {
  const int8_t *c = w.controls;
  if (c[CTRL_CHANGE] == 0) {
    if (c[CTRL_UP] == 1 && w.aim_ready_at <= frame && w.aim <= AIM_UP - 1) {
      w.aim = static_cast<int8_t>(w.aim + 1);
      w.aim_ready_at = add32(frame, 1);
    }
    if (c[CTRL_DOWN] == 1 && w.aim_ready_at <= frame && w.aim > 0) {
      w.aim = static_cast<int8_t>(w.aim - 1);
      w.aim_ready_at = add32(frame, 1);
    }
  } else {
    if (c[CTRL_UP] == 1 && w.rope_length > 0)
      w.rope_length--;
    if (c[CTRL_DOWN] == 1 && w.rope_length <= MAX_ROPE_LENGTH - 1)
      w.rope_length++;
  }
}

// The world's throw without its sound.
void throw_hook(Worm &w) {
  w.jump_released = 0;
  w.rope_out = 1;
  w.hook_fixed = 0;
  w.hook_holding = 0;
  w.hook_on_worm = 0;
  int32_t s = SineTable[aim_index(w.aim)];
  int32_t c = CosineTable[aim_index(w.aim)];
  int32_t along = mul32(rules.InitSpeed, s) / 1000;
  int32_t inherited_x = mul32(w.vx, HOOK_INHERITS) / 1000;
  if (w.facing == 0) {
    w.hook_x = add32(w.x, WORM_MUZZLE_REACH * s);
    w.hook_vx = add32(along, inherited_x);
  } else {
    w.hook_x = sub32(w.x, WORM_MUZZLE_REACH * s);
    w.hook_vx = add32(neg32(along), inherited_x);
  }
  w.hook_y = add32(add32(w.y, WORM_MUZZLE_REACH * c), WORM_MUZZLE_DROP * 1000);
  w.hook_vy = add32(mul32(rules.InitSpeed, c) / 1000, mul32(w.vy, HOOK_INHERITS) / 1000);
  w.hook_px = w.hook_x / 1000;
  w.hook_py = w.hook_y / 1000;
}

void rope_keys(Worm &w) {
  const int8_t *c = w.controls;
  if (c[CTRL_CHANGE] == 1 && c[CTRL_JUMP] == 1 && w.rope_keys_released) {
    throw_hook(w);
    return;
  }
  if (c[CTRL_CHANGE] == 1 && w.walk_released)
    return; // a weapon change: nothing the model moves
  if (c[CTRL_JUMP] == 1 && w.jump_released == 1)
    w.rope_out = 0;
}

// The world's hook step, with no worm to catch.
void model_hook_step(Worm &w) {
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
    w.hook_fixed = (material_at(w.hook_px, w.hook_py) & MAT_HOOK_GRIP) != 0;
  }
  if (w.hook_fixed) {
    w.hook_holding = 1;
    w.hook_vx = 0;
    w.hook_vy = 0;
  } else {
    w.rope_length = 10;
    w.hook_x = add32(w.hook_x, w.hook_vx);
    w.hook_y = add32(w.hook_y, w.hook_vy);
  }
  w.hook_px = w.hook_x / 1000;
  w.hook_py = w.hook_y / 1000;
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
  if (!w.airborne) {
    w.vx = mul32(rules.Friction, w.vx) / 1000;
    if (w.vx >= -FRICTION_REST && w.vx <= FRICTION_REST)
      w.vx = 0;
  }
  w.y = add32(w.y, w.vy);
  w.x = add32(w.x, w.vx);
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

  // Gravity.
  if (w.airborne) {
    w.vy = add32(w.vy, rules.Gravity);
    if (w.vy > rules.TerminalVelocity)
      w.vy = rules.TerminalVelocity;
  }
  if (w.rope_out == 1 && w.hook_fixed == 0)
    w.hook_vy = add32(w.hook_vy, rules.RopeGravity);
  m.frame = add32(m.frame, 1);
}

void model_exchange(ModelWorm &m, int input) {
  model_frame(m, input);
  model_frame(m, input);
}
