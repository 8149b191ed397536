// The server's lobby, handshake, exchange, chat relaying and departures.
#include "net/server.h"

#include "content/player_profile.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/input_queue.h"
#include "net/lan.h"
#include "net/list_heartbeat.h"
#include "net/match_flags.h"
#include "net/sockets.h"
#include "net/stalls.h"
#include "net/upnp.h"
#include "net/watch_sockets.h"
#include "world/game_state.h"
#include "world/view_state.h"

#include <cstring>

int8_t input_received[MAX_PLAYERS];

namespace {

// How long an exchange wait sleeps at most when no client has sent anything; a tick's signal or
// arriving bytes end it sooner.
constexpr int EXCHANGE_WAIT_MS = 25;
// An exchange that has waited this long for a player's input says whom it waits for.
constexpr int64_t WAIT_NOTICE_MS = 2000;
// From its arrival a connection has this long to be seated (name and weapons). A client answers
// the welcome at once; one that stays silent would otherwise hold its seat while the lobby lasts.
constexpr int64_t JOIN_WITHIN_MS = 10000;

static_assert(2 * LONGEST_MESSAGE <= NET_READ_BUFFER_BYTES, "a read must always find room for a message's rest");

// Whole messages read and departures handled, so a wait can tell progress from half a message.
int messages_consumed;
// Each slot's wait for its input in the current exchange, and its stalls of the last minute.
PlayerWait waits[MAX_PLAYERS];
// Inputs a client sent for exchanges after the current one (whose byte is in input_table once
// input_received is set): with it, at most INPUT_QUEUE_BYTES per slot.
InputQueue early_inputs[MAX_PLAYERS];
// A start asked for in this processing pass (F1, or a StartRequest), made at the pass's end.
bool start_pending;

void copy_name(char *to, const char *from) {
  int i = 0;
  for (; i < NAME_BYTES - 1 && from[i]; i++)
    to[i] = from[i];
  to[i] = 0;
}

// A message goes out only whole: a builder error never reaches the wire.
void send_message(int slot, const Message &m, int count = 0) {
  if (msg_to_client_ok(m, count))
    send_to_slot(slot, m.bytes, m.length);
}

void broadcast(const Message &m, int count = 0) {
  if (msg_to_client_ok(m, count))
    broadcast_to_clients(m.bytes, m.length);
}

Message player_info(int slot) {
  const Worm &w = game.worms[slot];
  return build_player_info(slot, w.team, w.name);
}

Message player_weapons(int slot) { return build_player_weapons(slot, game.worms[slot].weapons); }

// A player who had joined leaves: everybody is told, and the program shows it.
void announce_quit(int slot) {
  remove_player(slot);
  broadcast(build_player_quit(slot));
  net_report(NetEventKind::PlayerQuit, slot, game.worms[slot].name, "");
}

// No client and no playing host left: computer players alone do not keep a match going.
bool every_slot_free() {
  for (int i = 0; i < MAX_PLAYERS; i++)
    if (SlotTable[i] >= 0 || SlotTable[i] == SLOT_HOST)
      return false;
  return true;
}

// The client in `slot` is gone (closed, broken, hostile or too slow to read). Only a processing
// pass calls this, before it may complete an exchange: every peer then removes the player before
// the same frame. A send that fails elsewhere only marks its slot for the next pass.
void depart(int slot) {
  messages_consumed++;
  slot_close(slot);
  waits[slot] = PlayerWait{}; // a newcomer in this slot starts with no stalls, no early inputs
  early_inputs[slot] = InputQueue{};
  if (game.worms[slot].join_state != JOIN_EMPTY)
    announce_quit(slot);
  if (game_started && every_slot_free())
    all_clients_gone = 1;
}

// Starting: a connection whose player is not in the game (no name, or no weapons yet) could
// never follow the play messages and would spawn differently on each peer; it leaves first.
void start_game() {
  for (int i = 0; i < MAX_PLAYERS; i++)
    if (slot_has_client(i) && game.worms[i].join_state != JOIN_IN_GAME)
      depart(i);
  net_run_start_hook(); // computer players take their seats as if each had joined
  game_started = 1;
  broadcast(build_game_start());
  net_report(NetEventKind::GameStarted, -1, "", "");
}

void complete_exchange_if_ready() {
  int count = slots_in_use();
  bool ready = settings.AsyncServer != 0;
  if (!ready) {
    ready = true;
    for (int i = 0; i < count; i++)
      if (game.worms[i].join_state != JOIN_EMPTY && !input_received[i])
        ready = false;
  }
  if (!ready)
    return;
  inputs_complete = 1;
  broadcast(build_input_frame(input_table, count), count);
  for (int i = 0; i < count; i++)
    input_received[i] = 0;
}

// Whether the exchange still waits for the input of the seated player in `slot`.
bool waits_for(int slot) {
  return settings.AsyncServer == 0 && slot < slots_in_use() && game.worms[slot].join_state != JOIN_EMPTY &&
         !input_received[slot];
}

// Whether whole messages from the client in `slot` are still waiting to be handled: its input may
// be among them, behind a burst of chat that is being relayed.
bool relaying(int slot) {
  int type = slot_poll_type(slot);
  int length = type >= 0 ? to_server_length(type) : -1;
  return length > 0 && slot_has_bytes(slot, length);
}

// The time since the last pass, counted against every client whose input the exchange still lacks.
void count_waits(int64_t elapsed) {
  for (int i = 0; i < MAX_PLAYERS; i++)
    if (slot_has_client(i) && waits_for(i))
      wait_step(waits[i], elapsed, relaying(i));
}

// Drops every client whose waits hold the match: InputTimeout seconds without its input in one
// wait, or stall after stall (net/stalls.h), as if its connection had closed. 0 (or less) waits
// for ever.
void drop_stalling_players(int64_t now) {
  int64_t limit = static_cast<int64_t>(settings.InputTimeout) * 1000;
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (slot_has_client(i) && waits_for(i) && wait_drops(waits[i], now, limit))
      depart(i);
  }
}

