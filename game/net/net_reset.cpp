// Resetting every group of networking state.
#include "net/net_reset.h"

#include "net/client.h"
#include "net/lan.h"
#include "net/match_flags.h"
#include "net/net_io.h"
#include "net/server.h"
#include "net/server_answer.h"
#include "net/sockets.h"

#include <cstring>

void net_reset() {
  server_answer_reset();
  sockets_reset();
  lan_reset();
  match_flags_reset();
  client_reset();
  server_reset();
  memset(input_received, 0, sizeof input_received);
  net_set_event_sink(nullptr);
  net_use_clock(nullptr);
  net_set_start_hook(nullptr);
}
