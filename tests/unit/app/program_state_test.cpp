// The process-wide reset: every group a test can leave behind, dirtied as a test would, is back
// to its program-start state after reset_program_state.
#include "app/program_state.h"

#include "app/chat_editor.h"
#include "app/local_input.h"
#include "app/playback.h"
#include "battle_script.h"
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
#include "fixtures.h"
#include "net/match_flags.h"
#include "net/sockets.h"
#include "record/recorder.h"
#include "record/replay.h"
#include "render/log_strip.h"
#include "render/text.h"
#include "screen/buffers.h"
#include "screen/present.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/sound_requests.h"
#include "world/view_state.h"

#include <allegro.h>
#include <sys/time.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

int open_descriptors() {
  int n = 0;
  for (const auto &entry : fs::directory_iterator("/proc/self/fd")) {
    (void)entry;
    n++;
  }
  return n;
}

bool signal_is_default(int number) {
  struct sigaction now = {};
  sigaction(number, nullptr, &now);
  return now.sa_handler == SIG_DFL;
}

class ProgramReset : public ScratchDir {
protected:
  // Begins watching `r` on the shipped content, read where the repository keeps it, with a
  // digest log in the test's folder.
  void begin_watching(const Recording &r) {
    fs::current_path(GRUBO_SOURCE_DIR "/content");
    setenv("GRUBO_DIGEST_LOG", path("watched.digests").c_str(), 1);
    char error[RECORDING_ERROR_BYTES];
    EXPECT_EQ(replay_load_content(error), 0) << error;
    EXPECT_EQ(playback_begin(r, error), 0) << error;
    unsetenv("GRUBO_DIGEST_LOG");
    fs::current_path(dir_);
  }
};

