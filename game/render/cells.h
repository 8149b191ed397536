// Drawing pieces shared by the world and HUD drawing: sprite cells cut from image sheets without
// any allocation, translucent pixels and lines, and the two targets every world object goes to.
#pragma once

#include <cstdint>

struct BITMAP;

// A bitmap and the level pixel that lands at its (0, 0).
struct DrawTarget {
  BITMAP *bitmap;
  int32_t origin_x, origin_y;
};

// The view (at the local worm's camera) then the zoom window (at its zoom corner). Result the
// number of targets filled: 2, or 0 when the buffers do not exist.
int world_targets(DrawTarget out[2]);

// Whether the w x h cell at (sx, sy) lies wholly inside `sheet`; a cell outside draws nothing.
bool cell_in_sheet(const BITMAP *sheet, int sx, int sy, int w, int h);
// Draws the w x h cell at (sx, sy) of `sheet` masked at (x, y) of `target`, mirrored left to
// right when asked; clipped by the target. Nothing when the cell is not wholly in the sheet.
void draw_cell(BITMAP *target, BITMAP *sheet, int sx, int sy, int w, int h, int x, int y, bool mirrored);
// The whole of `sprite` masked at (x, y), mirrored when asked.
void draw_whole(BITMAP *target, BITMAP *sprite, int x, int y, bool mirrored);
// Frame `n` of a sheet of `size` x `size` cells side by side in its top row.
void draw_frame_cell(BITMAP *target, BITMAP *sheet, int n, int size, int x, int y, bool mirrored);

// A sprite frame number first + offset, computed in 8 bits: the sum's low byte read as a signed
// number, so only frames 0 to 127 can show.
int frame_number(int first, int offset);
// The frame of an animation: first + (count / delay) mod frames, as frame_number. A delay or a
// frame count of 0 shows the first frame.
int animation_frame(int first, int count, int delay, int frames);

// One pixel of `colour` mixed over the target at `alpha` (0 to 255) with the trans blender.
void plot_translucent(BITMAP *target, int x, int y, int32_t colour, int alpha);
// A line from (x1, y1) to (x2, y2) mixed over the target at `alpha`.
void line_translucent(BITMAP *target, int x1, int y1, int x2, int y2, int32_t colour, int alpha);

// The length 0 to `full` of a bar showing value / divisor; an empty bar when the divisor is 0
// or below, and never beyond its ends whatever the value.
int bar_length(int64_t full, int64_t value, int64_t divisor);
