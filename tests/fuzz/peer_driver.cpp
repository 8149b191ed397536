// One peer of the peers fuzz target: the game's own calls in the order its program makes them
// (lobby, match start, play frames), headless, its connections those of the target (peer_api.h).
// Built with the whole game library into a shared object that the target loads once per peer.
#include "peer_api.h"

#include "fuzz_level.h"

#include "app/chat_editor.h"
#include "app/computer_players.h"
#include "bots/bot.h"
#include "content/content_load.h"
#include "content/images.h"
#include "content/level.h"
#include "content/player_profile.h"
#include "core/config.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/client.h"
#include "net/match_flags.h"
#include "net/net_io.h"
#include "net/net_reset.h"
#include "net/server.h"
#include "net/sockets.h"
#include "record/world_dump.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/match_start.h"
#include "world/material.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"
#include "world/view_state.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// Set once by init and kept as a pointer, not copied, so the target's PeerWire has to outlive
// every later call into this peer.
const PeerWire *wire;
NetTransport transport;
// Copies taken at the end of init, once the loaders have run. The begin function restores both
// before applying its setup, so no value set in one run carries over into the next.
Settings loaded_settings;
PlayerProfile loaded_profile;
BITMAP *level_images[3];
int local_byte;
bool left;    // a client that has quit or given up
bool gave_up; // the last exchange's wait was given up

int wire_receive(int handle, uint8_t *to, int n) { return wire->receive(handle, to, n); }
int wire_send(int handle, const uint8_t *data, int n) { return wire->send(handle, data, n); }
void wire_close(int handle) { wire->close(handle); }
int64_t wire_now() { return wire->now_ms(); }

int local_input() { return local_byte; }
// The assignment is intended: the exchange gets the answer at once, and frame reads the kept copy
// after the exchange has returned.
bool give_up() { return gave_up = wire->pass(); }

// The fuzz level; the level's keys from no file: their defaults.
void make_level() {
  make_fuzz_level(level_images);
  config_set_override("lev/Fuzz/level.cfg");
  read_level_config();
}

int init(const PeerWire *w, const char *content_dir) {
  wire = w;
  transport = NetTransport{wire_receive, wire_send, wire_close};
  if (chdir(content_dir) != 0)
    return 1;
  images_set_directory(content_dir);
  if (load_hole_stamps() != 0)
    return 1;
  config_set_main(SETTINGS_FILE);
  read_early_settings();
  read_late_settings(false);
  load_content();
  loaded_settings = settings;
  loaded_profile = profile;
  make_fuzz_level_images(level_images);
  return 0;
}

// Order matters: the resets come first, then the loaded settings and profile, then the setup's
// values over them. A server's settings are all in place before its computer players and its match
// are started.
void begin(const PeerSetup *s) {
  net_reset();
  chat_reset();
  bots_reset();
  reset_game_state();
  reset_view_state();
  clear_sound_requests();
  reset_laser_traces();
  log_reset();
  reset_session();
  level = Level{};
  settings = loaded_settings;
  profile = loaded_profile;
  left = false;
  local_byte = 0;
  snprintf(profile.PlayerName, sizeof profile.PlayerName, "%s", s->name);
  profile.Team = static_cast<int8_t>(s->team);
  for (int k = 0; k < WEAPON_SLOTS; k++)
    profile.Weapons[k] = static_cast<int8_t>(s->weapons[k]);
  snprintf(level_name, sizeof level_name, "Fuzz");
  net_use_transport(&transport);
  net_use_clock(wire_now);
  // A dedicated server counts as a server too: PEER_DEDICATED sets both flags, PEER_HOST only this
  // one, PEER_CLIENT neither.
  is_server = s->mode != PEER_CLIENT;
  is_dedicated = s->mode == PEER_DEDICATED;
  program_mode = s->mode == PEER_HOST        ? ProgramMode::PlayingHost
                 : s->mode == PEER_DEDICATED ? ProgramMode::Dedicated
                                             : ProgramMode::Client;
  if (is_server) {
    settings.GameType = s->game_type;
    settings.Teamplay = s->teamplay;
    settings.AsyncServer = s->async_server;
    settings.InputTimeout = s->input_timeout;
    settings.Bots = s->bots;
    settings.BotSkill = s->bot_skill;
    computer_players_start();
    server_begin_match();
  }
}

// Takes over the handle in every case: a free slot adopts it, and a refusal closes it here, so the
// caller has nothing to close after a -1.
int accept_connection(int handle) {
  if (!is_server || game_started) {
    wire->close(handle);
    return -1;
  }
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    if (SlotTable[slot] == SLOT_NONE) {
      net_adopt_slot_socket(slot, handle);
      last_accepted_slot = slot;
      server_send_welcome(slot);
      return slot;
    }
  wire->close(handle); // every slot taken
  return -1;
}

