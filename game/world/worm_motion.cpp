// Worm motion (friction, movement, the rope, the level's borders, the material test, jumps) and
// gravity on worms and flying hooks.
#include "world/worm_motion.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "world/arith.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/rope.h"

namespace {

// Walls hand back a fifth of the speed, ceilings CEILING_BOUNCE; the floor BounceOffFloor.
constexpr int32_t WALL_BOUNCE = -200;
// Bounces weaker than this come to rest at material.
constexpr int32_t BOUNCE_REST = 20;
// A grounded worm's speed below this (either way) comes to rest under friction.
constexpr int32_t FRICTION_REST = 19;

// Worm-solid pixels in a column x, rows y0..y1.
int solid_column(int x, int y0, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; y++)
    n += (material_at(x, y) & MAT_WORM_SOLID) != 0;
  return n;
}

// The rules' forgiving jumps, after the jump of a standing worm's press (`jumped`): a press made
// off the ground is kept, and a worm that has just stopped standing still jumps. Only a living
// worm's press without Change (a rope throw is no jump) counts. A worm stands at rest when it
// stands and is not rising, so a worm still standing in the frame after its jump, or brushing a
// ledge on the way up, gets no second jump.
void forgiving_jump(Worm &w, WormJump &j, bool pressed, bool jumped) {
  const bool buffering = rules.JumpBuffer > 0, grace = rules.JumpGrace > 0;
  if (!buffering && !grace)
    return;
  if (w.health <= 0) {
    j = WormJump{};
    return;
  }
  const bool press = pressed && w.controls[CTRL_CHANGE] == 0 && !jumped;
  const bool at_rest = w.standing == 1 && w.vy >= 0;
  if (!jumped && ((press && j.grace_frames > 0) || (j.buffer_frames > 0 && at_rest))) {
    w.vy = sub32(w.vy, rules.JumpForce);
    jumped = true;
  }
  if (jumped) {
    j = WormJump{};
    return;
  }
  if (press && buffering)
    j.buffer_frames = rules.JumpBuffer;
  else if (j.buffer_frames > 0)
    j.buffer_frames--;
  if (at_rest && grace)
    j.grace_frames = rules.JumpGrace;
  else if (j.grace_frames > 0)
    j.grace_frames--;
}

void pixel_position(Worm &w) {
  w.px = w.x / 1000;
  w.py = w.y / 1000;
}

} // namespace

void worm_borders(Worm &w) {
  int32_t left = WORM_BORDER_SIDE * 1000;
  int32_t right = mul32(sub32(level.Width, WORM_BORDER_SIDE), 1000);
  if (w.x <= left && w.vx < 0) {
    w.x = left;
    w.vx = mul32(w.vx, WALL_BOUNCE) / 1000;
  } else if (w.x >= right && w.vx > 0) {
    w.x = right;
    w.vx = mul32(w.vx, WALL_BOUNCE) / 1000;
  }
  int32_t bottom = mul32(sub32(level.Height, WORM_BORDER_BOTTOM), 1000);
  if (w.y <= 0 && w.vy < 0) {
    w.y = 0;
    w.vy = mul32(w.vy, CEILING_BOUNCE) / 1000;
  } else if (w.y >= bottom && w.vy > 0) {
    w.y = bottom;
    w.vy = neg32(mul32(w.vy, rules.BounceOffFloor) / 1000);
    if (w.vy > -BOUNCE_REST)
      w.vy = 0;
  }
}

