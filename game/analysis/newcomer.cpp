// The newcomer stand-in's keys.
#include "analysis/newcomer.h"

#include "bots/motion_model.h"
#include "bots/senses.h"
#include "world/game_state.h"
#include "world/trig_tables.h"

namespace {

constexpr int32_t RESPAWN_FRAMES = 40; // a second to press Change when dead
constexpr int STOP_NEAR = 40;          // it stops walking this close to its enemy
constexpr int ROUGHLY = 2;             // aim steps off that still count as aimed

// Returns a slot index, or -1 when no slot in use holds an enemy; on equal distances the lowest
// slot wins. Squared distances are enough for comparing.
int nearest_enemy(const Worm &me) {
  int best = -1;
  int64_t best_d = 0;
  for (int i = 0; i < slots_in_use(); i++) {
    const Worm &o = game.worms[i];
    if (!is_enemy(me, o))
      continue;
    int64_t dx = o.px - me.px, dy = o.py - me.py;
    if (best < 0 || dx * dx + dy * dy < best_d) {
      best = i;
      best_d = dx * dx + dy * dy;
    }
  }
  return best;
}

} // namespace

void newcomer_reset(Newcomer &n) {
  n.dead_since = -1;
  n.last_input = 0;
}

int newcomer_input(Newcomer &n, int slot) {
  const Worm &w = game.worms[slot];
  int input = 0;
  if (w.join_state != JOIN_IN_GAME) {
    input = 0;
  } else if (w.health <= 0) {
    // The first call that finds it dead fixes the start of the wait: dead at frame 100, it presses
    // Change from frame 140 on, until it is alive again.
    if (n.dead_since < 0)
      n.dead_since = game.frame_counter;
    if (game.frame_counter - n.dead_since >= RESPAWN_FRAMES)
      input = PRESS_CHANGE;
  } else {
    n.dead_since = -1;
    // Jump goes out only if the previous input lacked it, so held presses never run together; the
    // wall jump below keeps the same rule.
    if (w.rope_out && !(n.last_input & PRESS_JUMP))
      input |= PRESS_JUMP; // it never meant to throw one
    int t = nearest_enemy(w);
    if (t >= 0) {
      const Worm &o = game.worms[t];
      int dx = body_x(o) - body_x(w), dy = body_y(o) - muzzle_y(w);
      int dir = dx > 0 ? 1 : -1;
      int facing = w.facing == 0 ? 1 : -1;
      // Within 40 pixels it still presses the walk key while facing away, since firing needs
      // facing to equal dir. A dx of 0 counts as left.
      if (dx > STOP_NEAR || dx < -STOP_NEAR || facing != dir) {
        input |= walk_key(dir);
        if (wall_ahead(w, dir, 2) >= 2 && w.standing && !(n.last_input & PRESS_JUMP))
          input |= PRESS_JUMP;
      }
      int aim = straight_aim(dx, dy);
      if (w.aim < aim)
        input |= PRESS_UP;
      else if (w.aim > aim)
        input |= PRESS_DOWN;
      bool on_screen = abs_int(dx) <= SCREEN_HALF_W && abs_int(dy) <= SCREEN_HALF_H;
      // Aiming goes on while firing: at aim 28 for a wanted 30 it presses both Up and Fire.
      if (on_screen && facing == dir && abs_int(w.aim - aim) <= ROUGHLY && w.current_slot == 0)
        input |= PRESS_FIRE;
    }
  }
  n.last_input = input & 0x7F;
  return n.last_input;
}
