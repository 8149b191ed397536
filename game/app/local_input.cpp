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

void local_input_reset() { screenshot_key_was_held = false; }
