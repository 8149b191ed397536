// The calls between the peers fuzz target and each peer it runs. A peer is one copy of the whole
// game library in a shared object of its own (peer_driver.cpp), loaded once per peer: every
// process-wide group of the game is then the peer's own, as in a program of its own. The target
// holds the connections between them (bytes in memory) and the clock. Plain C types only: the two
// sides are built apart.
#pragma once

#include <cstdint>

// The target's side, which each peer's socket layer runs on.
struct PeerWire {
  // As NetTransport: a handle is one end of one connection.
  int (*receive)(int handle, uint8_t *to, int n);
  int (*send)(int handle, const uint8_t *data, int n);
  void (*close)(int handle);
  int64_t (*now_ms)();
  // An exchange's wait polls this between passes: it moves the clock on and says whether to give
  // up (the budget the target set for this exchange is spent).
  bool (*pass)();
};

enum PeerMode { PEER_HOST = 0, PEER_DEDICATED = 1, PEER_CLIENT = 2 };

struct PeerSetup {
  int mode;
  // The player (a host or a client): name (at most 20 bytes), team and five weapons.
  char name[21];
  int team;
  int weapons[5];
  // A server's settings.
  int game_type, teamplay, async_server, input_timeout, bots, bot_skill;
};

enum PeerFrame { PEER_FRAME_RAN = 0, PEER_FRAME_GAVE_UP = 1 };

struct PeerApi {
  // Once per process: loads the content from `content_dir` (the working directory from then on)
  // through the game's own loaders. 0, or 1.
  int (*init)(const PeerWire *wire, const char *content_dir);
  // Every group of the peer back to a fresh program's, the content kept; then `setup`.
  void (*begin)(const PeerSetup *setup);
  // A server's lobby: a connection arrives (given the lowest free slot and welcomed, or closed
  // when there is none). Result: the slot, or -1.
  int (*accept)(int handle);
  // A client: its connection to the server.
  void (*connect)(int handle);
  // One lobby frame: the server's processing (F1 held: the host starts), or the client's
  // processing and, with F1 held, its StartRequest.
  void (*lobby)(int f1);
  int (*started)();
  // The match start as the game makes it, on a small level of the target's own. 0, or 1 when the
  // program would end here (a client's level that cannot be loaded).
  int (*start_match)();
  // One play frame: on an odd frame the exchange (with `local_input` as the player's byte), then
  // the world's frame where this peer runs the world. PEER_FRAME_GAVE_UP when the exchange was
  // given up (the frame's world update is then not run).
  int (*frame)(int local_input);
  void (*say)(const char *text);
  // A client leaving: Quit, and the connection closed.
  void (*quit)();
  // What the target compares: whether the peer runs the world, its digest, the level image's
  // and the material's checksums, the frame counter and the player count.
  int (*runs_world)();
  uint64_t (*digest)();
  uint32_t (*level_crc)();
  int32_t (*frame_counter)();
  int32_t (*player_count)();
  int (*server_lost)();
  // Invariants every record keeps whatever a peer was sent; 0 when they hold.
  int (*check)();
  // The world as grubo-replay dumps it, into the file at `path` (to look into a finding).
  void (*dump)(const char *path);
};

extern "C" const PeerApi *peer_api();
