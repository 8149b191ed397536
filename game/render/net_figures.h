// The network's figures the scoreboard shows, which the program sets before it draws: at a host
// each client's round trip, at a client its own round trip and lead.
#pragma once

#include "core/limits.h"

struct NetFigures {
  int round_trip_ms[MAX_PLAYERS]; // per slot; -1 shows none (the host, computer players, a client's view)
  int own_round_trip_ms;          // a client's own; -1 none
  int lead;                       // a client's lead in inputs; -1 none
};

extern NetFigures net_figures;

// Nothing to show.
void reset_net_figures();
