// The client's handling of the server's messages, its exchange and its senders.
#include "net/client.h"

#include "content/player_profile.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/lan.h"
#include "net/lead.h"
#include "net/match_flags.h"
#include "net/server_answer.h"
#include "net/sockets.h"
#include "world/game_state.h"
#include "world/view_state.h"

#include <cstring>

namespace {

// A client that has waited this long for an InputFrame says so.
constexpr int64_t WAIT_NOTICE_MS = 2000;

static_assert(2 * LONGEST_MESSAGE <= NET_READ_BUFFER_BYTES, "a read must always find room for a message's rest");

bool server_lost;

Lead lead;
int round_trip_ms = -1; // the connection's smoothed round trip when last read; -1 none yet
bool behind;            // more complete InputFrames were waiting after the last exchange took one
int64_t last_frame_at;  // when the last exchange took its InputFrame (net_now_ms); 0 none yet
// How long each of the last InputFrames had been here when its exchange took it (the client's
// ticks fall anywhere between two of the server's frames): the largest counts into the lead.
constexpr int PHASE_SAMPLES = 40;
int64_t frame_waited_ms[PHASE_SAMPLES];
int phase_next;
int inputs_sent; // Inputs sent since the game started: the round trip's samples in play
int (*round_trip_source)(RoundTrip &) = client_round_trip;

void lose_server() {
  // Nothing more can be read in step from this stream; stop using it.
  client_drop_connection();
  if (!server_lost)
    net_report(NetEventKind::ServerLost, -1, "", "");
  server_lost = true;
}

// A message goes out only whole: a builder error never reaches the wire.
void send(const Message &m) {
  if (!msg_to_server_ok(m))
    return;
  if (send_to_server(m.bytes, m.length) != 0 && client_connected())
    lose_server();
}

// LevelName: 0x00, level name (21). The level loader refuses names that are not a plain directory
// name, so a hostile name is a level that cannot be loaded, never a path.
void handle_level_name(const uint8_t *m) {
  read_text_field(m + 1, LEVEL_NAME_FIELD, level_name);
  send(build_join_name(profile.Team, profile.PlayerName));
}

// PlayerInfo: 0x01, slot, team, name (21).
void handle_player_info(const uint8_t *m) {
  int slot = wire_slot(m[1]);
  if (slot < 0)
    return;
  Worm &w = game.worms[slot];
  player_joining(slot);
  w.team = static_cast<int8_t>(wire_signed(m[2]));
  read_text_field(m + 3, NAME_FIELD, w.name);
}

// InputFrame: 0x02, one input byte per slot 0 to player_count-1 (0 to 8 bytes).
void handle_input_frame(const uint8_t *m, int length) {
  memcpy(input_table, m + 1, static_cast<size_t>(length - 1));
  inputs_complete = 1;
}

// PlayerQuit: 0x03, slot.
void handle_player_quit(const uint8_t *m) {
  int slot = wire_slot(m[1]);
  if (slot < 0)
    return;
  remove_player(slot);
  net_report(NetEventKind::PlayerQuit, slot, game.worms[slot].name, "");
}

// PlayerWeapons: 0x04, slot, weapon 1 .. weapon 5.
void handle_player_weapons(const uint8_t *m) {
  int slot = wire_slot(m[1]);
  if (slot < 0)
    return;
  Worm &w = game.worms[slot];
  for (int k = 0; k < WEAPON_SLOTS; k++)
    w.weapons[k] = static_cast<int8_t>(wire_signed(m[2 + k]));
  w.join_state = JOIN_IN_GAME;
}

// GameStart: 0x05.
void handle_game_start() {
  game_started = 1;
  net_report(NetEventKind::GameStarted, -1, "", "");
}

// PlayerCount: 0x06, count. It fixes every later InputFrame's length, so only 0 to 8.
void handle_player_count(const uint8_t *m) {
  int count = wire_signed(m[1]);
  if (count >= 0 && count <= MAX_PLAYERS)
    game.player_count = count;
}

// YourSlot: 0x07, slot.
void handle_your_slot(const uint8_t *m) {
  int slot = wire_slot(m[1]);
  if (slot < 0)
    return;
  view.local_slot = slot;
  send(build_join_weapons(profile.Weapons));
}

// GameSettings: 0x08, game type, teamplay (signed).
void handle_game_settings(const uint8_t *m) {
  settings.GameType = wire_signed(m[1]);
  settings.Teamplay = wire_signed(m[2]);
}

// ChatLine: 0x09, slot, text (50).
void handle_chat_line(const uint8_t *m) {
  int slot = wire_slot(m[1]);
  if (slot < 0)
    return;
  char text[TEXT_FIELD];
  read_text_field(m + 2, TEXT_FIELD, text);
  net_report(NetEventKind::ChatLine, slot, game.worms[slot].name, text);
}

// The kernel's figures are trusted once this many inputs went out in play, each a segment whose
// answer is a sample: the first sample sets the spread to half the round trip, and each later one
// takes a quarter off. Until then the lead the UDP answer's round trip gave stands.
constexpr int SETTLED_SAMPLES = 40;

// The lead the round trip asks for now; the current one while the kernel has no figure (or, when
// `settled`, none that has settled).
int wanted_lead(bool settled = true) {
  RoundTrip rt = {};
  if (!round_trip_source || round_trip_source(rt) != 0)
    return lead.inputs;
  round_trip_ms = (rt.rtt_us + 500) / 1000;
  if (settled && inputs_sent < SETTLED_SAMPLES)
    return lead.inputs;
  // The loop an input has to close: to the server and back (the lowest figure: the smoothed one
  // also holds the time the server's kernel sat on each answer until the next InputFrame took it
  // along), the spread, and the client's own part, from a frame's arrival to its exchange.
  int64_t base_us = rt.min_rtt_us > 0 && rt.min_rtt_us < rt.rtt_us ? rt.min_rtt_us : rt.rtt_us;
  int64_t phase_us = 0;
  for (int64_t ms : frame_waited_ms)
    phase_us = ms * 1000 > phase_us ? ms * 1000 : phase_us;
  int64_t exchange_us = 2 * 1000000 / effective_fps();
  return lead_for_round_trip(base_us, 2 * static_cast<int64_t>(rt.rttvar_us) + phase_us, exchange_us);
}

// Complete InputFrames held after the bytes already taken, other messages stepped over.
int frames_held() {
  client_poll_type(); // takes in what the kernel holds
  const uint8_t *bytes = client_held_data();
  int held = client_held_bytes();
  int count = game.player_count;
  int frames = 0;
  for (int at = 0; at < held;) {
    int length = to_client_length(bytes[at], count);
    if (length <= 0 || at + length > held)
      break;
    if (bytes[at] == to_client::InputFrame)
      frames++;
    else if (bytes[at] == to_client::PlayerCount && wire_signed(bytes[at + 1]) >= 0 &&
             wire_signed(bytes[at + 1]) <= MAX_PLAYERS)
      count = wire_signed(bytes[at + 1]);
    at += length;
  }
  return frames;
}

} // namespace

