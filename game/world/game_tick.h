// The game tick: control latches, the input table on odd frames, then each worm's controls.
#pragma once

#include <cstdint>

// One frame's tick. `inputs` holds one input byte per slot 0 to player_count - 1 (bit 0 Jump,
// then Fire, Change, Left, Right, Up, Down; bit 7 ignored): on an odd frame it is the table the
// exchange just completed and becomes the worms' control flags; on an even frame it is not read
// (may be null) and Up and Down are cleared instead.
void game_tick(const uint8_t *inputs);

// Sets the seven control flags of worms 0 to player_count - 1 from their input bytes.
void apply_input_table(const uint8_t *inputs);
