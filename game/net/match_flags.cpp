// The match flags shared by the server, the client and the main loop.
#include "net/match_flags.h"

#include <cstring>

int game_started;
int inputs_complete;
int all_clients_gone;
uint8_t input_table[MAX_PLAYERS];

void match_flags_reset() {
  game_started = 0;
  inputs_complete = 0;
  all_clients_gone = 0;
  memset(input_table, 0, sizeof input_table);
}
