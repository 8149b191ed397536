// The match flags shared by the server, the client and the main loop.
#include "net/match_flags.h"

int game_started;
int inputs_complete;
int all_clients_gone;

void match_flags_reset() {
  game_started = 0;
  inputs_complete = 0;
  all_clients_gone = 0;
}
