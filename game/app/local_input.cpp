// Reading the local player's control keys into the input byte.
#include "app/local_input.h"

#include "app/chat_editor.h"
#include "content/player_profile.h"
#include "core/keyboard.h"
#include "world/game_state.h"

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

bool player_gives_up() { return escape_held(); }