// Once per exchange wait, after WAIT_NOTICE_MS, each player still missing is named.
void say_whom_the_exchange_waits_for(int64_t began, bool *said) {
  if (net_now_ms() - began < WAIT_NOTICE_MS)
    return;
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (said[i] || !waits_for(i))
      continue;
    said[i] = true;
    net_report(NetEventKind::WaitingForPlayer, i, game.worms[i].name, "");
  }
}

void receive_input(int slot, uint8_t byte) {
  if (!input_received[slot] && early_inputs[slot].count == 0) {
    input_table[slot] = byte;
    input_received[slot] = 1;
  } else if (input_received[slot] + early_inputs[slot].count < INPUT_QUEUE_BYTES) {
    input_queue_push(early_inputs[slot], byte);
  }
}

// A new exchange: each client's oldest early input becomes its byte for it.
void take_early_inputs() {
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (!slot_has_client(i) || input_received[i] || early_inputs[i].count == 0)
      continue;
    input_table[i] = static_cast<uint8_t>(input_queue_pop(early_inputs[i]));
    input_received[i] = 1;
  }
}

// JoinName: 0x01, team, name (21).
void handle_join_name(int slot, const uint8_t *m) {
  Worm &w = game.worms[slot];
  if (game_started || w.join_state != JOIN_EMPTY)
    return;
  if (slots_in_use() >= MAX_PLAYERS) {
    // No ninth player: the input table and the worm slots hold eight.
    depart(slot);
    return;
  }
  player_joining(slot);
  w.team = static_cast<int8_t>(wire_signed(m[1]));
  read_text_field(m + 2, NAME_FIELD, w.name);
  broadcast(player_info(slot));
  // Slots fill in order of arrival but names may arrive out of order; the exchange must still
  // cover the newcomer's slot.
  int count = slots_in_use() + 1;
  game.player_count = count > slot + 1 ? count : slot + 1;
  broadcast(build_player_count(game.player_count));
  send_message(slot, build_your_slot(slot)); // to the newcomer only
}

// JoinWeapons: 0x00, weapon 1 .. weapon 5.
void handle_join_weapons(int slot, const uint8_t *m) {
  Worm &w = game.worms[slot];
  // Weapons come in answer to YourSlot: a slot that never sent its name has nothing to arm.
  if (game_started || w.join_state == JOIN_EMPTY)
    return;
  for (int k = 0; k < WEAPON_SLOTS; k++)
    w.weapons[k] = static_cast<int8_t>(wire_signed(m[1 + k]));
  broadcast(player_weapons(slot));
  w.join_state = JOIN_IN_GAME;
}

} // namespace

int server_start_match() {
  if (server_listen(settings.Port) != 0)
    return -1;
  lan_start_answering();
  list_heartbeat_start();
  if (settings.UPnP)
    upnp_start(settings.Port, settings.MaxWatchers > 0 ? watch_port() : 0);
  server_begin_match();
  return 0;
}

