// The cells of the level from which an object might reach a worm.
#include "world/reach_cells.h"

#include "world/game_state.h"

#include <algorithm>

uint8_t reach_cells[REACH_CELLS_DOWN][REACH_CELLS_ACROSS];

namespace {

constexpr int CELL_SHIFT = REACH_CELL_SHIFT;
constexpr int CELLS_ACROSS = REACH_CELLS_ACROSS;
constexpr int CELLS_DOWN = REACH_CELLS_DOWN;

// The cells each worm marked, to clear them again.
struct CellRect {
  int x0, x1, y0, y1; // inclusive
};
CellRect marked[MAX_PLAYERS];
int marked_count;

// The first and last cell of a span of pixels, within the cells; false when it misses them all.
bool cell_span(int64_t from, int64_t to, int cells_in_all, int &first, int &last) {
  const int64_t limit = static_cast<int64_t>(cells_in_all) << CELL_SHIFT;
  if (to < 0 || from >= limit)
    return false;
  first = static_cast<int>(std::max<int64_t>(from, 0) >> CELL_SHIFT);
  last = static_cast<int>(std::min<int64_t>(to, limit - 1) >> CELL_SHIFT);
  return true;
}

void fill(const CellRect &r, uint8_t bit, bool set) {
  for (int y = r.y0; y <= r.y1; y++)
    for (int x = r.x0; x <= r.x1; x++)
      reach_cells[y][x] = set ? static_cast<uint8_t>(reach_cells[y][x] | bit) : 0;
}

} // namespace

void mark_reach_cells() {
  clear_reach_cells();
  const int players = slots_in_use();
  for (int j = 0; j < players; j++) {
    const Worm &w = game.worms[j];
    if (w.join_state == JOIN_EMPTY || w.health <= 0)
      continue;
    // An object at (px, py) reaches the worm through dx = worm px - px and dy = worm py - (py - 4),
    // each at most the reach.
    CellRect r{};
    const int64_t x = w.px, y = static_cast<int64_t>(w.py) + 4;
    if (!cell_span(x - REACH_CELLS_REACH, x + REACH_CELLS_REACH, CELLS_ACROSS, r.x0, r.x1) ||
        !cell_span(y - REACH_CELLS_REACH, y + REACH_CELLS_REACH, CELLS_DOWN, r.y0, r.y1))
      continue;
    fill(r, static_cast<uint8_t>(1u << j), true);
    marked[marked_count++] = r;
  }
}

void clear_reach_cells() {
  for (int i = 0; i < marked_count; i++)
    fill(marked[i], 0, false);
  marked_count = 0;
}
