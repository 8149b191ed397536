// Which worms an object might reach, by 8x8-pixel cells of the level, so that the weapon objects
// and particles far from every worm skip the worm test in one look-up.
//
// The cells are marked when an object loop starts, for every worm then in the game and alive, and
// cleared when it ends. They hold for the whole loop: hits change a worm's health, velocity and
// score, never its position, and no worm comes to life there. A worm killed during the loop stays
// marked; the worm test itself still skips it.
#pragma once

#include <cstdint>

// Objects whose reach (`DetectDist`, or the +-4 x +-5 box for 0) is at most this many pixels each
// way are looked up in the cells; a longer reach tests every worm.
constexpr int REACH_CELLS_REACH = 8;

// Marks the cells for the worms as they stand; every call is followed by clear_reach_cells.
void mark_reach_cells();
void clear_reach_cells();

// A bit per worm slot (bit j for slot j, below slots_in_use()) for every worm an object at pixel
// (px, py) with `detect_dist` might reach; a worm left out cannot be hit from there. Outside the
// cells, and for a long reach, every slot in use.
uint32_t worms_maybe_in_reach(int32_t px, int32_t py, int32_t detect_dist);
