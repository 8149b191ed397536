// Fuzz target: the server fed arbitrary byte streams from up to eight clients, interleaved with
// lobby steps, exchanges, new connections, departures and new matches.
//
// Input: one header byte (bit 0: dedicated server, bit 1: AsyncServer), then operations. Each
// operation is one byte, action in the low 4 bits and slot in bits 4 to 6 (fuzz_support.h):
//   0 DATA n bytes  the slot's client sends n (0 to 63) bytes
//   1 PROCESS       server_process
//   2 EXCHANGE      server_exchange (giving up at once: at most one pass, no sleeping)
//   3 CLOSE         the slot's client closes its connection
//   4 CONNECT       a new client takes the lowest free slot and is welcomed
//   5 F1            server_process with the start requested (the host's F1)
//   6 SAY n bytes   the host says n (0 to 63) bytes
//   7 HALF_CLOSE    the slot's client stops sending
//   8 NEW_MATCH     the next match starts (every client is dropped)
//   other           server_process
#include "fuzz_support.h"

#include "core/session.h"
#include "core/settings.h"
#include "net/match_flags.h"
#include "net/net_reset.h"
#include "net/server.h"
#include "net/sockets.h"
#include "world/game_state.h"

#include <allegro.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

enum ServerAction { DATA, PROCESS, EXCHANGE, CLOSE, CONNECT, F1, SAY, HALF_CLOSE, NEW_MATCH };
constexpr int MAX_OPS = 4096;

int clients[MAX_PLAYERS]; // the fuzzer's end of each slot's connection, or -1

void close_client(int slot) {
  if (clients[slot] >= 0)
    close(clients[slot]);
  clients[slot] = -1;
}

// Whatever the input, the server's own records stay inside their bounds.
void check_invariants() {
  if (game.player_count < 0 || game.player_count > MAX_PLAYERS)
    abort();
  for (int i = 0; i < MAX_PLAYERS; i++) {
    const Worm &w = game.worms[i];
    if (SlotTable[i] < SLOT_HOST || w.join_state < JOIN_EMPTY || w.join_state > JOIN_IN_GAME)
      abort();
    if (!memchr(w.name, 0, sizeof w.name))
      abort();
  }
  if (game_started != 0 && game_started != 1)
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init_once();
  fuzz_reset_state();
  for (int &c : clients)
    c = -1;
  FuzzReader in{data, size, 0};
  uint8_t header = in.byte();
  is_server = true;
  is_dedicated = (header & 1) != 0;
  settings.AsyncServer = (header >> 1) & 1;
  server_begin_match();

  for (int ops = 0; !in.done() && ops < MAX_OPS; ops++) {
    uint8_t op = in.byte();
    int slot = op_slot(op);
    switch (op_action(op)) {
    case DATA: {
      uint8_t chunk[64];
      size_t n = in.bytes(chunk, in.byte() & 63);
      fuzz_write(clients[slot], chunk, n);
      break;
    }
    case EXCHANGE:
      server_exchange(fuzz_hooks());
      break;
    case CLOSE:
      close_client(slot);
      break;
    case CONNECT: {
      int free_slot = -1;
      for (int i = 0; i < MAX_PLAYERS && free_slot < 0; i++)
        if (SlotTable[i] == SLOT_NONE)
          free_slot = i;
      int pair[2];
      if (free_slot < 0 || !fuzz_socket_pair(pair))
        break;
      net_adopt_slot_socket(free_slot, pair[0]);
      clients[free_slot] = pair[1];
      last_accepted_slot = free_slot;
      server_send_welcome(free_slot);
      break;
    }
    case F1:
      server_process(true);
      break;
    case SAY: {
      char text[64] = {};
      in.bytes(reinterpret_cast<uint8_t *>(text), in.byte() & 63);
      text[49] = 0;
      if (!is_dedicated)
        server_say(0, text);
      break;
    }
    case HALF_CLOSE:
      if (clients[slot] >= 0)
        shutdown(clients[slot], SHUT_WR);
      break;
    case NEW_MATCH:
      server_begin_match();
      break;
    default:
      server_process();
      break;
    }
    // A connection the server dropped is closed on the client's side too. Only the server's
    // own steps send anything, so only they leave something to drain.
    int action = op_action(op);
    bool server_stepped = action != DATA && action != CLOSE && action != HALF_CLOSE;
    for (int i = 0; i < MAX_PLAYERS; i++) {
      if (SlotTable[i] < 0)
        close_client(i);
      else if (server_stepped)
        fuzz_drain(clients[i]);
    }
    check_invariants();
  }

  for (int i = 0; i < MAX_PLAYERS; i++)
    close_client(i);
  net_reset();
  return 0;
}