void client_process() {
  int type = client_poll_type();
  if (type != NET_NOTHING)
    client_handle_message(type);
}

void client_start_sending() {
  // The answer usually came during the lobby; a short lobby waits for it here, a second at most.
  int64_t began = net_now_ms();
  while (!server_answer_settled(net_now_ms()) && client_connected() &&
         net_now_ms() - began <= SERVER_ANSWER_WAIT_MS + SERVER_ANSWER_QUICK_MS) {
    server_answer_step(net_now_ms());
    net_sleep_ms(5);
  }
  server_answer_stop();
  const LanAnswer *answer = server_answer();
  int64_t answer_round_trip_ms = server_answer_round_trip_ms();
  lead = Lead{};
  lead.on = answer && (answer->flags & LAN_FLAG_KEEPS_EARLY_INPUTS) != 0;
  lead.changed_at = net_now_ms();
  // The first lead from the answer's round trip: in the lobby the kernel's figure is still far
  // off (a handful of samples, with a spread as large as the round trip), and a lead too large at
  // first would take a long time to come down.
  if (lead.on)
    lead.inputs = answer_round_trip_ms >= 0
                      ? lead_for_round_trip(answer_round_trip_ms * 1000, 0, 2 * 1000000 / effective_fps())
                      : wanted_lead(false);
  inputs_sent = 0;
  // The design's first Input (0), then L more of 0: the inputs of the first 1 + L exchanges.
  for (int i = 0; i <= lead.inputs; i++)
    client_send_input(0);
  behind = false;
  last_frame_at = 0;
}

