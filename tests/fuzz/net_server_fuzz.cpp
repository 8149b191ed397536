// Fuzz target: the server fed arbitrary byte streams from up to eight clients, interleaved with
// lobby steps, exchanges, new connections, departures, new matches and the passing of time. The
// connections are bytes in memory: no socket, no sleep.
//
// Input: one header byte (bit 0: dedicated server, bit 1: AsyncServer), then operations. Each
// operation is one byte, action in the low 4 bits and slot in bits 4 to 6 (fuzz_support.h):
//   0 DATA n bytes  the slot's client sends n (0 to 63) bytes
//   1 PROCESS       server_process
//   2 EXCHANGE      server_exchange (giving up after the wait set by WAIT; never sleeping)
//   3 CLOSE         the slot's client closes its connection
//   4 CONNECT       a new client takes the lowest free slot and is welcomed
//   5 F1            server_process with the start requested (the host's F1)
//   6 SAY n bytes   the host says n (0 to 63) bytes
//   7 HALF_CLOSE    the slot's client stops sending
//   8 NEW_MATCH     the next match starts (every client is dropped)
//   9 WAIT n        the following exchanges make n & 63 passes (a quarter second each) before
//                   giving up;
//                   the InputTimeout is the header's bits 2 to 4 (0 to 7 seconds)
//  10 STOP_READING  the slot's client stops reading: sends to it fail
//   other           server_process
#include "fuzz_support.h"
#include "memory_transport.h"

#include "core/session.h"
#include "core/settings.h"
#include "net/match_flags.h"
#include "net/net_reset.h"
#include "net/server.h"
#include "net/sockets.h"
#include "world/game_state.h"

#include <cstdlib>
#include <cstring>

namespace {

enum ServerAction { DATA, PROCESS, EXCHANGE, CLOSE, CONNECT, F1, SAY, HALF_CLOSE, NEW_MATCH, WAIT, STOP_READING };
constexpr int MAX_OPS = 4096;

// The memory connection of each slot's client while the server holds it: a fresh one for every
// connection the fuzzer makes, so nothing of an earlier client reaches a newcomer.
int connection_of[MAX_PLAYERS];
int next_connection;

bool connected(int slot) { return connection_of[slot] >= 0 && slot_has_client(slot); }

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
  memory_transport_start();
  memory_forget_sends(true);
  fuzz_clock_start();
  for (int &c : connection_of)
    c = -1;
  next_connection = 0;
  FuzzReader in{data, size, 0};
  uint8_t header = in.byte();
  is_server = true;
  is_dedicated = (header & 1) != 0;
  settings.AsyncServer = (header >> 1) & 1;
  settings.InputTimeout = (header >> 2) & 7;
  server_begin_match();

  for (int ops = 0; !in.done() && ops < MAX_OPS; ops++) {
    uint8_t op = in.byte();
    int slot = op_slot(op);
    switch (op_action(op)) {
    case DATA: {
      uint8_t chunk[64];
      size_t n = in.bytes(chunk, in.byte() & 63);
      if (connected(slot))
        memory_peer_send(connection_of[slot], chunk, n);
      break;
    }
    case EXCHANGE:
      server_exchange(fuzz_hooks());
      break;
    case CLOSE:
    case HALF_CLOSE:
      // Over memory both end what the server reads; the bytes it sends are lost either way.
      if (connected(slot))
        memory_peer_close(connection_of[slot]);
      break;
    case CONNECT: {
      int free_slot = -1;
      for (int i = 0; i < MAX_PLAYERS && free_slot < 0; i++)
        if (SlotTable[i] == SLOT_NONE)
          free_slot = i;
      if (free_slot < 0 || next_connection >= MEMORY_CONNECTIONS)
        break;
      connection_of[free_slot] = next_connection++;
      net_adopt_slot_socket(free_slot, memory_handle(connection_of[free_slot]));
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
    case NEW_MATCH:
      server_begin_match();
      break;
    case WAIT:
      fuzz_set_wait(in.byte() & 63);
      break;
    case STOP_READING:
      if (connected(slot))
        memory_peer_stop_reading(connection_of[slot]);
      break;
    default:
      server_process();
      break;
    }
    for (int i = 0; i < MAX_PLAYERS; i++)
      if (SlotTable[i] < 0)
        connection_of[i] = -1;
    check_invariants();
  }

  net_reset();
  return 0;
}
