// Readying the worms of the seated players when play begins.
#pragma once

// For every occupied slot below player_count, in slot order: ten lives and every weapon slot
// loaded with its weapon's Ammo (a weapon number outside the table loads nothing).
void prepare_worms_for_match();
