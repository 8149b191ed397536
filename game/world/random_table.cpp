// The shared random cursor.
#include "world/random_table.h"

void random_skip(int64_t draws) {
  if (draws <= 0)
    return;
  // The first draw brings a cursor outside the table back to its start, as random_draw does; from
  // there on every draw is one step round the table.
  int32_t c = next_random_cursor(game.random_cursor);
  c += static_cast<int32_t>((draws - 1) % RANDOM_TABLE_SIZE);
  game.random_cursor = c >= RANDOM_TABLE_SIZE ? c - RANDOM_TABLE_SIZE : c;
}
