// Pieces of the game program that run without a display: mode selection, key numbers, the
// tick's latches, worms readied for a match, the loading fade, screenshots and the reset.
#include "fixtures.h"
#include "world/view_state.h"

#include "app/local_input.h"
#include "app/program_state.h"
#include "app/screenshot.h"
#include "app/startup.h"
#include "content/game_rules.h"
#include "content/images.h"
#include "content/level.h"
#include "content/weapon_defs.h"
#include "core/key_places.h"
#include "core/keyboard.h"
#include "core/session.h"
#include "render/loading_fades.h"
#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/game_tick.h"
#include "world/laser_trace.h"
#include "world/match_start.h"
#include "world/sound_requests.h"

#include <allegro.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The argument is compared as a whole and by case: "-Dedicated" or a trailing blank turns it into
// an address to join. No argument at all means a host that plays, and the word counts only in
// first place.
TEST(ModeSelection, OnlyTheWholeFirstArgumentDedicatedMakesADedicatedServer) {
  struct Row {
    std::vector<std::string> args;
    bool server, dedicated;
    const char *address;
  } rows[] = {
      {{"Grubo!"}, true, false, ""},
      {{"Grubo!", "-dedicated"}, true, true, ""},
      {{"Grubo!", "-dedicated", "ignored"}, true, true, ""},
      {{"Grubo!", "-Dedicated"}, false, false, "-Dedicated"},
      {{"Grubo!", "-dedicated "}, false, false, "-dedicated "},
      {{"Grubo!", "192.168.1.20", "-dedicated"}, false, false, "192.168.1.20"},
  };
  for (const Row &r : rows) {
    // argv holds pointers into the row's own strings, which stay alive for the whole pass of the
    // loop.
    std::vector<char *> argv;
    for (const std::string &a : r.args)
      argv.push_back(const_cast<char *>(a.c_str()));
    select_mode(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(is_server, r.server) << r.args.back();
    EXPECT_EQ(is_dedicated, r.dedicated) << r.args.back();
    EXPECT_STREQ(server_address, r.address);
  }
  // The chosen mode and address are globals, so they are put back for the tests that follow.
  reset_session();
}

// "-watch" without an address is still the watching mode, with an empty address, whereas "-Watch"
// fails the exact comparison and is taken as the address of a game to join.
TEST(ModeSelection, WatchAndReplayTakeTheirArgumentFromTheSecondWord) {
  struct Row {
    std::vector<std::string> args;
    ProgramMode mode;
    const char *address, *file;
  } rows[] = {
      {{"Grubo!", "-watch", "10.0.0.5:2779"}, ProgramMode::WatchingLive, "10.0.0.5:2779", ""},
      {{"Grubo!", "-watch"}, ProgramMode::WatchingLive, "", ""},
      {{"Grubo!", "-Watch", "h"}, ProgramMode::Client, "-Watch", ""},
      {{"Grubo!", "-replay", "a.rec"}, ProgramMode::Watching, "", "a.rec"},
  };
  for (const Row &r : rows) {
    std::vector<char *> argv;
    for (const std::string &a : r.args)
      argv.push_back(const_cast<char *>(a.c_str()));
    select_mode(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(program_mode, r.mode) << r.args[1];
    EXPECT_FALSE(is_server) << r.args[1];
    EXPECT_FALSE(is_dedicated) << r.args[1];
    EXPECT_STREQ(server_address, r.address);
    EXPECT_STREQ(playback_file, r.file);
  }
  reset_session();
}

TEST(ModeSelection, AClientAddressIsCutTo255Characters) {
  std::string long_address(400, 'a');
  char prog[] = "Grubo!";
  char *argv[] = {prog, long_address.data()};
  select_mode(2, argv);
  EXPECT_EQ(std::string(server_address), std::string(255, 'a'));
  reset_session();
}

TEST(KeyNumbers, ModifiersAndLocksMoveToAllegrosNumbersAndTheRestStay) {
  // Player-file numbers 1 to 102 are Allegro's own, and 103 to 114 are moved to its modifier and
  // lock keys. Numbers from 115 up stay as they are, so left Shift is reached both by 103 and by
  // 115. Anything outside 1 to 126 gives -1, which a caller must not use as an index into key[].
  struct Row {
    int file_key, allegro_index;
  } rows[] = {
      {1, KEY_A},
      {26, KEY_Z},
      {59, KEY_ESC},
      {82, KEY_LEFT},
      {85, KEY_DOWN},
      {102, 102},
      {103, KEY_LSHIFT},
      {104, KEY_RSHIFT},
      {105, KEY_LCONTROL},
      {106, KEY_RCONTROL},
      {107, KEY_ALT},
      {108, KEY_ALTGR},
      {109, KEY_LWIN},
      {110, KEY_RWIN},
      {111, KEY_MENU},
      {112, KEY_SCRLOCK},
      {113, KEY_NUMLOCK},
      {114, KEY_CAPSLOCK},
      {115, 115},
      {126, 126},
      {0, -1},
      {-5, -1},
      {127, -1},
      {300, -1},
  };
  for (const Row &r : rows)
    EXPECT_EQ(allegro_key_index(r.file_key), r.allegro_index) << r.file_key;
}

TEST(KeyNumbers, TheKeyMapNamesEveryKeycodeOnceEachPlaceWithItsIndexAndTheRestWithNone) {
  char text[KEY_PLACES_CONFIG_SIZE];
  int length = key_places_config(text, sizeof text);
  // The length leaves out the closing zero, and a cut text fills the buffer to size - 1, as the
  // call with 20 bytes at the end shows. A length below that means nothing was lost.
  ASSERT_LT(length, KEY_PLACES_CONFIG_SIZE - 1) << "the whole section fits";
  std::string map(text, static_cast<size_t>(length));
  // rfind with position 0 can match only at the very start, so this asks whether the text begins
  // with the section's header.
  ASSERT_EQ(map.rfind("[xkeymap]\n", 0), 0u);
  struct Row {
    const char *line; // a key at its place, by keycode
  } rows[] = {
      {"keycode9 = 59\n"},   // Escape
      {"keycode38 = 1\n"},   // A
      {"keycode52 = 26\n"},  // Z, where a German layout types y
      {"keycode51 = 60\n"},  // the key left of Enter, which the window system would make 70
      {"keycode37 = 117\n"}, // left Ctrl: the player file's 105 at Allegro's KEY_LCONTROL
      {"keycode50 = 115\n"}, // left Shift
      // No place: Allegro would make the key left of 1 KEY_TILDE (the # key's 60) under an English
      // layout and another place's index under German or French ones.
      {"keycode49 = 114\n"},
      {"keycode8 = 114\n"},   // the lowest keycode
      {"keycode93 = 114\n"},  // no symbol: Allegro would give it the first index free when pressed
      {"keycode255 = 114\n"}, // the highest
  };
  for (const Row &r : rows)
    EXPECT_NE(map.find(r.line), std::string::npos) << r.line;
  // Indexed by the keycode itself, hence one element more than the highest keycode; the slots
  // below FIRST_X_KEYCODE stay unused.
  std::vector<int> seen(LAST_X_KEYCODE + 1, 0);
  std::istringstream in(map.substr(map.find('\n') + 1));
  std::string line;
  int lines = 0;
  for (; std::getline(in, line); lines++) {
    int keycode = 0, index = 0;
    ASSERT_EQ(sscanf(line.c_str(), "keycode%d = %d", &keycode, &index), 2) << line;
    ASSERT_GE(keycode, FIRST_X_KEYCODE);
    ASSERT_LE(keycode, LAST_X_KEYCODE);
    // The increment yields the count from before this line, so a second line for the same keycode
    // reads 1 and fails.
    EXPECT_EQ(seen[static_cast<size_t>(keycode)]++, 0) << "keycode " << keycode << " twice";
    EXPECT_TRUE(index > 0 && index < KEY_MAX) << line;
  }
  EXPECT_EQ(lines, LAST_X_KEYCODE - FIRST_X_KEYCODE + 1) << "one line per keycode";
  EXPECT_EQ(UNPLACED_KEY_INDEX, KEY_UNKNOWN8);
  // Keys without a place all share one index, so no number of the player file may lead to it. Even
  // 114, the same value, is safe from this because it is moved to KEY_CAPSLOCK.
  for (int number = 1; number < KEY_MAX; number++)
    EXPECT_NE(allegro_key_index(number), UNPLACED_KEY_INDEX) << "player-file number " << number << " reads no key";
  EXPECT_EQ(key_places_config(text, 20), 19) << "cut to the room there is";
  EXPECT_EQ(text[19], 0);
}

class ProgramState : public ScratchDir {};

TEST_F(ProgramState, EvenFramesLatchThePreviousFlagsAndDropUpAndDown) {
  // An even frame is needed for the latches to be set. Worm a holds every control, so none of its
  // keys count as released; worm b holds only Right, which blocks the walk latch and leaves the
  // jump and rope latches at 1.
  game.frame_counter = 2;
  game.player_count = 2;
  Worm &a = game.worms[0];
  Worm &b = game.worms[1];
  for (int c = 0; c < CONTROL_COUNT; c++)
    a.controls[c] = 1;
  b.controls[CTRL_RIGHT] = 1;
  game_tick(nullptr);
  EXPECT_EQ(a.jump_released, 0);
  EXPECT_EQ(a.walk_released, 0);
  EXPECT_EQ(a.rope_keys_released, 0);
  EXPECT_EQ(b.jump_released, 1);
  EXPECT_EQ(b.walk_released, 0);
  EXPECT_EQ(b.rope_keys_released, 1);
  // Up and Down are cleared after a tick without new input, while the other controls keep their
  // flags.
  EXPECT_EQ(a.controls[CTRL_UP], 0);
  EXPECT_EQ(a.controls[CTRL_DOWN], 0);
  for (int c : {CTRL_JUMP, CTRL_FIRE, CTRL_CHANGE, CTRL_LEFT, CTRL_RIGHT})
    EXPECT_EQ(a.controls[c], 1) << c;
}

TEST_F(ProgramState, WormsAreSpawnedWithTenLivesAndEachWeaponsAmmo) {
  weapon_count = 2;
  weapon_defs[0].Ammo = 7;
  weapon_defs[1].Ammo = 3;
  level.start_points[0] = StartPoint{12, 4};
  level.start_points[1] = StartPoint{30, 6};
  level.start_point_count = 2;
  view.auto_screenshot_at = 55;
  game.player_count = 3;
  game.worms[0].join_state = JOIN_IN_GAME;
  // With two weapons the valid numbers are 0 and 1. The slots holding 2 and -1 must get 0 ammo
  // instead of reading beside the table, which gives 7, 3, 3, 0, 0.
  const int8_t choices[WEAPON_SLOTS] = {0, 1, 1, 2, -1}; // 2 and -1 lie outside the table
  for (int s = 0; s < WEAPON_SLOTS; s++)
    game.worms[0].weapons[s] = choices[s];
  game.worms[0].kills = 4;
  game.worms[2].join_state = JOIN_JOINING;
  game.worms[3].join_state = JOIN_IN_GAME; // beyond player_count
  prepare_worms_for_match();
  EXPECT_EQ(game.worms[0].lives, 10);
  const int expected[WEAPON_SLOTS] = {7, 3, 3, 0, 0};
  for (int s = 0; s < WEAPON_SLOTS; s++)
    EXPECT_EQ(game.worms[0].ammo[s], expected[s]) << s;
  EXPECT_EQ(game.worms[0].health, rules.MaxHealth);
  EXPECT_EQ(game.worms[0].x, 12000);
  EXPECT_EQ(game.worms[0].y, 4000);
  EXPECT_EQ(game.worms[0].kills, 4) << "scores run on across matches";
  EXPECT_EQ(game.worms[1].lives, 0) << "empty slot";
  EXPECT_EQ(game.worms[1].health, 0);
  EXPECT_EQ(game.worms[2].lives, 10);
  EXPECT_EQ(game.worms[2].health, rules.MaxHealth);
  // Start points are dealt to occupied slots only: the empty slot 1 uses none, so worm 2 gets the
  // second point, and its column 30 becomes 30000 thousandths. After two points the counter wraps
  // to 0.
  EXPECT_EQ(game.worms[2].x, 30000) << "the next start point";
  EXPECT_EQ(game.worms[3].lives, 0);
  EXPECT_EQ(game.worms[3].health, 0);
  EXPECT_EQ(game.next_start_point, 0);
  // -1 matches no frame, so a screenshot planned in the last match cannot go off in this one.
  EXPECT_EQ(view.auto_screenshot_at, -1);
}

TEST_F(ProgramState, TheLoadingFadeLaysBlackOverThePictureAtItsAlpha) {
  back_buffer = create_bitmap(FRAME_W, FRAME_H);
  loading_image = create_bitmap(FRAME_W, FRAME_H);
  clear_to_color(loading_image, 0xC86432);
  struct Row {
    int alpha;
    int expected;
  } rows[] = {{0, 0xC86432}, {255, 0x000000}};
  // The two opposite corners show that the fade covers the whole frame. Each call starts again
  // from loading_image: the half-way picture below follows a fully black one and would stay black
  // if the fade were laid over the old frame.
  for (const Row &r : rows) {
    draw_loading_fade(r.alpha);
    EXPECT_EQ(getpixel(back_buffer, 0, 0), r.expected) << r.alpha;
    EXPECT_EQ(getpixel(back_buffer, FRAME_W - 1, FRAME_H - 1), r.expected) << r.alpha;
  }
  // Half way: every channel about half of the picture's.
  draw_loading_fade(128);
  int half = getpixel(back_buffer, 100, 100);
  // One step of tolerance allows for rounding in the blend.
  EXPECT_NEAR(getr32(half), 0xC8 / 2, 1);
  EXPECT_NEAR(getg32(half), 0x64 / 2, 1);
  EXPECT_NEAR(getb32(half), 0x32 / 2, 1);
  release_display_resources();
}

TEST_F(ProgramState, AScreenshotIsTheFrameSavedUnderItsFrameNumber) {
  back_buffer = create_bitmap(FRAME_W, FRAME_H);
  clear_to_color(back_buffer, 0x123456);
  // One pixel off the centre in another colour shows that the saved picture is neither flipped nor
  // shifted.
  putpixel(back_buffer, 5, 7, 0xFF0000);
  EXPECT_EQ(save_screenshot(41), 0);
  BITMAP *saved = load_bitmap("screen-41.bmp", nullptr);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->w, FRAME_W);
  EXPECT_EQ(saved->h, FRAME_H);
  EXPECT_EQ(getpixel(saved, 5, 7), 0xFF0000);
  EXPECT_EQ(getpixel(saved, 0, 0), 0x123456);
  destroy_bitmap(saved);
  EXPECT_NE(log_text().find("Screenshot taken..."), std::string::npos);
  // A second picture of the same frame overwrites the first.
  clear_to_color(back_buffer, 0x000000);
  // The name depends on the frame number alone, so saving frame 41 again must replace the file;
  // the marked pixel now reads black.
  EXPECT_EQ(save_screenshot(41), 0);
  saved = load_bitmap("screen-41.bmp", nullptr);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(getpixel(saved, 5, 7), 0);
  destroy_bitmap(saved);
  release_display_resources();
}

TEST_F(ProgramState, F12TakesOnePicturePerPressHoweverLongItIsHeld) {
  back_buffer = create_bitmap(FRAME_W, FRAME_H);
  clear_bitmap(back_buffer);
  // Frames 10 to 12 with F12 held, 13 released, 14 and 15 held again.
  const bool held[] = {true, true, true, false, true, true};
  // The picture belongs to the moment the key goes down. Frames 11, 12 and 15 continue a press and
  // save nothing, while the release on frame 13 makes 14 a new press, so only 10 and 14 leave a
  // file.
  for (int i = 0; i < 6; i++) {
    game.frame_counter = 10 + i;
    key[KEY_F12] = held[i];
    screenshot_step(read_frame_keys().screenshot);
  }
  // key[] is Allegro's global table, so the key is let go for the tests that follow.
  key[KEY_F12] = 0;
  for (int frame = 10; frame <= 15; frame++)
    EXPECT_EQ(std::filesystem::exists("screen-" + std::to_string(frame) + ".bmp"), frame == 10 || frame == 14) << frame;
  release_display_resources();
}

TEST_F(ProgramState, TheResetAlsoForgetsTheWorldsSoundRequestsAndLaserTraces) {
  world_sound(3);
  laser_traces[2].color = 0xFF0000;
  laser_traces[2].dot_count = 1;
  laser_traces[2].dots[0] = LaserDot{5, 6};
  reset_program_state();
  EXPECT_EQ(sound_request_count(), 0);
  // Every trace is looked at, not just number 2, and its colour and first dot must be zero as well
  // as its count.
  for (const LaserTrace &t : laser_traces) {
    EXPECT_EQ(t.dot_count, 0);
    EXPECT_EQ(t.color, 0);
    EXPECT_EQ(t.dots[0].x, 0);
  }
}

TEST_F(ProgramState, TheAutomaticScreenshotIsTakenOnlyOnItsFrame) {
  back_buffer = create_bitmap(FRAME_W, FRAME_H);
  clear_bitmap(back_buffer);
  view.auto_screenshot_at = 30;
  game.frame_counter = 30;
  // The frame already matches here, so the rule alone holds the picture back. The planned frame is
  // kept, as the loop below still gets its picture on 30 once the rule is on.
  screenshot_step(false); // automatic screenshots switched off by the rules
  EXPECT_FALSE(std::filesystem::exists("screen-30.bmp"));
  rules.AutoScreenshot = 1;
  // The frames on either side show that the number must match exactly: a picture is neither taken
  // early nor repeated on the next frame.
  for (int frame : {29, 30, 31}) {
    game.frame_counter = frame;
    screenshot_step(false);
  }
  EXPECT_FALSE(std::filesystem::exists("screen-29.bmp"));
  EXPECT_TRUE(std::filesystem::exists("screen-30.bmp"));
  EXPECT_FALSE(std::filesystem::exists("screen-31.bmp"));
  release_display_resources();
}

} // namespace