void client_handle_message(int type) {
  if (type == NET_NOTHING)
    return;
  int length = type == NET_CLOSED ? -1 : to_client_length(type, game.player_count);
  if (length < 0) {
    // Closed, or a code outside the protocol whose length nobody knows.
    lose_server();
    return;
  }
  if (!client_has_bytes(length)) {
    // The first bytes of a message whose rest can never come.
    if (client_at_end())
      lose_server();
    return;
  }
  uint8_t m[LONGEST_MESSAGE];
  if (client_read_bytes(m, length) != length) {
    lose_server();
    return;
  }

  switch (type) {
  case to_client::LevelName:
    handle_level_name(m);
    break;
  case to_client::PlayerInfo:
    handle_player_info(m);
    break;
  case to_client::InputFrame:
    handle_input_frame(m, length);
    break;
  case to_client::PlayerQuit:
    handle_player_quit(m);
    break;
  case to_client::PlayerWeapons:
    handle_player_weapons(m);
    break;
  case to_client::GameStart:
    handle_game_start();
    break;
  case to_client::PlayerCount:
    handle_player_count(m);
    break;
  case to_client::YourSlot:
    handle_your_slot(m);
    break;
  case to_client::GameSettings:
    handle_game_settings(m);
    break;
  case to_client::ChatLine:
    handle_chat_line(m);
    break;
  }
}

void client_exchange(const ExchangeHooks &hooks) {
  int64_t began = net_now_ms();
  bool said = false;
  for (;;) {
    client_process();
    if (inputs_complete || (hooks.give_up && hooks.give_up()))
      break;
    if (!said && net_now_ms() - began >= WAIT_NOTICE_MS) {
      said = true;
      net_report(NetEventKind::WaitingForServer, -1, "", "");
    }
    net_sleep_ms(1);
  }
  int64_t now = net_now_ms();
  // A frame is late when the client had to wait for it and it came more than half an exchange
  // after its due time, one exchange after the frame before it (taken at the latest when it came).
  // How long the wait itself lasts says nothing: the client's own ticks fall anywhere between two
  // frames of the server's. Right after catching up the last frame's time is no guide.
  int64_t exchange_ms = 2000 / effective_fps();
  bool waited = now > began;
  bool late = inputs_complete && waited && !behind && last_frame_at > 0 && 2 * (now - last_frame_at) > 3 * exchange_ms;
  if (inputs_complete)
    last_frame_at = now;
  // The input for the exchange 1 + L after this one, read after this frame's inputs arrived; sent
  // twice or more to raise the lead, not at all to lower it.
  int byte = hooks.local_input ? hooks.local_input() : 0;
  int sends = lead_sends(lead, lead.on ? wanted_lead() : 0, late, now);
  for (int i = 0; i < sends; i++)
    client_send_input(byte);
  behind = inputs_complete && frames_held() > 0;
  // Longer than an exchange, the client was behind (loading the level at the start, a slow
  // frame): catching up, not the lead, takes care of that.
  int64_t age = client_newest_bytes_age_ms();
  if (inputs_complete && !behind && age >= 0) {
    frame_waited_ms[phase_next] = age < exchange_ms ? age : exchange_ms;
    phase_next = (phase_next + 1) % PHASE_SAMPLES;
  }
  inputs_complete = 0;
}

bool client_catching_up() { return behind; }

int client_lead() { return lead.inputs; }

int client_round_trip_ms() { return round_trip_ms; }

void client_use_round_trip(int (*source)(RoundTrip &)) { round_trip_source = source ? source : client_round_trip; }

void client_send_start_request() { send(build_start_request()); }

void client_send_quit() { send(build_quit()); }

void client_send_input(int input_byte) {
  inputs_sent++;
  send(build_input(input_byte));
}

void client_send_say(const char *text) { send(build_say(text)); }

bool client_server_lost() { return server_lost; }

void client_reset() {
  server_lost = false;
  lead = Lead{};
  round_trip_ms = -1;
  behind = false;
  last_frame_at = 0;
  inputs_sent = 0;
  for (int64_t &ms : frame_waited_ms)
    ms = 0;
  phase_next = 0;
  round_trip_source = client_round_trip;
}