void worm_material_test(Worm &w) {
  int px = w.px, py = w.py;
  int r = solid_column(px + 1, py + WORM_SIDE_TOP, py + WORM_SIDE_BOTTOM);
  int l = solid_column(px - 1, py + WORM_SIDE_TOP, py + WORM_SIDE_BOTTOM);
  int head = 0;
  for (int x = px - 1; x <= px + 1; x++)
    head += (material_at(x, py + WORM_HEAD_ROW) & MAT_WORM_SOLID) != 0;
  int feet = 0, jumper = 0, kicker = 0;
  for (int x = px - 1; x <= px + 1; x++) {
    int32_t m = material_at(x, py + WORM_FEET_ROW);
    feet += (m & MAT_WORM_SOLID) != 0;
    jumper += (m & MAT_JUMPER) != 0;
    kicker += (m & MAT_KICKER) != 0;
  }
  // Climb and drop both judge by the head and feet counted before either moved the worm.
  if (head <= 1 && feet > 0 && (r > 0 || l > 0)) {
    w.y = sub32(w.y, 1000);
    py -= 1;
    r = solid_column(px + 1, py + WORM_SIDE_TOP, py + WORM_SIDE_BOTTOM);
    l = solid_column(px - 1, py + WORM_SIDE_TOP, py + WORM_SIDE_BOTTOM);
  }
  if (head > 0 && feet <= 1 && (r > 0 || l > 0)) {
    w.y = add32(w.y, 1000);
    py += 1;
    r = solid_column(px + 1, py + WORM_SIDE_TOP, py + WORM_SIDE_BOTTOM);
    l = solid_column(px - 1, py + WORM_SIDE_TOP, py + WORM_SIDE_BOTTOM);
  }
  w.py = py;
  if (jumper > 0)
    w.vy = sub32(w.vy, level.JumperForce);
  if (kicker > 0)
    w.vy = level.KickerForce;
  if ((r > l || r > 5) && r > 1 && w.vx > 0) {
    w.x = w.prev_x;
    w.vx = mul32(w.vx, WALL_BOUNCE) / 1000;
    if (w.vx > -BOUNCE_REST)
      w.vx = 0;
  } else if ((l > r || l > 5) && l > 1 && w.vx < 0) {
    w.x = w.prev_x;
    w.vx = mul32(w.vx, WALL_BOUNCE) / 1000;
    if (w.vx < BOUNCE_REST)
      w.vx = 0;
  }
  // The position is not moved back in y: the bounce alone turns the worm round.
  if ((feet > head || feet > 2) && w.vy > 0) {
    w.vy = neg32(mul32(w.vy, rules.BounceOffFloor) / 1000);
    if (w.vy > -BOUNCE_REST)
      w.vy = 0;
  } else if ((head > feet || head > 2) && w.vy < 0) {
    w.vy = mul32(w.vy, CEILING_BOUNCE) / 1000;
    if (w.vy < BOUNCE_REST)
      w.vy = 0;
  }
  w.airborne = feet < 2;
  w.standing = feet >= 2 || (feet == 1 && head == 0);
  w.prev_x = w.x;
  w.prev_y = w.y;
}

void move_worms() {
  int count = slots_in_use();
  // Every living worm moves before any worm's rope and material test; lock-step rests on this
  // order.
  for (int i = 0; i < count; i++) {
    Worm &w = game.worms[i];
    if (w.join_state == JOIN_EMPTY || w.health <= 0)
      continue;
    worm_friction_and_move(w);
  }
  // Dead worms too: their ropes, borders and material still act.
  for (int i = 0; i < count; i++) {
    Worm &w = game.worms[i];
    if (w.join_state == JOIN_EMPTY)
      continue;
    if (w.rope_out) {
      if (w.hook_holding)
        rope_pull(w);
      for (int step = 0; step < rules.RopePhysicsLoop; step++)
        hook_step(w);
    }
    worm_borders(w);
    pixel_position(w);
    worm_material_test(w);
    pixel_position(w);
    const bool pressed = w.controls[CTRL_JUMP] == 1 && w.jump_released == 1;
    const bool jumped = pressed && w.standing == 1;
    if (jumped)
      w.vy = sub32(w.vy, rules.JumpForce);
    forgiving_jump(w, game.worm_jumps[i], pressed, jumped);
  }
}

void apply_gravity() {
  for (int i = 0; i < slots_in_use(); i++) {
    Worm &w = game.worms[i];
    if (w.join_state == JOIN_EMPTY || w.health <= 0)
      continue;
    worm_gravity(w);
  }
}

void worm_friction_and_move(Worm &w) {
  if (!w.airborne) {
    w.vx = mul32(rules.Friction, w.vx) / 1000;
    if (w.vx >= -FRICTION_REST && w.vx <= FRICTION_REST)
      w.vx = 0;
  }
  w.y = add32(w.y, w.vy);
  w.x = add32(w.x, w.vx);
}

void worm_gravity(Worm &w) {
  if (w.airborne) {
    w.vy = add32(w.vy, rules.Gravity);
    if (w.vy > rules.TerminalVelocity)
      w.vy = rules.TerminalVelocity;
  }
  if (w.rope_out == 1 && w.hook_fixed == 0)
    w.hook_vy = add32(w.hook_vy, rules.RopeGravity);
}
