// Fuzz target: the client fed an arbitrary byte stream from its server, interleaved with lobby
// steps, exchanges, chat lines and the client's own messages.
//
// Input: operations. Each operation is one byte, action in the low 4 bits (fuzz_support.h):
//   0 DATA n bytes  the server sends n (0 to 63) bytes
//   1 PROCESS       client_process
//   2 EXCHANGE      client_exchange (giving up at once: at most one pass, no sleeping)
//   3 CLOSE         the server closes the connection
//   4 CHAT n bytes  the player types n (0 to 63) characters and Enter
//   5 START         client_send_start_request
//   6 QUIT          client_send_quit
//   7 HALF_CLOSE    the server stops sending
//   other           client_process
#include "fuzz_support.h"
#include "world/view_state.h"

#include "app/chat_editor.h"
#include "core/session.h"
#include "net/client.h"
#include "net/match_flags.h"
#include "net/net_reset.h"
#include "net/sockets.h"
#include "world/game_state.h"

#include <allegro.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

enum ClientAction { DATA, PROCESS, EXCHANGE, CLOSE, CHAT, START, QUIT, HALF_CLOSE };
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
  is_server = false;
  int pair[2];
  if (!fuzz_socket_pair(pair))
    return 0;
  net_adopt_client_socket(pair[0]);
  int server = pair[1];

  FuzzReader in{data, size, 0};
  for (int ops = 0; !in.done() && ops < MAX_OPS; ops++) {
    uint8_t op = in.byte();
    switch (op_action(op)) {
    case DATA: {
      uint8_t chunk[64];
      size_t n = in.bytes(chunk, in.byte() & 63);
      if (server >= 0)
        fuzz_write(server, chunk, n);
      break;
    }
    case EXCHANGE:
      client_exchange(fuzz_hooks());
      break;
    case CLOSE:
      if (server >= 0)
        close(server);
      server = -1;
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
    case HALF_CLOSE:
      if (server >= 0)
        shutdown(server, SHUT_WR);
      break;
    default:
      client_process();
      break;
    }
    int action = op_action(op);
    if (action != DATA && action != CLOSE && action != HALF_CLOSE)
      fuzz_drain(server);
    check_invariants();
  }

  if (server >= 0)
    close(server);
  net_reset();
  return 0;
}
