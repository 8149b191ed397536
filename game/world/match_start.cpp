// Readying the worms when play begins.
#include "world/match_start.h"

#include "content/weapon_defs.h"
#include "world/deaths.h"
#include "world/game_state.h"
#include "world/view_state.h"

void prepare_worms_for_match() {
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