void server_begin_match() {
  game_started = 0;
  all_clients_gone = 0;
  inputs_complete = 0;
  for (int i = 0; i < MAX_PLAYERS; i++) {
    slot_close(i);
    SlotTable[i] = SLOT_NONE;
    if (game.worms[i].join_state != JOIN_EMPTY)
      remove_player(i);
    // Nothing of the last match's exchanges carries over into this one.
    waits[i] = PlayerWait{};
    early_inputs[i] = InputQueue{};
    input_received[i] = 0;
    input_table[i] = 0;
  }
  game.player_count = 0;
  if (!is_dedicated) {
    Worm &host = game.worms[0];
    game.player_count = 1;
    SlotTable[0] = SLOT_HOST;
    host.join_state = JOIN_IN_GAME;
    for (int k = 0; k < WEAPON_SLOTS; k++)
      host.weapons[k] = profile.Weapons[k];
    host.team = profile.Team;
    input_received[0] = 1;
    copy_name(host.name, profile.PlayerName);
    view.local_slot = 0;
  }
}

namespace {

bool unseated(int slot) { return slot_has_client(slot) && game.worms[slot].join_state != JOIN_IN_GAME; }

// With every seat taken by somebody and a connection waiting, the one that has been joining longest
// makes room: connections that never join cannot keep a player out. Seated players never give way.
void make_room_for_newcomer() {
  int oldest = -1;
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (SlotTable[i] == SLOT_NONE)
      return;
    if (unseated(i) && (oldest < 0 || slot_connected_at(i) < slot_connected_at(oldest)))
      oldest = i;
  }
  if (oldest >= 0)
    depart(oldest);
}

} // namespace

void server_welcome_newcomer() {
  if (game_started)
    return;
  if (server_connection_waiting())
    make_room_for_newcomer();
  if (server_poll_accept() != 0)
    return;
  server_send_welcome(last_accepted_slot);
}

void server_send_welcome(int newcomer) {
  if (!slot_has_client(newcomer))
    return;
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (game.worms[i].join_state != JOIN_EMPTY)
      send_message(newcomer, player_info(i));
  }
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (game.worms[i].join_state != JOIN_EMPTY)
      send_message(newcomer, player_weapons(i));
  }
  send_message(newcomer, build_level_name(level_name));
  send_message(newcomer, build_game_settings(settings.GameType, settings.Teamplay));
}

void server_process(bool start_requested) {
  // In the lobby, in play and while an exchange waits: a game on the LAN is found at any time.
  lan_answer_queries();
  list_heartbeat_step(net_now_ms());
  upnp_step();
  start_pending = start_pending || (start_requested && !is_dedicated);
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (!slot_has_client(i))
      continue;
    if (slot_send_failed(i) || (!game_started && unseated(i) && net_now_ms() - slot_connected_at(i) > JOIN_WITHIN_MS)) {
      depart(i);
      continue;
    }
    int type = slot_poll_type(i);
    if (type != NET_NOTHING)
      server_handle_message(i, type);
  }
  // The game starts last in the pass: whoever the pass found gone (a Quit, a broken connection)
  // is announced before GameStart, and nothing after it changes who plays until the first
  // exchange. Every peer then spawns the same players: a client's lobby ends at GameStart.
  if (start_pending && !game_started)
    start_game();
  start_pending = false;
}

void server_handle_message(int slot, int type) {
  if (!slot_has_client(slot) || type == NET_NOTHING)
    return;
  int length = type == NET_CLOSED ? -1 : to_server_length(type);
  if (length < 0) {
    // Closed, or a code outside the protocol: its length is unknown, so the stream can never
    // be read again. Either way the client is gone.
    depart(slot);
    return;
  }
  if (!slot_has_bytes(slot, length)) {
    // The first bytes of a message whose rest can never come: the client is gone.
    if (slot_at_end(slot))
      depart(slot);
    return;
  }
  uint8_t m[LONGEST_MESSAGE];
  if (slot_read_bytes(slot, m, length) != length) {
    depart(slot);
    return;
  }
  messages_consumed++;

  Worm &w = game.worms[slot];
  switch (type) {
  case to_server::JoinWeapons:
    handle_join_weapons(slot, m);
    break;
  case to_server::JoinName:
    handle_join_name(slot, m);
    break;
  case to_server::Input:
    // Input: 0x02, input byte. The first one of an exchange is its byte; later ones wait for the
    // exchanges after it, in order, up to INPUT_QUEUE_BYTES in all; beyond that they are dropped.
    receive_input(slot, static_cast<uint8_t>(m[1] & 0x7F));
    break;
  case to_server::Quit:
    // Quit: 0x03. The socket stays until the client closes it; that close is then silent.
    if (w.join_state != JOIN_EMPTY)
      announce_quit(slot);
    break;
  case to_server::Say: {
    // Say: 0x04, text (50). Only a seated player speaks: an empty slot's name may still be
    // that of someone who left.
    if (w.join_state == JOIN_EMPTY)
      break;
    char text[TEXT_FIELD];
    read_text_field(m + 1, TEXT_FIELD, text);
    server_say(slot, text);
    break;
  }
  case to_server::StartRequest:
    // StartRequest: 0x05. Only a dedicated server has no F1 of its own, and only a seated player
    // may start the game.
    if (is_dedicated && !game_started && w.join_state == JOIN_IN_GAME)
      start_pending = true; // at the end of this pass
    break;
  }
}

