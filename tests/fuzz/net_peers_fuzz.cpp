// Fuzz target: a server and one to three clients, each a whole game of its own (a copy of the
// game library loaded once per peer, peer_api.h), all in memory, join, chat, start and play a
// match on a 40x30 level with the shipped content. After every frame each peer that runs the
// world must hold the same world: a differing digest, level image, frame or player count is a
// finding, and so is an InputFrame whose length is not what the last PlayerCount on that
// connection told its client. In a second mode the fuzzer is the server, and one client plays a
// match on whatever it was told (level names, game settings, weapons, slots, counts).
//
// Input: a set-up, then operations.
//   byte 0  bits 0-1: 0 or 2 a playing host, 1 a dedicated server, 3 the fuzzer is the server
//           bits 2-3: clients, 1 + value % 3      bit 4: AsyncServer     bit 5: Teamplay
//           bits 6-7: GameType 0, 1, the next byte (signed), or the next two bytes (signed)
//   byte 1  bits 0-1: Bots   bits 2-3: BotSkill (% 3)   bits 4-5: InputTimeout 1 to 4 seconds
//   then per player (the host, then each client): team, five weapons, a name length (& 15)
//   and that many bytes of name
// Operations, one byte each: the action in the low 4 bits, a peer in bits 4-5 (clients 0 to 2,
// 3 the host), with the action's bytes after it:
//   0 CONNECT     the client connects (in the lobby)
//   1 LOBBY       one lobby frame of every peer, the server first
//   2 F1          the peer holds F1 for a lobby frame
//   3 SAY n ...   the peer says n (& 63) bytes
//   4 QUIT        the client leaves (Quit, then its connection closes)
//   5 SILENT      the client stops: reads nothing, sends nothing
//   6 FRAMES n    n (& 15) + 1 play frames; on each odd frame every playing player's input byte
//                 is the next byte
//   7 RAW n ...   a connection that is no game sends the server n (& 63) bytes
//   8 CLOSE       the client's connection breaks (no Quit)
//   9 START       the host's F1, or (dedicated) the first client's
// With the fuzzer as the server: 0 DATA n ... (n & 63 bytes to the client), 1 the client's lobby
// frame, 2 one play frame (its input byte next), 3 the connection closes, 4 F1, 5 SAY, 6 QUIT.
#include "fuzz_input.h"
#include "peer_api.h"

#include "core/headless.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int MAX_CLIENTS = 3;
constexpr int PEERS = 1 + MAX_CLIENTS;
constexpr int SERVER = 0;
constexpr int CONNECTIONS = 16;
constexpr int MAX_OPS = 512;
constexpr int MAX_FRAMES = 400;
// Passes of an exchange's wait before it gives up: a server's is a stall (a finding); a client's
// is its player leaving. Each pass moves the clock on by FUZZ_PASS_MS.
constexpr int SERVER_PASSES = 20000;
constexpr int CLIENT_PASSES = 20000;
constexpr int HOSTILE_PASSES = 8;

constexpr int CHAT_TEXT_CHARS = 49;

enum Action { CONNECT, LOBBY, F1, SAY, QUIT, SILENT, FRAMES, RAW, CLOSE, START };
enum HostileAction { H_DATA, H_LOBBY, H_FRAME, H_CLOSE, H_F1, H_SAY, H_QUIT };

// A connection's two ends: end 0 the server's, end 1 the client's. The handle of an end is
// 2 * connection + end.
struct Connection {
  bool used;
  std::vector<uint8_t> to[2]; // bytes on their way to end 0 and to end 1
  size_t read[2];
  bool closed[2];
  int player_count; // the last PlayerCount the server sent this client
};

Connection connections[CONNECTIONS];
int64_t now_ms;
int passes_left;

int hub_receive(int handle, uint8_t *to, int n) {
  if (handle < 0 || handle >= 2 * CONNECTIONS)
    return -1;
  Connection &c = connections[handle / 2];
  int end = handle % 2;
  size_t waiting = c.to[end].size() - c.read[end];
  if (waiting == 0)
    return c.closed[1 - end] || c.closed[end] ? -1 : 0;
  size_t k = waiting < static_cast<size_t>(n) ? waiting : static_cast<size_t>(n);
  memcpy(to, c.to[end].data() + c.read[end], k);
  c.read[end] += k;
  return static_cast<int>(k);
}

[[noreturn]] void finding(const char *what) {
  fprintf(stderr, "peers fuzz finding: %s\n", what);
  abort();
}

