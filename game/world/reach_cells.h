// Which worms an object might reach, by 8x8-pixel cells of the level, so that the weapon objects
// and particles far from every worm skip the worm test in one look-up.
//
// The cells are marked when an object loop starts, for every worm then in the game and alive, and
// cleared when it ends. They hold for the whole loop: hits change a worm's health, velocity and
// score, never its position, and no worm comes to life there. A worm killed during the loop stays
// marked; the worm test itself still skips it.
#pragma once

#include "world/game_state.h"

#include <cstdint>

// Objects whose reach (`DetectDist`, or the +-4 x +-5 box for 0) is at most this many pixels each
// way are looked up in the cells; a longer reach tests every worm.
constexpr int REACH_CELLS_REACH = 8;

// Marks the cells for the worms as they stand; every call is followed by clear_reach_cells.
void mark_reach_cells();
void clear_reach_cells();

// The cells cover 4096 x 4096 pixels from (0, 0) in cells of 8 x 8, more than any level needs; an
// object beyond them tests every worm. A bit per worm slot in each.
constexpr int REACH_CELL_SHIFT = 3;
constexpr int REACH_CELLS_ACROSS = 512;
constexpr int REACH_CELLS_DOWN = 512;
extern uint8_t reach_cells[REACH_CELLS_DOWN][REACH_CELLS_ACROSS];

// A bit per worm slot (bit j for slot j, below slots_in_use()) for every worm an object at pixel
// (px, py) with `detect_dist` might reach; a worm left out cannot be hit from there. Outside the
// cells, and for a long reach, every slot in use. Inline: every physics step of every object asks.
inline uint32_t worms_maybe_in_reach(int32_t px, int32_t py, int32_t detect_dist) {
  if (detect_dist <= REACH_CELLS_REACH && px >= 0 && py >= 0 && px < (REACH_CELLS_ACROSS << REACH_CELL_SHIFT) &&
      py < (REACH_CELLS_DOWN << REACH_CELL_SHIFT))
    return reach_cells[py >> REACH_CELL_SHIFT][px >> REACH_CELL_SHIFT];
  return (1u << slots_in_use()) - 1;
}
