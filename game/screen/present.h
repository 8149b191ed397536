// Bringing the composed 320x200 frame to the screen: 1:1, pixel-doubled, or through a scaler.
#pragma once

struct BITMAP;

// In the 640x480 modes the 640x400 picture starts at this screen row (times `present_scale`); the
// bands around it stay black.
constexpr int PRESENT_TOP = 40;
// The scaled modes show 399 of the 400 scaled rows.
constexpr int SCALED_ROWS_SHOWN = 399;

// The whole-pixel enlargement of the presented picture, 1 to MAX_WINDOW_SCALE: every pixel of the
// 1x picture (and the bands around it) becomes a block of this many pixels square. Fixed when the
// display opens; 1 until then.
extern int present_scale;

// The window's size at `scale` for a `Stretch` (320x200 or 640x480 at 1x).
void window_size(int stretch, int scale, int &w, int &h);
// The enlargement to use: `configured` 1 to MAX_WINDOW_SCALE as it is; 0 the largest whole multiple
// whose window fits a desktop of `desktop_w` x `desktop_h` with room for the window frame and a
// panel (in full screen 1, the sizes a monitor has modes for); 1 when the desktop is unknown.
int window_scale_to_use(int configured, int stretch, bool full_screen, int desktop_w, int desktop_h);

// Copies `back_buffer` to the screen as the effective `Stretch` and `present_scale` say: through
// `picture_buffer` when there is one (present_frame_through), else straight onto the screen.
void present_frame();
// The same onto any target bitmap standing in for the screen, clipped to it; a missing buffer
// shows nothing. Enlarged pictures need a 32-bit target; any other is shown at 1x.
void present_frame_to(BITMAP *target);
// The same made whole in `picture` (a 32-bit bitmap of the picture's own size, see picture_place)
// and handed to `target` in one blit at its place: the screen then gets one upload a frame, not
// one per row the scalers and the enlargement write. The bands around the picture are not
// touched. A `picture` of another size presents straight onto the target.
void present_frame_through(BITMAP *picture, BITMAP *target);

// Where the picture of a `Stretch` (0 to 3) at `scale` lies in the window: its first row, its
// width and the rows shown (the scaled modes show 399 of their 400 doubled rows).
void picture_place(int stretch, int scale, int &top, int &w, int &rows);
// Whether that picture is written row by row (enlarged or scaled): then it is best made in memory
// and handed to the screen whole; the plain 1x and doubled pictures are one blit already.
bool picture_written_by_rows(int stretch, int scale);
// Points every row of each block of rows the enlargement repeats at the block's first row, so
// that a picture bitmap takes each repeated row once (written once, read as often as the block is
// high by the blit that hands it over): half the memory traffic at scale 2. Only for a memory
// bitmap that nothing but present_frame_through writes.
void share_block_rows(BITMAP *picture, int stretch, int scale);

// Whether the screen's rows are plain memory that keeps its picture between updates, so that a
// picture may be made in them (point_rows_into) and handed over by a blit whose copies move
// nothing: Allegro's X11 screens, where a blit from memory is one update of the window.
bool screen_rows_are_memory();
// Points `picture`'s rows at `target`'s from row `top`, column 0, for as many rows as the picture
// has (at most the target's from there): writing the picture then writes the target, and the blit
// of the picture to its place copies each row onto itself. Only for a memory bitmap whose own
// pixels are never used, no wider than the target.
void point_rows_into(BITMAP *picture, BITMAP *target, int top);

// Exactly the pixels Allegro's `blit` gives from a 16-bit onto a 32-bit bitmap, clipped the same way,
// without its per-pixel colour calls: the widening the scaled modes give each row they hand over.
// Any other pair of depths, and a colour conversion that keeps the mask colour, is handed to `blit`.
void blit_16_to_32(BITMAP *src, BITMAP *dst, int s_x, int s_y, int d_x, int d_y, int w, int h);
// Exactly the pixels Allegro's `blit` gives from a 32-bit onto a 16-bit bitmap, clipped the same way;
// the scaled modes narrow every frame before scaling it. Any other pair of depths, and a colour
// conversion that dithers or keeps the mask colour, is handed to `blit`.
void blit_32_to_16(BITMAP *src, BITMAP *dst, int s_x, int s_y, int d_x, int d_y, int w, int h);
