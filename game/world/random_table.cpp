// The shared random cursor.
#include "world/random_table.h"

#include "world/game_state.h"

// Steps the cursor before reading, so a cursor of 0 yields entry 1; past the end it wraps to entry
// 0.
int32_t random_draw() {
  int32_t c = game.random_cursor + 1;
  if (c > RANDOM_TABLE_SIZE - 1 || c < 0)
    c = 0;
  game.random_cursor = c;
  return RandomTable[static_cast<std::size_t>(c)];
}
