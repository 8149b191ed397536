// Reading Allegro's key array.
#include "app/local_input.h"

#include "app/chat_editor.h"
#include "content/player_profile.h"
#include "core/keyboard.h"
#include "world/game_state.h"

#include <allegro.h>

namespace {

// F12 as seen at the previous reading: a picture is taken when it goes down, not while it is
// held. (Clearing Allegro's own entry for it instead would write into the keyboard driver's
// state, which the driver alone should change.)
bool screenshot_key_was_held;

// The playback keys as held at the previous reading, by their index in playback_keys.
constexpr int PLAYBACK_KEY_COUNT = 17;
const int playback_keys[PLAYBACK_KEY_COUNT] = {KEY_SPACE, KEY_RIGHT, KEY_LEFT, KEY_HOME, KEY_PGDN, KEY_PGUP,
                                               KEY_1,     KEY_2,     KEY_3,    KEY_4,    KEY_5,    KEY_6,
                                               KEY_7,     KEY_8,     KEY_UP,   KEY_DOWN, KEY_END};
// Seconds a seek goes with Shift and with Ctrl held.
constexpr int SHORT_SEEK_SECONDS = 5;
constexpr int LONG_SEEK_SECONDS = 30;
bool playback_key_was_held[PLAYBACK_KEY_COUNT];

bool key_held(int allegro_index) { return allegro_index > 0 && allegro_index < KEY_MAX && key[allegro_index] != 0; }

bool player_key_held(int player_file_key) { return key_held(allegro_key_index(player_file_key)); }

} // namespace

int gather_local_input() {
  if (chat_active)
    return 0;
  // Bit order: Jump, Fire, Change, Left, Right, Up, Down.
  const int8_t keys[CONTROL_COUNT] = {profile.KeyJump,  profile.KeyFire, profile.KeyChange, profile.KeyLeft,
                                      profile.KeyRight, profile.KeyUp,   profile.KeyDown};
  int byte = 0;
  for (int bit = 0; bit < CONTROL_COUNT; bit++)
    if (player_key_held(keys[bit]))
      byte |= 1 << bit;
  return byte;
}

bool player_gives_up() { return leave_signalled() || key_held(KEY_ESC); }

FrameKeys read_frame_keys() {
  FrameKeys k;
  k.start = key_held(KEY_F1);
  bool f12 = key_held(KEY_F12);
  k.screenshot = f12 && !screenshot_key_was_held;
  screenshot_key_was_held = f12;
  k.scoreboard = key_held(KEY_TAB);
  k.chat = player_key_held(profile.KeyChat);
  return k;
}

PlaybackKeys read_playback_keys() {
  bool down[PLAYBACK_KEY_COUNT];
  for (int i = 0; i < PLAYBACK_KEY_COUNT; i++) {
    bool held = key_held(playback_keys[i]);
    down[i] = held && !playback_key_was_held[i];
    playback_key_was_held[i] = held;
  }
  PlaybackKeys k;
  k.pause = down[0];
  // With Shift or Ctrl held, Right and Left seek instead of changing the speed.
  int seek = key_held(KEY_LCONTROL) || key_held(KEY_RCONTROL)
                 ? LONG_SEEK_SECONDS
                 : (key_held(KEY_LSHIFT) || key_held(KEY_RSHIFT) ? SHORT_SEEK_SECONDS : 0);
  k.faster = down[1] && seek == 0;
  k.slower = down[2] && seek == 0;
  k.seek_seconds = seek * ((down[1] ? 1 : 0) - (down[2] ? 1 : 0));
  k.restart = down[3];
  k.next_player = down[4];
  k.previous_player = down[5];
  k.follow = -1;
  for (int slot = 0; slot < MAX_PLAYERS; slot++)
    if (down[6 + slot])
      k.follow = slot;
  k.kill = (down[15] ? 1 : 0) - (down[14] ? 1 : 0);
  k.to_end = down[16];
  return k;
}

void local_input_reset() {
  screenshot_key_was_held = false;
  for (bool &held : playback_key_was_held)
    held = false;
}
