// Fuzz target: the client fed an arbitrary byte stream from its server, interleaved with lobby
// steps, exchanges, chat lines and the client's own messages. The connection is bytes in memory:
// no socket, no sleep.
//
// Input: operations. Each operation is one byte, action in the low 4 bits (fuzz_support.h):
//   0 DATA n bytes  the server sends n (0 to 63) bytes
//   1 PROCESS       client_process
//   2 EXCHANGE      client_exchange (giving up after the wait set by WAIT; never sleeping)
//   3 CLOSE         the server closes the connection
//   4 CHAT n bytes  the player types n (0 to 63) characters and Enter
//   5 START         client_send_start_request
//   6 QUIT          client_send_quit
//   7 HALF_CLOSE    the server stops sending
//   8 WAIT n        the following exchanges make n & 63 passes (a quarter second each) before
//                   giving up;
//   9 STOP_READING  the server stops reading: the client's sends fail
//   other           client_process
#include "fuzz_support.h"
#include "memory_transport.h"
#include "world/view_state.h"

#include "app/chat_editor.h"
#include "core/session.h"
#include "net/client.h"
#include "net/match_flags.h"
#include "net/net_reset.h"
#include "net/sockets.h"
#include "world/game_state.h"

#include <cstdlib>
#include <cstring>

namespace {

enum ClientAction { DATA, PROCESS, EXCHANGE, CLOSE, CHAT, START, QUIT, HALF_CLOSE, WAIT, STOP_READING };
constexpr int MAX_OPS = 4096;

// Whatever the server sends, the client's records stay inside their bounds.
void check_invariants() {
  if (game.player_count < 0 || game.player_count > MAX_PLAYERS)
    abort();
  if (view.local_slot < 0 || view.local_slot >= MAX_PLAYERS)
    abort();
  if (!memchr(level_name, 0, sizeof level_name))
    abort();
  for (const Worm &w : game.worms)
    if (!memchr(w.name, 0, sizeof w.name) || w.join_state < JOIN_EMPTY || w.join_state > JOIN_IN_GAME)
      abort();
  if (chat_length < 0 || chat_length > CHAT_TEXT_CHARS || chat_line[chat_length] != 0)
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init_once();
  fuzz_reset_state();
  memory_transport_start();
  memory_forget_sends(true);
  fuzz_clock_start();
  is_server = false;
  net_adopt_client_socket(memory_handle(MEMORY_CLIENT));

  FuzzReader in{data, size, 0};
  for (int ops = 0; !in.done() && ops < MAX_OPS; ops++) {
    uint8_t op = in.byte();
    switch (op_action(op)) {
    case DATA: {
      uint8_t chunk[64];
      size_t n = in.bytes(chunk, in.byte() & 63);
      memory_peer_send(MEMORY_CLIENT, chunk, n);
      break;
    }
    case EXCHANGE:
      client_exchange(fuzz_hooks());
      break;
    case CLOSE:
    case HALF_CLOSE:
      // Over memory both end what the client reads; what it sends is lost either way.
      memory_peer_close(MEMORY_CLIENT);
      break;
    case CHAT: {
      uint8_t typed[64];
      size_t n = in.bytes(typed, in.byte() & 63);
      chat_active = 1;
      for (size_t i = 0; i < n; i++)
        chat_type_char(typed[i]);
      chat_type_char(13);
      break;
    }
    case START:
      client_send_start_request();
      break;
    case QUIT:
      client_send_quit();
      break;
    case WAIT:
      fuzz_set_wait(in.byte() & 63);
      break;
    case STOP_READING:
      memory_peer_stop_reading(MEMORY_CLIENT);
      break;
    default:
      client_process();
      break;
    }
    check_invariants();
  }

  net_reset();
  return 0;
}
