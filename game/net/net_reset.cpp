// Resetting every group of networking state.
#include "net/net_reset.h"

#include "net/client.h"
#include "net/lan.h"
#include "net/list_heartbeat.h"
#include "net/match_flags.h"
#include "net/net_io.h"
#include "net/server.h"
#include "net/server_answer.h"
#include "net/sockets.h"
#include "net/upnp.h"
#include "net/watchers.h"

#include <cstring>

// Runs the parts' own resets before clearing the callbacks, so an event reported meanwhile still
// reaches the sink; callers must install sink, clock and start hook again afterwards.
void net_reset() {
  server_answer_reset();
  sockets_reset();
  lan_reset();
  list_heartbeat_reset();
  upnp_stop();
  match_flags_reset();
  client_reset();
  server_reset();
  watchers_reset();
  // match_flags_reset clears input_table but not this array.
  memset(input_received, 0, sizeof input_received);
  net_set_event_sink(nullptr);
  net_use_clock(nullptr);
  net_set_start_hook(nullptr);
}
