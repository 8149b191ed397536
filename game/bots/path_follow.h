// Making the moves of a way with the keys a player would press: walking towards the next place,
// jumping where the jump was found, throwing the rope at its aim, hauling in and letting go,
// digging at the aim the way needs. It notices a move that gets nowhere.
#pragma once

#include "bots/path_search.h"
#include "world/game_state.h"

#include <cstdint>

// Where a computer player is in the way it follows.
struct Following {
  int step = 0;        // the move being made: the one that arrives at steps[step]
  int32_t step_at = 0; // the frame it began
  int best = 0;        // how near (pixels) it has come to the move's end
  int32_t best_at = 0; // and when
  int rope = 0;        // the rope move's stage (RopeStage)
  int32_t rope_at = 0; // the frame the stage began
  int haul = 0;        // the rope as tried before the throw: frames to haul,
  int release = 0;     // the walking key after letting go,
  int rope_step = 0;   // and the step of the way it lands on
};

enum RopeStage { ROPE_READY, ROPE_THROWN, ROPE_HAULING, ROPE_LET_GO };

struct FollowResult {
  int input = 0;       // the walking, jumping and rope keys
  int aim = -1;        // the aim step the move needs (digging, the rope), -1 when any will do
  bool failed = false; // the move got nowhere: plan again, without it
  bool done = false;   // the way's last place is reached
  bool busy = false;   // in the middle of a move that must not be broken off (a jump, the rope)
};

// Starts following `p` from its first move.
void follow_start(Following &f, int32_t frame);
// This exchange's keys for the worm `w` following `p`; `last_input` is what it sent last time.
FollowResult follow_path(const Path &p, Following &f, const Worm &w, int last_input);
