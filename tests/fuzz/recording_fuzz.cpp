// Fuzz target: the recording reader fed arbitrary text. Whatever it accepts is within bounds,
// writing it out and reading that back gives the same recording, and it replays (its first
// exchanges) through the world with the shipped content: on the 40x30 level "Fuzz" that the target
// makes, or up to the refusal of any other level.
#include "record/recording.h"
#include "record/replay.h"

#include "content/images.h"
#include "content/level.h"
#include "core/headless.h"
#include "core/settings.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/material.h"
#include "world/sound_requests.h"
#include "world/view_state.h"

#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Frames a replay runs at most: enough for shots, holes and deaths, few enough for a search.
constexpr int REPLAY_FRAMES = 129;

Settings loaded_settings;
std::string game_folder;

void remove_game_folder() {
  std::error_code ignored;
  if (!game_folder.empty())
    std::filesystem::remove_all(game_folder, ignored); // the links only, not what they name
}

// A game folder of the target's own: the shipped content by links, and lev/Fuzz, a 40x30 level
// of air above diggable dirt with a rock ledge and a jumper pad.
void make_game_folder() {
  char name[] = "/tmp/grubo-recording-fuzz-XXXXXX";
  if (!mkdtemp(name))
    abort();
  game_folder = name;
  atexit(remove_game_folder);
  for (const char *entry : {"Grubo!.cfg", "Player.cfg", "data", "sound"})
    if (symlink((std::string(GRUBO_CONTENT_DIR) + "/" + entry).c_str(), (game_folder + "/" + entry).c_str()) != 0)
      abort();
  std::string level_dir = game_folder + "/lev/Fuzz";
  if (mkdir((game_folder + "/lev").c_str(), 0700) != 0 || mkdir(level_dir.c_str(), 0700) != 0)
    abort();
  BITMAP *images[3];
  for (BITMAP *&b : images)
    b = create_bitmap_ex(32, 40, 30);
  clear_to_color(images[0], 0x102030);
  clear_to_color(images[1], 0xFF00FF);
  clear_to_color(images[2], 0);
  int dirt = MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID | MAT_DIGGABLE;
  rectfill(images[2], 0, 20, 39, 29, dirt);
  rectfill(images[1], 0, 20, 39, 29, 0x804000);
  rectfill(images[2], 14, 10, 24, 11, MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID);
  rectfill(images[2], 30, 19, 33, 19, MAT_OBJECT_SOLID | MAT_WORM_SOLID | MAT_JUMPER);
  const char *files[] = {"back.bmp", "level.bmp", "material.bmp"};
  for (int i = 0; i < 3; i++) {
    if (save_bitmap((level_dir + "/" + files[i]).c_str(), images[i], nullptr) != 0)
      abort();
    destroy_bitmap(images[i]);
  }
}

void init_once() {
  static bool done = false;
  if (done)
    return;
  done = true;
  if (start_allegro_headless() != 0)
    abort();
  if (!freopen("/dev/null", "w", stdout)) // the loaders' log lines
    abort();
  make_game_folder();
  if (chdir(game_folder.c_str()) != 0)
    abort();
  images_set_directory(GRUBO_CONTENT_DIR);
  char error[RECORDING_ERROR_BYTES];
  if (replay_load_content(error) != 0)
    abort();
  loaded_settings = settings;
}

// The recording through the world, from a fresh one: its match start, then its frames.
void replay(const Recording &r) {
  settings = loaded_settings;
  reset_game_state();
  reset_view_state();
  clear_sound_requests();
  reset_laser_traces();
  ReplayCursor cursor;
  char error[RECORDING_ERROR_BYTES];
  if (replay_start_match(r, cursor, error) != 0) {
    if (strcmp(r.level, "Fuzz") == 0 || error[0] == 0)
      abort(); // the level that is there loads; any other is refused with a reason
    return;
  }
  clear_sound_requests();
  for (int frame = 0; frame < REPLAY_FRAMES && replay_frame(r, cursor); frame++) {
    clear_sound_requests();
    game.frame_counter++;
  }
  if (game.player_count != r.player_count || view.local_slot != r.local_slot)
    abort();
  free_level();
}

// Enforces the reader's promises about a recording it has accepted. A broken rule calls abort,
// because the fuzzer counts a crash as a finding while a plain return passes as success.
void check(const Recording &r) {
  if (r.player_count < 1 || r.player_count > MAX_PLAYERS || r.local_slot < 0 || r.local_slot >= MAX_PLAYERS)
    abort();
  // The check above has already excluded a player count of 0, so the remainder is defined. Seven
  // inputs for two players leave 1 and abort.
  if (r.inputs.size() % static_cast<size_t>(r.player_count) != 0)
    abort();
  for (int i = 0; i < MAX_PLAYERS; i++) {
    if (!r.players[i].seated)
      continue;
    if (i >= r.player_count || memchr(r.players[i].name, 0, NAME_BYTES) == nullptr)
      abort();
  }
  // A quit's exchange may equal the exchange count, so one that follows the last exchange still
  // passes.
  for (const RecordedQuit &q : r.quits)
    if (q.slot < 0 || q.slot >= r.player_count || q.exchange < 0 || q.exchange > recording_exchange_count(r))
      abort();
  if (memchr(r.level, 0, LEVEL_NAME_BYTES) == nullptr || memchr(r.date, 0, RECORDING_TEXT_BYTES) == nullptr ||
      memchr(r.version, 0, RECORDING_TEXT_BYTES) == nullptr)
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  init_once();
  static Recording r, back;
  char error[RECORDING_ERROR_BYTES];
  if (parse_recording(reinterpret_cast<const char *>(data), size, r, error) != 0) {
    if (memchr(error, 0, sizeof error) == nullptr || error[0] == 0)
      abort();
    return 0;
  }
  check(r);
  char *text = nullptr;
  size_t length = 0;
  FILE *f = open_memstream(&text, &length);
  write_recording(f, r);
  fclose(f);
  bool same = parse_recording(text, length, back, error) == 0 && back.player_count == r.player_count &&
              back.local_slot == r.local_slot && back.inputs == r.inputs && strcmp(back.level, r.level) == 0 &&
              back.quits.size() == r.quits.size() && back.has_game == r.has_game && back.game_type == r.game_type &&
              back.teamplay == r.teamplay && strcmp(back.date, r.date) == 0 && strcmp(back.version, r.version) == 0 &&
              back.has_content == r.has_content && back.content == r.content;
  for (int i = 0; same && i < MAX_PLAYERS; i++)
    same = back.players[i].seated == r.players[i].seated &&
           (!r.players[i].seated || (back.players[i].team == r.players[i].team &&
                                     memcmp(back.players[i].weapons, r.players[i].weapons, WEAPON_SLOTS) == 0));
  free(text);
  if (!same)
    abort();
  replay(r);
  return 0;
}
