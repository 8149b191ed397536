// The game tick.
#include "world/game_tick.h"

#include "world/controls.h"
#include "world/game_state.h"

void apply_input_table(const uint8_t *inputs) {
  for (int i = 0; i < slots_in_use(); i++)
    for (int bit = 0; bit < CONTROL_COUNT; bit++)
      game.worms[i].controls[bit] = static_cast<int8_t>((inputs[i] >> bit) & 1);
}

void game_tick(const uint8_t *inputs) {
  int count = slots_in_use();
  // Latches describe the previous tick's flags, so every press acts once.
  for (int i = 0; i < count; i++) {
    Worm &w = game.worms[i];
    w.jump_released = w.controls[CTRL_JUMP] == 0;
    w.walk_released = w.controls[CTRL_LEFT] == 0 && w.controls[CTRL_RIGHT] == 0;
    w.rope_keys_released = !(w.controls[CTRL_JUMP] == 1 && w.controls[CTRL_CHANGE] == 1);
  }
  if (game.frame_counter % 2 != 0) {
    if (inputs)
      apply_input_table(inputs);
  } else {
    // Up and Down act for one frame per exchange.
    for (int i = 0; i < count; i++) {
      game.worms[i].controls[CTRL_UP] = 0;
      game.worms[i].controls[CTRL_DOWN] = 0;
    }
  }
  apply_worm_controls();
}