int hub_send(int handle, const uint8_t *data, int n) {
  if (handle < 0 || handle >= 2 * CONNECTIONS)
    return -1;
  Connection &c = connections[handle / 2];
  int end = handle % 2;
  if (c.closed[end] || c.closed[1 - end])
    return -1;
  if (end == 0 && n > 0) {
    // The server sends one whole message a call: its InputFrame must be as long as the count it
    // last told this client.
    if (data[0] == 6 && n == 2)
      c.player_count = static_cast<int8_t>(data[1]);
    if (data[0] == 2 && n != c.player_count + 1) {
      char what[96];
      snprintf(what, sizeof what, "an InputFrame of %d bytes to a client told a player count of %d", n, c.player_count);
      finding(what);
    }
  }
  c.to[1 - end].insert(c.to[1 - end].end(), data, data + n);
  return 0;
}

void hub_close(int handle) {
  if (handle >= 0 && handle < 2 * CONNECTIONS)
    connections[handle / 2].closed[handle % 2] = true;
}

int64_t hub_now() { return now_ms; }

bool hub_pass() {
  now_ms += FUZZ_PASS_MS;
  return --passes_left < 0;
}

const PeerWire wire = {hub_receive, hub_send, hub_close, hub_now, hub_pass};

int open_connection() {
  for (int i = 0; i < CONNECTIONS; i++)
    if (!connections[i].used) {
      connections[i] = Connection{};
      connections[i].used = true;
      return i;
    }
  return -1;
}

const PeerApi *peers[PEERS];
std::string started_in; // the working directory the target started in (the peers then move)

// GRUBO_PEERS_FUZZ_TRACE=1 says what each run came to (for whoever writes seeds) and dumps both
// worlds of a finding; =2 also names each operation and every peer's digest after each frame.
int trace_level() {
  static int level = getenv("GRUBO_PEERS_FUZZ_TRACE") ? atoi(getenv("GRUBO_PEERS_FUZZ_TRACE")) : 0;
  return level;
}

void load_peers() {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0)
    abort();
  self[n] = 0;
  std::string dir(self);
  dir.resize(dir.rfind('/'));
  for (int i = 0; i < PEERS; i++) {
    std::string path = dir + "/net_peer_" + std::to_string(i) + ".so";
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      fprintf(stderr, "%s\n", dlerror());
      abort();
    }
    auto get = reinterpret_cast<const PeerApi *(*)()>(dlsym(lib, "peer_api"));
    if (!get || !(peers[i] = get()) || peers[i]->init(&wire, GRUBO_CONTENT_DIR) != 0)
      abort();
  }
}

void init_once() {
  static bool done = false;
  if (done)
    return;
  done = true;
  char cwd[4096];
  started_in = getcwd(cwd, sizeof cwd) ? cwd : ".";
  if (start_allegro_headless() != 0)
    abort();
  if (!freopen("/dev/null", "w", stdout)) // every peer's log lines
    abort();
  load_peers();
}

// A client's place in the run.
struct Client {
  int connection = -1; // -1: not connected
  bool silent = false, gone = false, playing = false;
};

struct Run {
  FuzzReader in{nullptr, 0, 0};
  bool dedicated = false;
  int clients = 1;
  Client client[MAX_CLIENTS];
  int raw[MAX_CLIENTS] = {-1, -1, -1};
  bool match_begun = false;
  int frames = 0;
  int compared = 0; // peers' worlds compared with the reference, in all

  const PeerApi &server() const { return *peers[SERVER]; }
  const PeerApi &of(int c) const { return *peers[1 + c]; }
  bool in_lobby(int c) const { return client[c].connection >= 0 && !client[c].silent && !client[c].gone; }
  bool plays(int c) const { return client[c].playing && !client[c].silent && !client[c].gone; }

  void leave(int c) {
    if (client[c].connection < 0 || client[c].gone)
      return;
    client[c].gone = true;
    hub_close(2 * client[c].connection + 1);
  }

  void lobby_frame(int f1_peer) {
    if (!match_begun && !server().started())
      server().lobby(f1_peer == MAX_CLIENTS);
    for (int c = 0; c < clients; c++)
      if (in_lobby(c) && !client[c].playing)
        of(c).lobby(f1_peer == c);
    begin_play_if_started();
  }

  // Once the server has started: its match start, then every client that follows it into play.
  void begin_play_if_started() {
    if (match_begun || !server().started())
      return;
    match_begun = true;
    server().start_match();
    for (int c = 0; c < clients; c++) {
      if (!in_lobby(c))
        continue;
      for (int step = 0; step < 256 && !of(c).started() && !of(c).server_lost(); step++)
        of(c).lobby(0);
      if (!of(c).started())
        continue;
      if (of(c).start_match() != 0)
        leave(c); // the program ends: "Error loading level"
      else
        client[c].playing = true;
    }
  }

