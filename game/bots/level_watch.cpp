// Finding the level's changes since the last look and handing them to the map.
#include "bots/level_watch.h"

#include "bots/nav_graph.h"
#include "content/game_rules.h"
#include "content/images.h"
#include "content/special_defs.h"
#include "world/firing.h"
#include "world/game_state.h"
#include "world/trig_tables.h"

namespace {

// Tiles counted again at every look: the whole level of the largest shipped size every few
// seconds, at a cost of some thousand pixels a look.
constexpr int TILES_A_LOOK = 6;
// A dig moves the worm on while it goes: its hole is looked for this much around where it is.
constexpr int DIG_SLACK = 4;

struct Watch {
  bool looked;
  int32_t last_frame;
  int32_t dig_ready_at[MAX_PLAYERS];
  int next_tile;
};
Watch watch;

// The tiles of a rectangle counted again; the map hears of it only if a count changed.
void changed_if_counts_differ(int x0, int y0, int x1, int y1) {
  int tx0 = x0 < 0 ? 0 : x0 / NAV_TILE, ty0 = y0 < 0 ? 0 : y0 / NAV_TILE;
  int tx1 = x1 / NAV_TILE, ty1 = y1 / NAV_TILE;
  if (tx1 >= nav.tile_columns)
    tx1 = nav.tile_columns - 1;
  if (ty1 >= nav.tile_rows)
    ty1 = nav.tile_rows - 1;
  for (int ty = ty0; ty <= ty1; ty++)
    for (int tx = tx0; tx <= tx1; tx++) {
      int t = ty * nav.tile_columns + tx;
      if (nav_tile_count_now(t) != nav_tile_counted(t)) {
        nav_level_changed(x0, y0, x1, y1);
        return;
      }
    }
}

void hole_at(int cx, int cy) {
  changed_if_counts_differ(cx - HOLE_SIZE / 2, cy - HOLE_SIZE / 2, cx + HOLE_SIZE / 2 - 1, cy + HOLE_SIZE / 2 - 1);
}

} // namespace

void level_watch_reset() { watch = Watch{}; }

void level_watch() {
  if (!nav_ready())
    return;
  if (!watch.looked) {
    // The first look: what is there now is what the map was built from.
    watch.looked = true;
    watch.last_frame = game.frame_counter;
    for (int i = 0; i < MAX_PLAYERS; i++)
      watch.dig_ready_at[i] = game.worms[i].dig_ready_at;
    return;
  }
  // Explosions born since the last look (born_at counts frames; the pool's reuse of its last
  // slot gives that slot a new birth frame too).
  for (const SpecialObject &s : game.special_objects) {
    if (!s.alive || s.born_at < watch.last_frame)
      continue;
    const SpecialDef *d = special_def(s.def);
    if (d && d->Hole >= 0)
      hole_at(s.px, s.py);
  }
  // Worms that dug: the hole lies DigDist along the aim from the worm's muzzle point.
  for (int i = 0; i < slots_in_use(); i++) {
    const Worm &w = game.worms[i];
    if (w.dig_ready_at != watch.dig_ready_at[i] && w.join_state != JOIN_EMPTY) {
      int aim = aim_index(w.aim);
      int reach = rules.DigDist < 0 ? 0 : (rules.DigDist > 64 ? 64 : rules.DigDist);
      int dx = reach * SineTable[aim] / 1000, dy = reach * CosineTable[aim] / 1000;
      int cx = w.px + (w.facing == 0 ? dx : -dx), cy = w.py + WORM_MUZZLE_DROP + dy;
      changed_if_counts_differ(cx - HOLE_SIZE / 2 - DIG_SLACK, cy - HOLE_SIZE / 2 - DIG_SLACK,
                               cx + HOLE_SIZE / 2 + DIG_SLACK, cy + HOLE_SIZE / 2 + DIG_SLACK);
    }
    watch.dig_ready_at[i] = w.dig_ready_at;
  }
  // The net: a few tiles in turn.
  int tiles = nav.tile_columns * nav.tile_rows;
  for (int n = 0; n < TILES_A_LOOK && tiles > 0; n++) {
    int t = watch.next_tile;
    watch.next_tile = (watch.next_tile + 1) % tiles;
    if (nav_tile_count_now(t) != nav_tile_counted(t)) {
      int x = (t % nav.tile_columns) * NAV_TILE, y = (t / nav.tile_columns) * NAV_TILE;
      nav_level_changed(x, y, x + NAV_TILE - 1, y + NAV_TILE - 1);
    }
  }
  watch.last_frame = game.frame_counter;
}
