// Deaths, respawning and spawning at the level's start points.
#include "world/deaths.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "content/weapon_defs.h"
#include "core/limits.h"
#include "core/message_log.h"
#include "core/settings.h"
#include "world/arith.h"
#include "world/firing.h"
#include "world/game_state.h"
#include "world/sound_requests.h"
#include "world/specials.h"
#include "world/view_state.h"

namespace {

constexpr int32_t NO_START_POINT_XY = 10; // where a level without start points spawns

// Guards the indexes into game.worms: a killer of -1 means no owner and has no record to read.
bool is_worm_slot(int slot) { return slot >= 0 && slot < MAX_PLAYERS; }

// A worm's name in a message, bounded even if its record lost its terminator.
#define NAME_FMT "%.20s"
static_assert(NAME_CHARS == 20, "NAME_FMT bounds a name to NAME_CHARS");

// The victim must already be a valid slot. Suicide is tested first, and the killer's name is read
// only once its slot has passed the check.
void log_death_message(int killer, int victim, const WeaponDef *weapon) {
  const char *v = game.worms[victim].name;
  if (killer == victim) {
    if (weapon)
      log_printf(NAME_FMT " commited suicide using his %s.", v, weapon->Name);
    else
      log_printf(NAME_FMT " commited suicide.", v);
  } else if (!is_worm_slot(killer)) {
    log_printf(NAME_FMT " died.", v);
  } else if (weapon) {
    log_printf(NAME_FMT " was killed by " NAME_FMT "'s %s.", v, game.worms[killer].name, weapon->Name);
  } else {
    log_printf(NAME_FMT " was killed by " NAME_FMT ".", v, game.worms[killer].name);
  }
}

} // namespace

// Health is not touched here; respawn_worms only brings back a worm whose health is below 1, so
// the caller must already have brought it there.
void worm_died(int killer, int victim, int weapon) {
  if (!is_worm_slot(victim))
    return;
  Worm &v = game.worms[victim];
  // Hooks holding the victim let go and fall with its motion.
  for (int i = 0; i < slots_in_use(); i++) {
    Worm &w = game.worms[i];
    // hooked_worm means something only while hook_on_worm is set; without that test a leftover 0
    // would match slot 0.
    if (w.hook_on_worm && w.hooked_worm == victim) {
      w.hook_on_worm = 0;
      w.hook_vx = v.vx;
      w.hook_vy = v.vy;
    }
  }
  const WormView &local = view.worms[local_slot_index()];
  int32_t dx = sub32(v.px, local.camera_x);
  int32_t dy = sub32(v.py, local.camera_y);
  if (dx >= 0 && dx < VIEW_W && dy >= 0 && dy < VIEW_H)
    view.auto_screenshot_at = add32(game.frame_counter, rules.DeathCamDelay);
  v.rope_out = 0;
  log_death_message(killer, victim, weapon_def(weapon));
  // A suicide costs a kill except in game type 0. Killing a teammate under Teamplay also costs
  // one, and any other worm's kill earns one.
  if (killer == victim) {
    if (settings.GameType != 0)
      v.kills--;
  } else if (is_worm_slot(killer)) {
    Worm &k = game.worms[killer];
    if (settings.Teamplay == 0 || k.team != v.team)
      k.kills++;
    else
      k.kills--;
  }
  // Lives drop in every game type but end the game for a worm only in type 0: going from 1 to 0
  // there sets no respawn time, and respawn_worms then refuses the worm.
  v.lives--;
  if (v.lives < 1 && settings.GameType == 0)
    log_printf(NAME_FMT " is no more.", v.name);
  else
    v.respawn_at = add32(game.frame_counter, rules.ForcedRespawn);
}

void respawn_worms() {
  for (int i = 0; i < slots_in_use(); i++) {
    Worm &w = game.worms[i];
    if (w.join_state == JOIN_EMPTY)
      continue;
    // The forced return matches one exact frame; holding Change brings the worm back sooner.
    if (w.health < 1 && (w.lives > 0 || settings.GameType != 0) &&
        (w.respawn_at == game.frame_counter || w.controls[CTRL_CHANGE] == 1))
      spawn_worm(i);
    // A worm back this very frame reloads with the living.
    if (w.health > 0)
      reload_worm(w);
  }
}

void spawn_worm(int slot) {
  if (!is_worm_slot(slot))
    return;
  Worm &w = game.worms[slot];
  w.slot = slot;
  int count = level.start_point_count;
  // The index may be left over from a level with more start points, so it is brought into range
  // before it is used.
  if (game.next_start_point >= count || game.next_start_point < 0)
    game.next_start_point = 0;
  int32_t sx = NO_START_POINT_XY, sy = NO_START_POINT_XY;
  if (count > 0 && count <= MAX_START_POINTS) {
    sx = level.start_points[game.next_start_point].x;
    sy = level.start_points[game.next_start_point].y;
  }
  // Start points are whole pixels and x, y thousandths: 120 becomes 120000. The previous position
  // is set too, so no movement spans the jump from the place of death.
  w.x = w.prev_x = mul32(sx, 1000);
  w.y = w.prev_y = mul32(sy, 1000);
  w.px = sx;
  w.py = sy;
  w.vx = w.vy = 0;
  w.aim = 16;
  w.rope_sound_at = 0;
  w.health = rules.MaxHealth;
  w.rope_out = 0;
  w.hook_fixed = 0;
  w.hook_on_worm = 0;
  game.worm_jumps[slot] = WormJump{};
  // Without InstantReload, ammunition and reload progress carry over from before the death.
  if (settings.InstantReload) {
    for (int s = 0; s < WEAPON_SLOTS; s++) {
      const WeaponDef *d = weapon_def(w.weapons[s]);
      w.reload_progress[s] = 0;
      w.ammo[s] = d ? d->Ammo : 0;
      w.ready_at[s] = game.frame_counter;
    }
    if (const WeaponDef *d = weapon_def(w.weapons[current_weapon_slot(w)]))
      world_sound_volume(d->ReloadSound, own_sound_volume(slot));
  }
  // The respawn effect pushes, hurts and digs like any explosion, credited to this worm.
  spawn_special_object(slot, sx, add32(sy, 4), rules.RespawnObject, -1);
  // Advances only after the point is used: with three points the order is 0, 1, 2, 0. Worms share
  // this index, and update_camera reads it to aim a dead worm's view.
  game.next_start_point++;
  if (game.next_start_point >= count)
    game.next_start_point = 0;
}
