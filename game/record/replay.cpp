// Replaying a recording: the game's content loads, its match start and its frames, with no
// window and no sound device.
#include "record/replay.h"

#include "core/message_log.h"

#include "content/content_load.h"
#include "content/images.h"
#include "content/level.h"
#include "core/config.h"
#include "core/settings.h"
#include "record/content_fingerprint.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/match_start.h"
#include "world/sound_requests.h"
#include "world/view_state.h"

#include <cstdio>
#include <cstring>

int replay_load_content(char error[RECORDING_ERROR_BYTES]) {
  error[0] = 0;
  config_set_main(SETTINGS_FILE);
  read_early_settings();
  read_late_settings(false);
  // Of the images only the hole stamps reach the world (holes are cut with them).
  if (load_hole_stamps() != 0) {
    snprintf(error, RECORDING_ERROR_BYTES, "cannot load data/holes.bmp");
    return 1;
  }
  load_content();
  return 0;
}

int replay_start_match(const Recording &r, ReplayCursor &cursor, char error[RECORDING_ERROR_BYTES]) {
  error[0] = 0;
  cursor = ReplayCursor{};
  reset_game_state();
  reset_view_state();
  clear_sound_requests();
  for (int slot = 0; slot < MAX_PLAYERS; slot++) {
    const RecordedPlayer &p = r.players[slot];
    if (!p.seated)
      continue;
    Worm &w = game.worms[slot];
    w.join_state = JOIN_IN_GAME;
    w.team = p.team;
    memcpy(w.weapons, p.weapons, sizeof w.weapons);
    snprintf(w.name, sizeof w.name, "%s", p.name);
  }
  game.player_count = r.player_count;
  view.local_slot = r.local_slot;
  if (r.has_game) {
    // A client plays the game type and teamplay its server announced, whatever its own file says.
    settings.GameType = r.game_type;
    settings.Teamplay = r.teamplay;
  }
  if (load_level(r.level) != 0) {
    char shown[LEVEL_NAME_BYTES * 2];
    log_sanitize_for_terminal(r.level, shown, sizeof shown);
    snprintf(error, RECORDING_ERROR_BYTES, "cannot load the level '%s'", shown);
    return 1;
  }
  prepare_worms_for_match();
  view.auto_screenshot_at = -1;
  return 0;
}

int replay_check_content(const Recording &r, char error[RECORDING_ERROR_BYTES]) {
  error[0] = 0;
  if (!r.has_content)
    return 0;
  ContentFingerprint here = content_fingerprint();
  if (here == r.content)
    return 0;
  char parts[48];
  fingerprint_difference(r.content, here, parts, sizeof parts);
  snprintf(error, RECORDING_ERROR_BYTES,
           "recorded with other content: %s differ (fingerprint %08x recorded, %08x here)", parts, r.content.all,
           here.all);
  return 1;
}

bool replay_frame(const Recording &r, ReplayCursor &cursor) {
  if (game.frame_counter % 2 != 0) {
    if (cursor.exchange >= recording_exchange_count(r))
      return false;
    // A player who left did so during the exchange, before its frame ran.
    for (; cursor.quit < static_cast<int32_t>(r.quits.size()) && r.quits[cursor.quit].exchange <= cursor.exchange;
         cursor.quit++)
      remove_player(r.quits[cursor.quit].slot);
    memcpy(cursor.table, recording_exchange(r, cursor.exchange), static_cast<size_t>(r.player_count));
    cursor.exchange++;
  }
  world_frame(cursor.table);
  return true;
}
