// Resetting every group of networking state.
#include "net/net_reset.h"

#include "net/chat.h"
#include "net/client.h"
#include "net/match_flags.h"
#include "net/protocol.h"
#include "net/server.h"
#include "net/sockets.h"

#include <cstring>

void net_reset() {
  sockets_reset();
  protocol_reset();
  match_flags_reset();
  chat_reset();
  client_reset();
  memset(input_received, 0, sizeof input_received);
}
