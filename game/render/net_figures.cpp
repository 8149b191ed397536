// What the scoreboard shows of the network.
#include "render/net_figures.h"

NetFigures net_figures = {{-1, -1, -1, -1, -1, -1, -1, -1}, -1, -1};

void reset_net_figures() {
  for (int &ms : net_figures.round_trip_ms)
    ms = -1;
  net_figures.own_round_trip_ms = -1;
  net_figures.lead = -1;
}
