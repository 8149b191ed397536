// Readying the worms when play begins.
#include "world/match_start.h"

#include "content/weapon_defs.h"
#include "world/deaths.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/sound_requests.h"
#include "world/view_state.h"

#include <cstring>

void reset_world_keeping_seats() {
  Worm kept[MAX_PLAYERS];
  for (int i = 0; i < MAX_PLAYERS; i++)
    kept[i] = game.worms[i];
  int32_t count = game.player_count;
  reset_game_state();
  reset_view_state();
  clear_sound_requests();
  reset_laser_traces();
  for (int i = 0; i < MAX_PLAYERS; i++) {
    Worm &w = game.worms[i];
    w.join_state = kept[i].join_state;
    w.team = kept[i].team;
    memcpy(w.name, kept[i].name, sizeof w.name);
    memcpy(w.weapons, kept[i].weapons, sizeof w.weapons);
  }
  game.player_count = count;
}

void prepare_worms_for_match() {
  // An empty seat carries nothing into the match: a player who left the lobby left its team,
  // name and weapons behind on the peers that saw it join, and none on one that joined later;
  // the digests of all of them, and of a replay, must agree.
  for (Worm &w : game.worms)
    if (w.join_state == JOIN_EMPTY)
      w = Worm{};
  for (int i = 0; i < slots_in_use(); i++) {
    Worm &w = game.worms[i];
    if (w.join_state == JOIN_EMPTY)
      continue;
    spawn_worm(i);
    w.lives = MATCH_LIVES;
    for (int s = 0; s < WEAPON_SLOTS; s++) {
      const WeaponDef *d = weapon_def(w.weapons[s]);
      w.ammo[s] = d ? d->Ammo : 0;
    }
  }
  view.auto_screenshot_at = -1;
}
