// The log of the level's changed tiles.
#include "world/level_changes.h"

#include <cstddef>

LevelChanges level_changes;

void level_changes_begin(int width, int height) {
  level_changes_stop();
  if (width <= 0 || height <= 0)
    return;
  LevelChanges &c = level_changes;
  c.width = width;
  c.height = height;
  c.columns = (width + LEVEL_TILE - 1) / LEVEL_TILE;
  c.rows = (height + LEVEL_TILE - 1) / LEVEL_TILE;
  size_t tiles = static_cast<size_t>(c.columns) * static_cast<size_t>(c.rows);
  c.marked.assign(tiles, 0);
  // Room for every tile at once: marking never has to grow it.
  c.changed.reserve(tiles);
  c.on = true;
}

void level_changes_stop() { level_changes = LevelChanges{}; }

void level_changes_clear() {
  for (int32_t t : level_changes.changed)
    level_changes.marked[static_cast<size_t>(t)] = 0;
  level_changes.changed.clear();
}

void note_level_change_on(int x, int y, int w, int h) {
  LevelChanges &c = level_changes;
  // In 64 bits: a rectangle near the edge of the int range must not wrap round into the level.
  int64_t x0 = x, y0 = y, x1 = static_cast<int64_t>(x) + w, y1 = static_cast<int64_t>(y) + h;
  if (x0 < 0)
    x0 = 0;
  if (y0 < 0)
    y0 = 0;
  if (x1 > c.width)
    x1 = c.width;
  if (y1 > c.height)
    y1 = c.height;
  if (x0 >= x1 || y0 >= y1)
    return;
  int tx0 = static_cast<int>(x0 / LEVEL_TILE), tx1 = static_cast<int>((x1 - 1) / LEVEL_TILE);
  int ty0 = static_cast<int>(y0 / LEVEL_TILE), ty1 = static_cast<int>((y1 - 1) / LEVEL_TILE);
  for (int ty = ty0; ty <= ty1; ty++)
    for (int tx = tx0; tx <= tx1; tx++) {
      int32_t t = ty * c.columns + tx;
      uint8_t &m = c.marked[static_cast<size_t>(t)];
      if (!m) {
        m = 1;
        c.changed.push_back(t);
      }
    }
}