void server_say(int slot, const char *text) {
  if (slot < 0 || slot >= MAX_PLAYERS)
    return;
  Message m = build_chat_line(slot, text);
  broadcast(m);
  // What was sent, as the clients will show it.
  char sent[TEXT_FIELD];
  read_text_field(m.bytes + 2, TEXT_FIELD, sent);
  net_report(NetEventKind::ChatLine, slot, game.worms[slot].name, sent);
}

int server_seat_computer_player(int slot, int team, const char *name, const int8_t *weapons) {
  if (slot < 0 || slot >= MAX_PLAYERS || SlotTable[slot] != SLOT_NONE || game.worms[slot].join_state != JOIN_EMPTY ||
      game_started)
    return -1;
  // The messages a joining client's name and weapons make, to every client.
  SlotTable[slot] = SLOT_BOT;
  Worm &w = game.worms[slot];
  player_joining(slot);
  w.team = static_cast<int8_t>(team);
  copy_name(w.name, name ? name : "");
  broadcast(player_info(slot));
  if (game.player_count < slot + 1)
    game.player_count = slot + 1;
  broadcast(build_player_count(game.player_count));
  for (int k = 0; k < WEAPON_SLOTS; k++)
    w.weapons[k] = weapons ? weapons[k] : 0;
  broadcast(player_weapons(slot));
  w.join_state = JOIN_IN_GAME;
  input_received[slot] = 0;
  input_table[slot] = 0;
  return 0;
}

void server_exchange(const ExchangeHooks &hooks) {
  if (!is_dedicated) {
    // The host's own byte goes straight into its slot, for this same exchange.
    int slot = local_slot_index();
    input_table[slot] = static_cast<uint8_t>((hooks.local_input ? hooks.local_input() : 0) & 0x7F);
    input_received[slot] = 1;
  }
  // Computer players decide from the world as it stands after the last frame.
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (SlotTable[i] != SLOT_BOT)
      continue;
    input_table[i] = static_cast<uint8_t>((hooks.bot_input ? hooks.bot_input(i) : 0) & 0x7F);
    input_received[i] = 1;
  }
  take_early_inputs();
  int64_t began = net_now_ms();
  int64_t last_pass = began;
  for (PlayerWait &w : waits)
    wait_begin(w);
  bool said[MAX_PLAYERS] = {};
  for (;;) {
    int consumed = messages_consumed;
    server_process();
    int64_t now = net_now_ms();
    count_waits(now - last_pass);
    last_pass = now;
    // A stalling player leaves here, in the same pass that may then complete the exchange: its
    // PlayerQuit goes out before the InputFrame, so every peer removes it before the same frame.
    drop_stalling_players(now);
    // Whoever's input has come is no longer waited for: a stall ends when its input comes.
    for (int i = 0; i < MAX_PLAYERS; i++)
      if (waits[i].total > 0 && !(slot_has_client(i) && waits_for(i)))
        wait_end(waits[i], now);
    // Only here, in a playing frame's wait, does an exchange complete: never in the lobby pass
    // that starts the game.
    complete_exchange_if_ready();
    if (inputs_complete || (hooks.give_up && hooks.give_up()))
      break;
    say_whom_the_exchange_waits_for(began, said);
    // One message per client per pass, and at least a millisecond between passes that read
    // something: a flooding client can make the server relay no more than about one line per
    // millisecond, which is what a game client reads. With nothing read, sleep until a client's
    // bytes arrive (half a message waiting only gets the short sleep, so it cannot make this spin).
    if (consumed != messages_consumed || net_wait_for_slots(0) > 0)
      net_sleep_ms(1);
    else
      net_wait_for_slots(EXCHANGE_WAIT_MS);
  }
  // A wait given up (Escape) still counts as far as it went.
  int64_t now = net_now_ms();
  for (PlayerWait &w : waits)
    if (w.total > 0)
      wait_end(w, now);
  inputs_complete = 0;
}

void server_reset() {
  messages_consumed = 0;
  for (PlayerWait &w : waits)
    w = PlayerWait{};
  for (InputQueue &q : early_inputs)
    q = InputQueue{};
  start_pending = false;
}
