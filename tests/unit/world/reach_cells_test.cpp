// The cells that say which worms an object might reach: every worm the hit rules can reach from a
// point is among the cell's, wherever the worm stands against the cells' corners and the level's
// edges, and the cells are empty again after the loop.
#include "world_fixture.h"

#include "world/game_state.h"
#include "world/reach_cells.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The hit rules of weapon objects and particles: the box of +-4 x +-5 around the point 4 pixels
// above the object, or the Manhattan distance when DetectDist is set.
bool reaches(const Worm &w, int px, int py, int detect_dist) {
  const int dx = std::abs(w.px - px), dy = std::abs(w.py - (py - 4));
  return detect_dist == 0 ? dx <= 4 && dy <= 5 : dx + dy <= detect_dist;
}

class ReachCells : public WorldTest {};

TEST_F(ReachCells, EveryWormInReachIsAmongTheCellsWorms) {
  struct Spot {
    const char *what;
    int px, py;
  } spots[] = {
      {"inside a cell", 100, 60},
      {"on a cell's corner", 96, 52},
      {"just before a corner", 95, 51},
      {"at the level's corner", 0, 0},
      {"left of the cells", -3, 40},
      {"above the cells", 30, -9},
      {"at the cells' far edge", 4095, 4091},
      {"beyond the cells", 4100, 200},
      {"far outside", -2000000, 2000000},
  };
  const int reaches_of[] = {0, 1, 5, 8, -1};
  for (const Spot &s : spots) {
    SCOPED_TRACE(s.what);
    reset_game_state();
    game.player_count = 3;
    // Slot 0 stands at the spot, slot 1 is dead there, slot 2 is absent there.
    for (int j = 0; j < 3; j++) {
      Worm &w = game.worms[j];
      w.join_state = j == 2 ? JOIN_EMPTY : JOIN_IN_GAME;
      w.health = j == 1 ? 0 : 100;
      w.px = s.px;
      w.py = s.py;
    }
    mark_reach_cells();
    for (int d : reaches_of)
      for (int dy = -14; dy <= 14; dy++)
        for (int dx = -12; dx <= 12; dx++) {
          const int px = s.px + dx, py = s.py + 4 + dy;
          const uint32_t near = worms_maybe_in_reach(px, py, d);
          if (reaches(game.worms[0], px, py, d)) {
            ASSERT_TRUE(near & 1u) << "DetectDist " << d << " at " << dx << "," << dy;
          }
          // Only worms in the game and alive are marked; outside the cells every slot is named.
          const bool in_cells = px >= 0 && py >= 0 && px < 4096 && py < 4096;
          if (in_cells)
            ASSERT_EQ(near & 6u, 0u) << "the dead and the absent at " << dx << "," << dy;
          else
            ASSERT_EQ(near, 7u);
        }
    // A reach beyond the cells' asks every slot in use.
    EXPECT_EQ(worms_maybe_in_reach(s.px, s.py, REACH_CELLS_REACH + 1), 7u);
    clear_reach_cells();
    EXPECT_EQ(worms_maybe_in_reach(100, 64, 0), 0u) << "cleared";
  }
}

// Far from every worm the cells name none, so the worm test is skipped there; two worms in one
// cell are both named.
TEST_F(ReachCells, ACellNamesExactlyTheWormsNearIt) {
  game.player_count = 8;
  const int at[8][2] = {{20, 20}, {22, 21}, {300, 20}, {20, 300}, {600, 400}, {601, 400}, {1000, 10}, {10, 1000}};
  for (int j = 0; j < 8; j++) {
    game.worms[j].join_state = JOIN_IN_GAME;
    game.worms[j].health = 50;
    game.worms[j].px = at[j][0];
    game.worms[j].py = at[j][1];
  }
  mark_reach_cells();
  EXPECT_EQ(worms_maybe_in_reach(21, 25, 0), 0x03u);
  EXPECT_EQ(worms_maybe_in_reach(600, 404, 0), 0x30u);
  EXPECT_EQ(worms_maybe_in_reach(160, 160, 0), 0u);
  EXPECT_EQ(worms_maybe_in_reach(1000, 14, 8), 0x40u);
  clear_reach_cells();
}

} // namespace