  void compare() {
    if (trace_level() >= 2) {
      fprintf(stderr, "frame %d: server %016llx", server().frame_counter(),
              static_cast<unsigned long long>(server().runs_world() ? server().digest() : 0));
      for (int c = 0; c < clients; c++)
        fprintf(stderr, ", client %d %s %016llx", c, plays(c) ? "plays" : "-",
                static_cast<unsigned long long>(plays(c) ? of(c).digest() : 0));
      fprintf(stderr, "\n");
    }
    const PeerApi *reference = server().runs_world() ? &server() : nullptr;
    for (int c = 0; c < clients && !reference; c++)
      if (plays(c))
        reference = &of(c);
    if (!reference)
      return;
    for (int c = 0; c < clients; c++) {
      if (!plays(c) || &of(c) == reference)
        continue;
      const PeerApi &p = of(c);
      char what[160];
      if (p.frame_counter() != reference->frame_counter() || p.player_count() != server().player_count() ||
          p.digest() != reference->digest() || p.level_crc() != reference->level_crc()) {
        snprintf(what, sizeof what,
                 "client %d parts after frame %d: digest %016llx vs %016llx, level %08x vs %08x, players %d vs %d", c,
                 reference->frame_counter() - 1, static_cast<unsigned long long>(p.digest()),
                 static_cast<unsigned long long>(reference->digest()), p.level_crc(), reference->level_crc(),
                 p.player_count(), server().player_count());
        if (trace_level() >= 1) {
          reference->dump((started_in + "/peers-reference.dump").c_str());
          p.dump((started_in + "/peers-client.dump").c_str());
        }
        finding(what);
      }
      compared++;
    }
  }

  void play_frames(int n) {
    if (!match_begun)
      return;
    for (int f = 0; f < n && frames < MAX_FRAMES; f++, frames++) {
      bool odd = server().frame_counter() % 2 != 0;
      passes_left = SERVER_PASSES;
      if (server().frame(odd ? in.byte() : 0) != PEER_FRAME_RAN)
        finding("the server's exchange never completed");
      for (int c = 0; c < clients; c++) {
        if (!plays(c))
          continue;
        passes_left = CLIENT_PASSES;
        if (of(c).frame(odd ? in.byte() : 0) != PEER_FRAME_RAN)
          leave(c); // its player gave up: the server has let it go
      }
      compare();
    }
  }
};

void read_player(FuzzReader &in, PeerSetup &s) {
  s.team = static_cast<int8_t>(in.byte());
  for (int &w : s.weapons)
    w = static_cast<int8_t>(in.byte());
  int length = in.byte() & 15;
  memset(s.name, 0, sizeof s.name);
  for (int i = 0; i < length; i++)
    s.name[i] = static_cast<char>(in.byte());
}

