// Readying the worms of the seated players when play begins.
#pragma once

// The lives every worm starts a match with; each death takes one, in both game types.
constexpr int MATCH_LIVES = 10;

// Every empty slot's worm back to a fresh record; then for every occupied slot below player_count,
// in slot order: spawned at the next start point, ten lives and every weapon slot loaded with its
// weapon's Ammo (0 for a weapon number outside the table); then no automatic screenshot is pending.
void prepare_worms_for_match();

// A world as fresh as a new client's, the seated players kept (who sits where, with their team,
// name and weapons, and the player count): how a dedicated server that runs the world for its
// computer players starts each match.
void reset_world_keeping_seats();
