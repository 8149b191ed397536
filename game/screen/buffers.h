// The off-screen drawing buffers that every picture is composed in.
#pragma once

#include "core/limits.h"

struct BITMAP;

// The frame's fixed size: the level view above the log strip. Not SCREEN_W/SCREEN_H: Allegro
// defines those as macros for the mode's size.
constexpr int LOG_STRIP_H = 50;
constexpr int FRAME_W = VIEW_W;
constexpr int FRAME_H = VIEW_H + LOG_STRIP_H;
constexpr int ZOOM_SIZE = 49;

extern BITMAP *back_buffer;    // 320x200, the composed frame
extern BITMAP *view_buffer;    // 320x150, the level view
extern BITMAP *log_buffer;     // 320x50, the message log strip
extern BITMAP *zoom_buffer;    // 49x49, the zoom window
extern BITMAP *stretch_buffer; // Stretch 1: 640x400 at screen depth; 2 and 3: 320x200 at 16 bits
extern BITMAP *scaled_buffer;  // Stretch 2 and 3: 640x400 at 16 bits
// The window's picture at its scale, made whole and handed to the screen in one blit
// (present_frame); only where the picture is written row by row, onto a 32-bit screen. Where the
// screen's rows are memory (screen_rows_are_memory) its rows are those: the picture is made in
// place and the blit only updates the window.
extern BITMAP *picture_buffer;

// Each creates its buffers for the current `Stretch` (create_stretch_buffers also the picture
// buffer for the screen as it is, at `present_scale`); result 0, or 1 when a buffer could not be
// created (what was created stays and is released by the matching destroy).
int create_stretch_buffers();
int create_screen_buffers();
// Each buffer is released at most once; what was never created is skipped.
void destroy_stretch_buffers();
void destroy_screen_buffers();
