// The game's profile loader run on a folder the launcher wrote.
#include "game_profile_reader.h"

#include "content/player_profile.h"
#include "core/config.h"
#include "core/headless.h"
#include "core/keyboard.h"
#include "core/settings.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// The static is set on the first call only, so the library is started once per process and a
// failed start is remembered, not tried again.
bool allegro_started() {
  // The configuration functions need the library, without any display.
  static const bool started = start_allegro_headless() == 0;
  return started;
}

} // namespace

// The loaders use names relative to the working directory, so the whole process moves into
// `folder` and back; nothing else may depend on that directory meanwhile. When the move in fails,
// `out` keeps its -1 values.
int game_profile_keys(const char *folder, GameProfileKeys &out) {
  if (!allegro_started())
    return 1;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here) || chdir(folder) != 0)
    return 1;
  // Clears whatever an earlier call loaded, so the result comes from this folder alone.
  config_reset();
  config_set_main("Grubo!.cfg");
  reset_player_profile();
  load_player_profile();
  out.key_fire = profile.KeyFire;
  out.allegro_index = allegro_key_index(profile.KeyFire);
  out.left_ctrl = KEY_LCONTROL;
  config_reset();
  return chdir(here) == 0 ? 0 : 1;
}

int game_level_of_settings(const char *folder, std::string &map, bool &found) {
  if (!allegro_started())
    return 1;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here) || chdir(folder) != 0)
    return 1;
  config_reset();
  config_set_main("Grubo!.cfg");
  reset_settings();
  read_late_settings(false);
  // Copied into the caller's string before reset_settings() below clears the settings.
  map = settings.Map;
  char wanted[PATH_MAX], resolved[PATH_MAX];
  snprintf(wanted, sizeof wanted, "lev/%s/level.cfg", settings.Map);
  // Found means both that the path resolves and that the file there can be read.
  found = config_resolve_path(wanted, resolved, sizeof resolved) == 0 && access(resolved, R_OK) == 0;
  config_reset();
  reset_settings();
  return chdir(here) == 0 ? 0 : 1;
}

int game_computer_players(const char *folder, int &bots, int &skill) {
  if (!allegro_started())
    return 1;
  char here[PATH_MAX];
  if (!getcwd(here, sizeof here) || chdir(folder) != 0)
    return 1;
  config_reset();
  config_set_main("Grubo!.cfg");
  reset_settings();
  // Bots and BotSkill come from the early read, while the level name above needs the late one.
  read_early_settings();
  bots = settings.Bots;
  skill = settings.BotSkill;
  config_reset();
  reset_settings();
  return chdir(here) == 0 ? 0 : 1;
}