TEST_F(ProgramReset, EveryGroupADirtyingTestLeavesIsCleanAfterTheReset) {
  static Recording watched_recording; // playback keeps a pointer to it
  int descriptors = 0;
  struct Row {
    const char *group;
    std::function<void()> dirty;
    std::function<bool()> clean;
  };
  const Row rows[] = {
      {"configuration files",
       [&] {
         write_file("Grubo!.cfg", "[grubo!]\nLimitFps = 7\n");
         config_set_main("Grubo!.cfg");
       },
       [] { return config_int("grubo!", "LimitFps", 40) == 40; }},
      {"session",
       [] {
         is_server = true;
         is_dedicated = true;
         snprintf(level_name, LEVEL_NAME_BYTES, "Pit");
       },
       [] { return !is_server && !is_dedicated && strcmp(level_name, "Default") == 0; }},
      {"frame timer", [] { ASSERT_EQ(frame_timer_start(40, true), 0); },
       [] {
         itimerval now = {};
         getitimer(ITIMER_REAL, &now);
         return now.it_value.tv_sec == 0 && now.it_value.tv_usec == 0 && now.it_interval.tv_usec == 0 && tick_flag == 0;
       }},
      {"a dedicated server's Escape",
       [] {
         dedicated_keyboard_start();
         raise(SIGTERM);
         ASSERT_TRUE(leave_signalled());
       },
       [] { return !leave_signalled() && signal_is_default(SIGTERM) && signal_is_default(SIGINT); }},
      {"keys seen at the last reading",
       [] {
         key[KEY_F12] = 1;
         read_frame_keys();
         key[KEY_F12] = 0;
       },
       [] {
         key[KEY_F12] = 1;
         bool asked = read_frame_keys().screenshot; // still held, but a fresh program sees it go down
         key[KEY_F12] = 0;
         return asked;
       }},
      {"settings", [] { settings.LimitFps = 7; }, [] { return settings.LimitFps == 40; }},
      {"rules", [] { rules.TalkSound = 5; }, [] { return rules.TalkSound == 0; }},
      {"profile", [] { snprintf(profile.PlayerName, sizeof profile.PlayerName, "Zed"); },
       [] { return strcmp(profile.PlayerName, "Player") == 0; }},
      {"definitions",
       [&] {
         write_file("Grubo!.cfg", "[Weapons]\nWeaponCount = 2\nObjectCount = 1\nSpecialCount = 1\n");
         config_set_main("Grubo!.cfg");
         load_weapon_defs();
         load_object_defs();
         load_special_defs();
         ASSERT_EQ(weapon_count, 2);
       },
       [] { return weapon_count == 0 && object_count == 0 && special_count == 0 && weapon_def(0) == nullptr; }},
      {"world",
       [] {
         game.frame_counter = 99;
         game.worms[3].join_state = JOIN_IN_GAME;
       },
       [] { return game.frame_counter == 0 && game.worms[3].join_state == JOIN_EMPTY; }},
      {"view",
       [] {
         view.local_slot = 3;
         view.flash_until = 50;
       },
       [] { return view.local_slot == 0 && view.flash_until == 0; }},
      {"sound requests", [] { world_sound(1); }, [] { return sound_request_count() == 0; }},
      {"laser traces", [] { laser_traces[2].dot_count = 5; }, [] { return laser_traces[2].dot_count == 0; }},
      {"images",
       [] {
         worm_image = create_bitmap(4, 4);
         images_set_directory("/elsewhere");
       },
       [] {
         char path[64];
         return worm_image == nullptr && image_path("data/worm.bmp", path, sizeof path) == 0 &&
                strcmp(path, "data/worm.bmp") == 0;
       }},
      {"level",
       [] {
         level.Width = 40;
         level.image = create_bitmap(40, 30);
       },
       [] { return level.Width == 0 && level.image == nullptr; }},
      {"drawing buffers",
       [] {
         ASSERT_EQ(create_screen_buffers(), 0);
         present_scale = 3;
       },
       [] { return back_buffer == nullptr && view_buffer == nullptr && log_buffer == nullptr && present_scale == 1; }},
      {"sound bank",
       [&] {
         write_wav("sound/a.wav");
         write_file("Grubo!.cfg", "[Weapons]\nSoundCount = 1\n[Sound.0]\nFile = a.wav\n");
         config_set_main("Grubo!.cfg");
         ASSERT_EQ(load_sound_bank(), 0);
         play_sound(0);
         ASSERT_EQ(sound_history_count(), 1);
       },
       [] { return sound_bank_size() == 0 && sound_history_count() == 0; }},
      {"message log", [] { log_print("left over"); }, [] { return log_history_count() == 0; }},
      {"network",
       [] {
         SlotTable[2] = 5;
         game_started = 1;
         inputs_complete = 1;
       },
       [] { return SlotTable[2] == SLOT_NONE && game_started == 0 && inputs_complete == 0; }},
      {"chat prompt",
       [] {
         chat_active = 1;
         chat_type_char('a');
       },
       [] { return chat_active == 0 && chat_length == 0 && chat_line[0] == 0; }},
      {"log strip", [] { log_strip_keep_bottom_line(true); },
       [] {
         // A line logged now goes to the strip's bottom row, not above a kept one.
         if (create_screen_buffers() != 0)
           return false;
         font_image = create_bitmap(512, GLYPH_HEIGHT);
         clear_to_color(font_image, 0xFFFFFF);
         log_strip_append("X");
         bool at_bottom = getpixel(log_buffer, 0, LOG_STRIP_H - 1) != 0;
         return at_bottom;
       }},
      {"computer players", [] { bot_seat(2, BOT_SKILL_HARD, 1); }, [] { return !bot_in_slot(2); }},
      {"recorder",
       [&] {
         descriptors = open_descriptors();
         setenv("GRUBO_DIGEST_LOG", path("match.digests").c_str(), 1);
         is_server = true;
         recorder_start_match();
         unsetenv("GRUBO_DIGEST_LOG");
         ASSERT_GT(open_descriptors(), descriptors);
       },
       [&] {
         uintmax_t written = fs::file_size(path("match.digests"));
         recorder_before_frame(input_table);
         recorder_after_frame(); // a closed recorder writes nothing more
         return open_descriptors() == descriptors && fs::file_size(path("match.digests")) == written;
       }},
      {"playback",
       [&] {
         watched_recording = battle_recording("Default", 2, 4, 1);
         descriptors = open_descriptors();
         begin_watching(watched_recording);
         ASSERT_GT(open_descriptors(), descriptors);
       },
       [&] {
         if (open_descriptors() != descriptors)
           return false;
         Playback p;
         const PlaybackKeys none = {false, false, false, false, false, false, -1};
         char error[RECORDING_ERROR_BYTES];
         return playback_tick(p, none, false, error) == 1 && strcmp(error, "no recording is watched") == 0;
       }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.group);
    r.dirty();
    if (HasFatalFailure())
      return;
    reset_program_state();
    EXPECT_TRUE(r.clean());
    reset_program_state();
  }
}

} // namespace
