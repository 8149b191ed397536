// Resetting every group of process-wide state.
#include "app/program_state.h"

#include "app/chat_editor.h"
#include "app/local_input.h"
#include "app/playback.h"
#include "app/startup.h"
#include "bots/bot.h"

#include "content/game_rules.h"
#include "content/images.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/player_profile.h"
#include "content/sound_bank.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"
#include "core/config.h"
#include "core/frame_timer.h"
#include "core/keyboard.h"
#include "core/message_log.h"
#include "core/session.h"
#include "core/settings.h"
#include "net/net_reset.h"
#include "record/recorder.h"
#include "render/log_strip.h"
#include "render/net_figures.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/level_changes.h"
#include "world/sound_requests.h"
#include "world/view_state.h"

// Puts the process back to its starting state by calling the modules' own resets one after
// another. It keeps no state itself and reports no result. A few steps depend on their order, so a
// new group of state needs its reset placed with care.
void reset_program_state() {
  config_reset();
  reset_session();
  frame_timer_stop();
  // Cleared after the timer has stopped, so that no late tick sets it again.
  tick_flag = 0;
  dedicated_keyboard_stop();
  keyboard_reset();
  local_input_reset();
  reset_settings();
  reset_game_rules();
  reset_player_profile();
  reset_weapon_defs();
  reset_object_defs();
  reset_special_defs();
  reset_game_state();
  reset_view_state();
  clear_sound_requests();
  reset_laser_traces();
  level_changes_stop();
  release_display_resources();
  images_set_directory("");
  // Follows release_display_resources, whose free_level needs the old fields to release what they
  // hold.
  level = Level{};
  free_sound_bank();
  sound_history_reset();
  log_reset();
  net_reset();
  chat_reset();
  log_strip_keep_bottom_line(false);
  bots_reset();
  recorder_finish();
  playback_end();
  reset_net_figures();
}
