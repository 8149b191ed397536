// The flags and the input table that tie the network to the match loop.
#pragma once

#include "core/limits.h"

#include <cstdint>

extern int game_started;     // set by F1, StartRequest or GameStart; cleared at each match start
extern int inputs_complete;  // the current exchange has its InputFrame; cleared after each exchange
extern int all_clients_gone; // a dedicated server's last client left during play

// One input byte per slot; the server fills it from Input messages and the host's own byte, a
// client from InputFrame. All 0 at program start.
extern uint8_t input_table[MAX_PLAYERS];

void match_flags_reset();
