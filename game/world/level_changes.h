// Which parts of the level and material images the world has changed since the log was last
// cleared: squares of LEVEL_TILE pixels, marked where a hole is cut or ground is painted, so that
// a snapshot of the world copies only what changed since the one before.
//
// The log is written beside the world and never read by it: a world with the log on computes
// exactly what it computes with it off. It is sized once, when it is begun for a level, and
// marking allocates nothing. A mark may be wider than the change (a hole's whole square is
// marked even where its stamp leaves the ground alone); a change is never left unmarked.
#pragma once

#include <cstdint>
#include <vector>

constexpr int LEVEL_TILE = 16; // pixels a side

struct LevelChanges {
  bool on = false;
  int32_t width = 0, height = 0; // the images' size in pixels
  int32_t columns = 0, rows = 0; // tiles across and down; the last ones may be cut short
  std::vector<uint8_t> marked;   // per tile (row by row): 1 once changed
  std::vector<int32_t> changed;  // the marked tiles, in the order they were first marked
};

extern LevelChanges level_changes;

// Begins logging for images of `width` x `height` pixels, with nothing marked.
void level_changes_begin(int width, int height);
// Stops logging and frees the log.
void level_changes_stop();
// Forgets every mark (the log stays on).
void level_changes_clear();

void note_level_change_on(int x, int y, int w, int h);
// The world's call: the rectangle of `w` x `h` pixels at (x, y) may have changed (clipped to the
// images; nothing when the log is off).
inline void note_level_change(int x, int y, int w, int h) {
  if (level_changes.on)
    note_level_change_on(x, y, w, h);
}
