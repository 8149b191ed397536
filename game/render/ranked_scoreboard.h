// The scoreboard of the heads-up display that tells (Hud not 0): every seated worm ranked by
// kills, with its deaths and lives, on a dark panel.
#pragma once

#include "core/limits.h"

// The seated slots below player_count in ranking order: most kills first, then fewest deaths,
// then lower slot. Writes them into `order` and returns how many there are.
int scoreboard_order(int order[MAX_PLAYERS]);
// Draws it into back_buffer; the row of `local_slot` is marked.
void draw_ranked_scoreboard(int local_slot);
