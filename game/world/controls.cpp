// Each worm's controls in the tick: walking and digging, aiming, the rope keys, weapon change
// and firing.
#include "world/controls.h"

#include "content/game_rules.h"
#include "world/arith.h"
#include "world/firing.h"
#include "world/game_state.h"
#include "world/rope.h"
#include "world/specials.h"
#include "world/trig_tables.h"

namespace {

constexpr int32_t WALK_STEP_FRAMES = 8;

// Frames 0, 1, 2, 1, 0, ...: one step every WALK_STEP_FRAMES frames.
void walk_animation_step(Worm &w) {
  if (w.walk_step_at > game.frame_counter)
    return;
  if (w.walk_frame == 0)
    w.walk_frame_rising = 1;
  else if (w.walk_frame == 2)
    w.walk_frame_rising = 0;
  w.walk_frame = static_cast<int8_t>(w.walk_frame + (w.walk_frame_rising ? 1 : -1));
  w.walk_step_at = add32(game.frame_counter, WALK_STEP_FRAMES);
}

// Holding both directions digs once in the facing direction and walks that way; the facing
// never turns while both are held.
void walk_and_dig(Worm &w) {
  const int8_t *c = w.controls;
  if (c[CTRL_LEFT] == 1) {
    if (c[CTRL_RIGHT] == 1 && w.facing == 0 && w.dig_ready_at < game.frame_counter)
      dig(w);
    if (!(c[CTRL_RIGHT] == 1 && w.facing != 1)) {
      w.facing = 1;
      walk_animation_step(w);
      if (w.vx > -WALK_SPEED_LIMIT)
        w.vx = sub32(w.vx, walk_acceleration(w));
    }
  }
  if (c[CTRL_RIGHT] == 1) {
    if (c[CTRL_LEFT] == 1 && w.facing == 1 && w.dig_ready_at < game.frame_counter)
      dig(w);
    if (!(c[CTRL_LEFT] == 1 && w.facing != 0)) {
      w.facing = 0;
      walk_animation_step(w);
      if (w.vx < WALK_SPEED_LIMIT)
        w.vx = add32(w.vx, walk_acceleration(w));
    }
  }
}

// Rope throw, weapon change or rope release; each acts once per press.
void rope_and_weapon_change(Worm &w) {
  const int8_t *c = w.controls;
  if (c[CTRL_CHANGE] == 1 && c[CTRL_JUMP] == 1 && w.rope_keys_released) {
    throw_rope(w);
    return;
  }
  if (c[CTRL_CHANGE] == 1 && w.walk_released) {
    if (c[CTRL_LEFT] == 1)
      w.current_slot = static_cast<int8_t>(w.current_slot <= 0 ? WEAPON_SLOTS - 1 : w.current_slot - 1);
    if (c[CTRL_RIGHT] == 1)
      w.current_slot = static_cast<int8_t>(w.current_slot >= WEAPON_SLOTS - 1 ? 0 : w.current_slot + 1);
    return;
  }
  // The same press also jumps in the worm motion when the worm stands.
  if (c[CTRL_JUMP] == 1 && w.jump_released == 1)
    release_rope(w);
}

} // namespace

int32_t walk_acceleration(const Worm &w) { return w.airborne ? rules.AirControl / 10 : WALK_ACCELERATION; }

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

void apply_worm_controls() {
  for (int i = 0; i < slots_in_use(); i++) {
    Worm &w = game.worms[i];
    if (w.join_state == JOIN_EMPTY || w.health <= 0)
      continue;
    if (w.controls[CTRL_CHANGE] == 0)
      walk_and_dig(w);
    aim_or_rope_length(w, game.frame_counter);
    rope_and_weapon_change(w);
    int slot = current_weapon_slot(w);
    if (w.controls[CTRL_FIRE] == 1 && w.controls[CTRL_CHANGE] == 0 && w.ready_at[slot] <= game.frame_counter)
      fire_weapon(w);
  }
}