void connect_to(int handle) { net_adopt_client_socket(handle); }

void lobby(int f1) {
  if (is_server) {
    server_process(f1 != 0);
    return;
  }
  client_process();
  if (f1)
    client_send_start_request();
}

int started() { return game_started; }

// As the match loop starts a match, without its screen and sounds.
int start_match() {
  // Sent ahead of the level check below, so the server gets this byte even when the client then
  // refuses the level.
  if (!is_server)
    client_send_input(0);
  if (is_dedicated && !dedicated_runs_world())
    return 0;
  if (is_dedicated)
    reset_world_keeping_seats(); // as the match loop's dedicated server
  // Only the name is judged here; make_level builds the same fuzz level whatever the name says.
  if (!level_name_is_safe(level_name))
    return 1; // "Error loading level": the program ends
  make_level();
  prepare_worms_for_match();
  clear_sound_requests();
  if (is_server)
    server_stop_listening();
  return 0;
}

int runs_world() { return !left && (!is_dedicated || dedicated_runs_world()); }

int frame(int input) {
  if (left)
    return PEER_FRAME_GAVE_UP;
  // With the counter at 0 only the world runs; at 1 an exchange comes first; at 2 the world runs
  // again on the input table as the exchange at 1 left it.
  if (game.frame_counter % 2 != 0) {
    // Keeps the low seven bits: an input of 200 (0xC8) is played as 72 (0x48).
    local_byte = input & 0x7F;
    // An exchange that never has to wait may not call give_up at all, so a true left from an
    // earlier frame would pass for a new stall.
    gave_up = false;
    ExchangeHooks hooks = {is_dedicated ? nullptr : local_input, give_up, is_server ? computer_player_input : nullptr};
    if (is_server)
      server_exchange(hooks);
    else
      client_exchange(hooks);
    // A client's wait given up is its player leaving (Escape); a server's is a stall.
    if (gave_up) {
      // Returning before the counter moves makes a server try the same exchange again on its next
      // call. A client is finished instead: from now on frame returns at its first test and
      // runs_world says no.
      left = !is_server;
      return PEER_FRAME_GAVE_UP;
    }
  }
  if (runs_world()) {
    world_frame(input_table);
    clear_sound_requests();
  }
  // Advances even where this peer runs no world, since the counter's parity decides when the next
  // exchange is due.
  game.frame_counter++;
  return PEER_FRAME_RAN;
}

void say(const char *text) {
  if (is_server && !is_dedicated)
    server_say(view.local_slot, text);
  else if (!is_server)
    client_send_say(text);
}

void quit() {
  if (is_server)
    return;
  // Quit has to go out while the connection is still open, hence before the disconnect.
  client_send_quit();
  client_disconnect();
  left = true;
}

uint64_t digest() { return state_digest(game); }
// The factor 31 keeps equal checksums from cancelling out: 5 and 5 would give 0 by a plain
// exclusive or, but give 5 ^ 155 = 158 here. A peer with no level image reports 0.
uint32_t level_crc() { return level.image ? image_crc(level.image) ^ (image_crc(level.material) * 31u) : 0; }
int32_t frame_counter() { return game.frame_counter; }
int32_t player_count() { return game.player_count; }
int server_lost() { return !is_server && client_server_lost(); }

// Each group of checks has its own non-zero result, so the number tells which one failed.
int check() {
  if (game.player_count < 0 || game.player_count > MAX_PLAYERS)
    return 1;
  if (view.local_slot < 0 || view.local_slot >= MAX_PLAYERS)
    return 2;
  if (!memchr(level_name, 0, sizeof level_name))
    return 3;
  for (const Worm &w : game.worms)
    if (!memchr(w.name, 0, sizeof w.name) || w.join_state < JOIN_EMPTY || w.join_state > JOIN_IN_GAME)
      return 4;
  return 0;
}

void dump(const char *path) {
  if (FILE *f = fopen(path, "w")) {
    write_world_dump(f);
    fclose(f);
  }
}

// Filled by position, so the order must follow PeerApi's members. Several share a type, such as
// started and start_match, and the compiler would accept them swapped.
const PeerApi api = {init,  begin, accept_connection, connect_to, lobby,     started,       start_match,  frame,
                     say,   quit,  runs_world,        digest,     level_crc, frame_counter, player_count, server_lost,
                     check, dump};

} // namespace

extern "C" __attribute__((visibility("default"))) const PeerApi *peer_api() { return &api; }
