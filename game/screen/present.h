// Bringing the composed 320x200 frame to the screen: 1:1, pixel-doubled, or through a scaler.
#pragma once

struct BITMAP;

// In the 640x480 modes the 640x400 picture starts at this screen row; the bands around it stay black.
constexpr int PRESENT_TOP = 40;
// The scaled modes show 399 of the 400 scaled rows.
constexpr int SCALED_ROWS_SHOWN = 399;

// Copies `back_buffer` to the screen as the effective `Stretch` says.
void present_frame();
// The same onto any target bitmap standing in for the screen; a missing buffer shows nothing.
void present_frame_to(BITMAP *target);

// Exactly the pixels Allegro's `blit` gives from a 16-bit onto a 32-bit bitmap, clipped the same way,
// without its per-pixel colour calls (the scaled modes copy 255,360 pixels a frame); any other pair
// of depths is handed to `blit`.
void blit_16_to_32(BITMAP *src, BITMAP *dst, int s_x, int s_y, int d_x, int d_y, int w, int h);
