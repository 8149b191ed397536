// A match of computer players only, run headlessly through the real world with the content in
// force, and what each player did: for tuning them and for judging them.
#pragma once

#include "core/limits.h"
#include "world/game_state.h"

#include <cstdint>

struct BotMatchStats {
  int kills;    // others it killed
  int deaths;   // every death, its own doing or not
  int suicides; // deaths of its own doing
  int shots;    // rounds fired (ammunition spent)
  int rope_throws;
  int64_t walked;        // pixels moved while alive, along x
  int32_t longest_still; // frames alive without moving 3 pixels
};

struct BotMatchResult {
  int players;
  BotMatchStats player[MAX_PLAYERS];
  BotMatchStats total; // sums; longest_still the longest of any
};

// Seats `players` computer players (1 to 8; skills[i] for slot i) as the server seats them, loads
// `level_name` and runs `frames` frames, each odd frame with their inputs. `variation` changes the
// computer players' own numbers (0: as a server seats them). The content (rules, definitions,
// hole stamps) must be loaded. Result 0, or 1 when the level cannot be loaded.
int run_bot_match(const char *level_name, int players, const int *skills, int frames, BotMatchResult &out,
                  uint32_t variation = 0);

// Two players meet when both are alive, each is within the other's view (VIEW_W x VIEW_H centred
// on it) and a straight line between their bodies crosses no shot-stopping material.
bool worms_meet(const Worm &a, const Worm &b);

// Two normal computer players on `level_name`, spawned at start point `first_start` and the one
// after it (spawns take the start points in turn), played until they meet: the frames that took,
// -1 when they have not met within `frames`, -2 when the level cannot be loaded. The content must
// be loaded; `variation` as for run_bot_match.
int bot_meeting_frames(const char *level_name, int first_start, int frames, uint32_t variation = 0);