void run_peers(FuzzReader in, uint8_t setup) {
  Run r;
  r.in = in;
  r.dedicated = (setup & 3) == 1;
  r.clients = 1 + ((setup >> 2) & 3) % MAX_CLIENTS;
  PeerSetup server{};
  server.mode = r.dedicated ? PEER_DEDICATED : PEER_HOST;
  server.async_server = (setup >> 4) & 1;
  server.teamplay = (setup >> 5) & 1;
  switch (setup >> 6) {
  case 0:
  case 1:
    server.game_type = setup >> 6;
    break;
  case 2:
    server.game_type = static_cast<int8_t>(r.in.byte());
    break;
  default:
    server.game_type = static_cast<int16_t>(r.in.byte() << 8 | r.in.byte());
  }
  uint8_t more = r.in.byte();
  server.bots = more & 3;
  server.bot_skill = ((more >> 2) & 3) % 3;
  server.input_timeout = 1 + ((more >> 4) & 3);
  read_player(r.in, server);
  PeerSetup clients[MAX_CLIENTS]{};
  for (int c = 0; c < r.clients; c++) {
    clients[c].mode = PEER_CLIENT;
    read_player(r.in, clients[c]);
  }
  peers[SERVER]->begin(&server);
  for (int c = 0; c < r.clients; c++)
    peers[1 + c]->begin(&clients[c]);

  const bool trace = trace_level() >= 2;
  for (int ops = 0; !r.in.done() && ops < MAX_OPS; ops++) {
    uint8_t op = r.in.byte();
    int who = (op >> 4) & 3;
    int c = who < r.clients ? who : -1; // a client, or none
    if (trace)
      fprintf(stderr, "op %d peer %d (frame %d, players %d)\n", op & 15, who, r.server().frame_counter(),
              r.server().player_count());
    switch (op & 15) {
    case CONNECT:
      if (c >= 0 && r.client[c].connection < 0 && !r.match_begun) {
        int k = open_connection();
        if (k < 0)
          break;
        r.client[c].connection = k;
        r.of(c).connect(2 * k + 1);
        r.server().accept(2 * k);
      }
      break;
    case F1:
      r.lobby_frame(who == 3 ? MAX_CLIENTS : c);
      break;
    case START:
      r.lobby_frame(r.dedicated ? 0 : MAX_CLIENTS);
      break;
    case SAY: {
      char text[64] = {};
      r.in.bytes(reinterpret_cast<uint8_t *>(text), r.in.byte() & 63);
      text[CHAT_TEXT_CHARS] = 0;
      if (who == 3)
        r.server().say(text);
      else if (c >= 0 && r.in_lobby(c))
        r.of(c).say(text);
      break;
    }
    case QUIT:
      if (c >= 0 && r.in_lobby(c)) {
        r.of(c).quit();
        r.client[c].gone = true;
      }
      break;
    case SILENT:
      if (c >= 0)
        r.client[c].silent = true;
      break;
    case FRAMES:
      r.play_frames((r.in.byte() & 15) + 1);
      break;
    case RAW: {
      uint8_t bytes[64];
      size_t n = r.in.bytes(bytes, r.in.byte() & 63);
      int slot = who % MAX_CLIENTS;
      if (r.raw[slot] < 0 && !r.match_begun && (r.raw[slot] = open_connection()) >= 0)
        r.server().accept(2 * r.raw[slot]);
      if (r.raw[slot] >= 0)
        hub_send(2 * r.raw[slot] + 1, bytes, static_cast<int>(n));
      break;
    }
    case CLOSE:
      if (c >= 0)
        r.leave(c);
      break;
    default:
      r.lobby_frame(-1);
    }
    if (r.server().check() != 0)
      finding("the server's records out of their bounds");
    for (int i = 0; i < r.clients; i++)
      if (peers[1 + i]->check() != 0)
        finding("a client's records out of their bounds");
  }
  // For whoever writes seeds: what a run came to.
  if (trace_level() >= 1) {
    fprintf(stderr, "match %s, %d frames, %d comparisons; clients:", r.match_begun ? "played" : "not begun", r.frames,
            r.compared);
    for (int c = 0; c < r.clients; c++)
      fprintf(stderr, " %s", r.plays(c) ? "playing" : r.client[c].gone ? "gone" : r.client[c].silent ? "silent" : "-");
    fprintf(stderr, "\n");
  }
}

// The fuzzer as the server: whatever it sends, the client's records stay in bounds and its match
// runs on what it was told.
void run_hostile_server(FuzzReader in) {
  PeerSetup setup{};
  setup.mode = PEER_CLIENT;
  read_player(in, setup);
  const PeerApi &client = *peers[1];
  client.begin(&setup);
  int k = open_connection();
  client.connect(2 * k + 1);
  bool begun = false, ended = false;
  for (int ops = 0, frames = 0; !in.done() && ops < MAX_OPS && !ended; ops++) {
    uint8_t op = in.byte();
    switch (op & 15) {
    case H_DATA: {
      uint8_t bytes[64];
      size_t n = in.bytes(bytes, in.byte() & 63);
      Connection &c = connections[k];
      c.to[1].insert(c.to[1].end(), bytes, bytes + n);
      break;
    }
    case H_FRAME:
      if (begun && frames++ < MAX_FRAMES) {
        passes_left = HOSTILE_PASSES;
        ended = client.frame(in.byte()) != PEER_FRAME_RAN;
      }
      break;
    case H_CLOSE:
      hub_close(2 * k);
      break;
    case H_F1:
      if (!begun)
        client.lobby(1);
      break;
    case H_SAY: {
      char text[64] = {};
      in.bytes(reinterpret_cast<uint8_t *>(text), in.byte() & 63);
      text[CHAT_TEXT_CHARS] = 0;
      client.say(text);
      break;
    }
    case H_QUIT:
      client.quit();
      ended = true;
      break;
    default:
      if (!begun)
        client.lobby(0);
    }
    if (!begun && client.started()) {
      begun = true;
      ended = client.start_match() != 0;
    }
    if (client.check() != 0)
      finding("the client's records out of their bounds");
  }
  if (trace_level() >= 1)
    fprintf(stderr, "hostile server: match %s, %d frames, %d players\n", begun ? "played" : "not begun",
            client.frame_counter(), client.player_count());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  init_once();
  for (Connection &c : connections)
    c = Connection{};
  now_ms = 0;
  FuzzReader in{data, size, 0};
  uint8_t setup = in.byte();
  if ((setup & 3) == 3)
    run_hostile_server(in);
  else
    run_peers(in, setup);
  return 0;
}
