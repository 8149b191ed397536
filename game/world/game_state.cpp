// The world state and the players' seats in it.
#include "world/game_state.h"

#include "world/pools.h"

GameState game;

void reset_game_state() {
  game = GameState{};
  rebuild_pool_hints();
}

void player_joining(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS)
    return;
  game.worms[slot].join_state = JOIN_JOINING;
}

void remove_player(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS)
    return;
  Worm &gone = game.worms[slot];
  gone.join_state = JOIN_EMPTY;
  for (int i = 0; i < slots_in_use(); i++) {
    Worm &w = game.worms[i];
    if (w.hook_on_worm && w.hooked_worm == slot) {
      // The hook stays where it is and falls free on its next step.
      w.hook_on_worm = 0;
      w.hook_vx = gone.vx;
      w.hook_vy = gone.vy;
    }
  }
}
