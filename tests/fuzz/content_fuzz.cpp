// Fuzz target: a modder's files, as the game reads them, then a short match on a small level with
// that content. The files are bytes in memory; nothing is read from or written to the disk.
//
// Input: up to five parts separated by zero bytes:
//   0 "Grubo!.cfg" (settings, definitions, sounds)   1 "data/grubo!.cfg" (rules)
//   2 "Player.cfg" (profile)                          3 "lev/Fuzz/level.cfg"
//   4 the match: ten weapon numbers for two worms, then one input byte per worm per exchange
// Whatever the files say, loading gives every record a value, and the match never reads or
// writes out of bounds nor overflows a signed number (the sanitizers stop the run if it does).
#include "fuzz_level.h"

#include "content/content_load.h"
#include "content/game_rules.h"
#include "content/images.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/player_profile.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"
#include "core/config.h"
#include "core/headless.h"
#include "core/session.h"
#include "core/settings.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/match_start.h"
#include "world/sound_requests.h"
#include "world/view_state.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int PARTS = 5;
constexpr int FRAMES = 60;
// Counts that make a loop of the world run more often than these are not played: beyond them a
// loop only spends time (the pools stay as full as they can be), and a search must not wait on
// it. The shipped content's largest values are 10 physics steps, 14 bullets, 24 pieces of
// shrapnel or flesh and 55 damage.
constexpr int STEP_BUDGET = 16;    // PhysicsLoop of weapons, objects and the rope
constexpr int COUNT_BUDGET = 64;   // NumBullets, ShrapnelCount, FleshCount
constexpr int BLOOD_BUDGET = 1000; // Damage: one blood particle per point

BITMAP *level_images[3];

void init_once() {
  static bool done = false;
  if (done)
    return;
  done = true;
  start_allegro_headless();
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL);
  _rgb_r_shift_32 = 16;
  _rgb_g_shift_32 = 8;
  _rgb_b_shift_32 = 0;
  images_set_directory(GRUBO_CONTENT_DIR);
  if (load_hole_stamps() != 0)
    abort();
  if (!freopen("/dev/null", "w", stdout)) // the loaders' log lines
    abort();
  make_fuzz_level_images(level_images);
}

bool over_budget(const FlightKeys &f) {
  return f.PhysicsLoop > STEP_BUDGET || f.ShrapnelCount > COUNT_BUDGET || f.Damage > BLOOD_BUDGET;
}

bool playable_in_budget() {
  if (rules.FleshCount > COUNT_BUDGET || rules.RopePhysicsLoop > STEP_BUDGET)
    return false;
  for (int i = 0; i < weapon_count; i++)
    if (weapon_defs[i].NumBullets > COUNT_BUDGET || over_budget(weapon_defs[i]))
      return false;
  for (int i = 0; i < object_count; i++)
    if (over_budget(object_defs[i]))
      return false;
  for (int i = 0; i < special_count; i++)
    if (special_defs[i].Damage > BLOOD_BUDGET)
      return false;
  return true;
}

void check_records() {
  if (weapon_count < 0 || weapon_count > MAX_DEFINITIONS || object_count < 0 || object_count > MAX_DEFINITIONS ||
      special_count < 0 || special_count > MAX_DEFINITIONS)
    abort();
  if (!memchr(profile.PlayerName, 0, sizeof profile.PlayerName) || !memchr(settings.Map, 0, sizeof settings.Map))
    abort();
  for (int i = 0; i < weapon_count; i++)
    if (!memchr(weapon_defs[i].Name, 0, sizeof weapon_defs[i].Name))
      abort();
  if (level.start_point_count < 0 || level.start_point_count > MAX_START_POINTS)
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  init_once();
  // The parts, each up to its zero byte.
  const char *part[PARTS] = {"", "", "", "", ""};
  int length[PARTS] = {};
  int n = 0;
  size_t start = 0;
  for (size_t i = 0; i <= size && n < PARTS; i++) {
    if (i == size || data[i] == 0) {
      part[n] = reinterpret_cast<const char *>(data + start);
      length[n] = static_cast<int>(i - start);
      n++;
      start = i + 1;
    }
  }
  const ConfigMemoryFile files[] = {{SETTINGS_FILE, part[0], length[0]},
                                    {RULES_FILE, part[1], length[1]},
                                    {PLAYER_FILE, part[2], length[2]},
                                    {"lev/Fuzz/level.cfg", part[3], length[3]}};

  config_reset();
  config_use_memory_files(files, 4);
  reset_session();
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

  // As a playing peer starts: the settings, then the content; at the match start the level.
  config_set_main(SETTINGS_FILE);
  read_early_settings();
  read_late_settings(false);
  load_content();
  make_fuzz_level(level_images);
  config_set_override("lev/Fuzz/level.cfg");
  read_level_config();
  check_records();

  if (playable_in_budget()) {
    const uint8_t *match = reinterpret_cast<const uint8_t *>(part[4]);
    int match_length = length[4];
    for (int slot = 0; slot < 2; slot++) {
      Worm &w = game.worms[slot];
      w.join_state = JOIN_IN_GAME;
      w.team = static_cast<int8_t>(slot);
      snprintf(w.name, sizeof w.name, "Worm %d", slot);
      for (int k = 0; k < WEAPON_SLOTS; k++) {
        int at = slot * WEAPON_SLOTS + k;
        w.weapons[k] = static_cast<int8_t>(at < match_length ? match[at] : at);
      }
    }
    game.player_count = 2;
    view.local_slot = 0;
    prepare_worms_for_match();
    uint8_t inputs[MAX_PLAYERS] = {};
    int next_input = 2 * WEAPON_SLOTS;
    for (int frame = 0; frame < FRAMES; frame++) {
      if (game.frame_counter % 2 == 1)
        for (int slot = 0; slot < 2; slot++)
          inputs[slot] = static_cast<uint8_t>((next_input < match_length ? match[next_input++] : 0x1A) & 0x7F);
      world_frame(inputs);
      clear_sound_requests();
      game.frame_counter++;
    }
    if (game.player_count != 2)
      abort();
  }

  config_reset();
  level = Level{}; // the images are the target's, kept for the next run
  return 0;
}
