// A match of computer players only, run headlessly through the real world with the content in
// force, and what each player did: for tuning them and for judging them.
#pragma once

#include "core/limits.h"
#include "world/game_state.h"

#include <cstdint>

// A seat of a match for the scripted newcomer stand-in (newcomer.h) rather than a computer
// player; it carries the weapons of the player profile in force.
constexpr int BOT_MATCH_NEWCOMER = -1;

struct BotMatchStats {
  int kills;    // others it killed
  int deaths;   // every death, its own doing or not
  int suicides; // deaths of its own doing
  int shots;    // rounds fired (ammunition spent)
  int rope_throws;
  int64_t walked;        // pixels moved while alive, along x
  int32_t longest_still; // frames alive without moving 3 pixels
  int32_t longest_boxed; // frames alive within one box 24 pixels a side
};

struct BotMatchResult {
  int players;
  BotMatchStats player[MAX_PLAYERS];
  BotMatchStats total; // sums; longest_still and longest_boxed the longest of any
};

// Seats `players` computer players (1 to 8; skills[i] for slot i, BOT_MATCH_NEWCOMER for the
// stand-in) as the server seats them, loads
// `level_name` and runs `frames` frames, each odd frame with their inputs. `variation` changes the
// computer players' own numbers (0: as a server seats them). The content (rules, definitions,
// hole stamps) must be loaded. Result 0, or 1 when the level cannot be loaded.
int run_bot_match(const char *level_name, int players, const int *skills, int frames, BotMatchResult &out,
                  uint32_t variation = 0);

// One side against another, one player each, over `matches` matches of `frames` frames: the
// levels in turn and the sides swapping slots from match to match, so the start points do not
// decide. A side is a skill or BOT_MATCH_NEWCOMER; match m varies the players' numbers by m.
struct DuelResult {
  int matches;
  int won[2];   // matches in which that side scored more kills
  int even;     // and in which neither did
  int kills[2]; // the other side killed, over all matches
  int suicides[2];
};
// Result 0, or 1 when a level cannot be loaded.
int run_duels(const char *const *levels, int level_count, int side0, int side1, int matches, int frames,
              DuelResult &out);

// Two players meet when both are alive, each is within the other's view (VIEW_W x VIEW_H centred
// on it) and a straight line between their bodies crosses no shot-stopping material.
bool worms_meet(const Worm &a, const Worm &b);

// Two normal computer players on `level_name`, spawned at start point `first_start` and the one
// after it (spawns take the start points in turn), played until they meet: the frames that took,
// -1 when they have not met within `frames`, -2 when the level cannot be loaded. The content must
// be loaded; `variation` as for run_bot_match.
int bot_meeting_frames(const char *level_name, int first_start, int frames, uint32_t variation = 0);
