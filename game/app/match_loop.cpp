// Lobby frames, the match start, play frames and the ways out of them.
#include "app/match_loop.h"

#include "app/chat_editor.h"
#include "app/computer_players.h"
#include "app/exit_reasons.h"
#include "app/frame_output.h"
#include "app/lobby_notice.h"
#include "app/local_input.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "app/watch_feed.h"
#include "content/images.h"
#include "content/level.h"
#include "content/sound_bank.h"
#include "core/exit_status.h"
#include "core/frame_timer.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/client.h"
#include "net/match_flags.h"
#include "net/net_io.h"
#include "net/server.h"
#include "net/server_address.h"
#include "net/server_answer.h"
#include "net/sockets.h"
#include "net/upnp.h"
#include "net/watchers.h"
#include "record/recorder.h"
#include "render/loading_fades.h"
#include "render/log_strip.h"
#include "render/net_figures.h"
#include "render/status_screen.h"
#include "screen/buffers.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/match_start.h"
#include "world/sound_requests.h"
#include "world/view_state.h"

#include <allegro.h>

#include <cstring>

namespace {

// The round trips the scoreboard shows: at the host each client's, from the kernel's figure for
// its connection; at a client its own, with its lead.
void show_net_figures() {
  for (int i = 0; i < MAX_PLAYERS; i++) {
    RoundTrip rt;
    net_figures.round_trip_ms[i] = is_server && slot_round_trip(i, rt) == 0 ? (rt.rtt_us + 500) / 1000 : -1;
  }
  net_figures.own_round_trip_ms = is_server ? -1 : client_round_trip_ms();
  net_figures.lead = is_server ? -1 : client_lead();
}

void lobby_frame() {
  const FrameKeys keys = read_frame_keys();
  if (is_server) {
    server_welcome_newcomer();
    server_process(keys.start || play_now); // the host's F1 starts the game; Play now at once
    watchers_service();
  } else {
    client_process();
    server_answer_step(net_now_ms());
    if (keys.start)
      client_send_start_request();
  }
  if (!is_dedicated) {
    clear_bitmap(back_buffer);
    // The log strip is not on this screen: what to press, who will join, a server gone.
    char first[LOBBY_LINE_BYTES], second[LOBBY_LINE_BYTES];
    lobby_lines(lobby_facts(), first, second);
    draw_status_screen(first, second);
  }
  wait_for_tick();
  if (!is_dedicated)
    present_to_screen();
}

// A dedicated server that runs the world for its computer players starts each match from a
// world as fresh as a new client's, with the seated players kept: 0, or 1 when the level cannot
// be loaded.
int start_dedicated_world() {
  reset_world_keeping_seats();
  if (load_level(level_name) != 0)
    return 1;
  prepare_worms_for_match();
  clear_sound_requests();
  return 0;
}

int level_failed() {
  return fatal_exit(GAME_EXIT_LEVEL, "Error loading level\n", "the level \"%s\" could not be loaded from lev/%s/",
                    level_name, level_name);
}

// Result 0, or the exit status when the level could not be loaded (everything released, the
// reason said).
int start_match() {
  if (!is_server)
    client_start_sending(); // the client's inputs for the first exchange, and the lead's
  if (!is_dedicated)
    load_sound_bank();
  log_print("Game spawned...");
  if (dedicated_runs_world() && start_dedicated_world() != 0)
    return level_failed();
  if (!is_dedicated) {
    fade_in_loading_screen();
    if (load_level(level_name) != 0) {
      free_sound_bank();
      release_display_resources();
      return level_failed();
    }
    prepare_worms_for_match();
    play_frame_sounds(true);
    fade_out_loading_screen();
  }
  if (is_server)
    server_stop_listening();
  view.auto_screenshot_at = -1;
  if (!is_dedicated && settings.Hud != 0)
    log_strip_clear(); // the start-up's lines leave the log as play begins
  if (!is_dedicated)
    clear_to_color(screen, 0); // the bands of the 640x480 modes stay black from here on
  return 0;
}

// Odd frames exchange the inputs; the table then holds every slot's byte for this frame. The
// local byte is read from the keyboard when the exchange asks for it; Escape ends the wait.
void exchange_inputs() {
  if (game.frame_counter % 2 == 0)
    return;
  ExchangeHooks hooks = {is_dedicated ? nullptr : gather_local_input, player_gives_up,
                         is_server ? computer_player_input : nullptr};
  if (is_server)
    server_exchange(hooks);
  else
    client_exchange(hooks);
}

// A client that found more InputFrames waiting after an exchange (after a stall) runs that frame
// and the next without drawing, sound or the tick's wait, until it is back at the newest.
bool frame_undrawn;

void play_frame() {
  exchange_inputs();
  if (is_server)
    watch_feed_frame(input_table);
  if (!is_server && game.frame_counter % 2 == 1)
    frame_undrawn = client_catching_up();
  if (is_dedicated) {
    if (dedicated_runs_world()) {
      // Only for its computer players to think on: nothing is drawn or heard.
      recorder_before_frame(input_table);
      world_frame(input_table);
      recorder_after_frame();
      clear_sound_requests();
    }
    wait_for_tick();
    game.frame_counter++;
    return;
  }
  recorder_before_frame(input_table);
  world_frame(input_table);
  recorder_after_frame();
  if (frame_undrawn) {
    clear_sound_requests();
    game.frame_counter++;
    return;
  }
  play_frame_sounds(true);
  show_net_figures();
  const FrameKeys keys = read_frame_keys();
  draw_frame(keys.scoreboard);
  wait_for_tick();
  screenshot_step(keys.screenshot);
  chat_open_check(keys.chat);
  chat_editor_step();
  present_to_screen();
  game.frame_counter++;
}

void release_network_on_leave() {
  if (is_server) {
    upnp_stop(); // the router forwards nothing to us once we are gone
    watchers_close();
    net_cleanup(); // sends nothing: the clients see their connections close
  } else {
    client_send_quit();
    client_disconnect();
  }
}

int leave(bool after_play) {
  recorder_finish();
  release_network_on_leave();
  if (!is_dedicated) {
    clear_keybuf();
    if (after_play)
      free_sound_bank();
    release_display_resources();
  }
  set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
  return 0;
}

} // namespace

int run_matches() {
  while (!player_gives_up()) {
    if (is_server) {
      if (play_now)
        server_begin_match(); // alone: nobody needs the port
      else if (server_start_match() != 0)
        return host_failed();
      if (!play_now) {
        watchers_open();
        watchers_begin_match();
      }
      computer_players_start();
      if (is_dedicated && computer_players_notice()[0])
        log_print(computer_players_notice());
    } else {
      ServerAddress where;
      if (const char *problem = address_problem_message(parse_server_address(server_address, where)))
        return fatal_exit(GAME_EXIT_USAGE, problem);
      if (client_connect(server_address) != 0)
        return join_failed(server_address);
      if (LanPeer server = client_server_peer(); server.port != 0)
        server_answer_start(server); // whether it is a dedicated server, for the lobby's lines
    }
    game_started = 0;
    frame_undrawn = false;
    while (!game_started && !player_gives_up())
      lobby_frame();
    if (player_gives_up())
      return leave(false);
    if (int status = start_match())
      return status;
    recorder_start_match();
    if (is_server)
      watch_feed_start_match();
    while (!player_gives_up() && !all_clients_gone)
      play_frame();
    if (is_server && all_clients_gone)
      watchers_end_match();
  }
  return leave(true);
}
