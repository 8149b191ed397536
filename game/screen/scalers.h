// The 2xSaI and Super 2xSaI pixel-art scalers on 16-bit 5-6-5 pixels, with their blends and votes.
#pragma once

#include <cstdint>

struct BITMAP;

// Each mask repeats its 16-bit value twice, so the blends also work on two pixels packed in a word.
constexpr uint32_t SCALER_COLOR_MASK = 0xF7DEF7DE;      // clears the lowest bit of each channel
constexpr uint32_t SCALER_LOW_PIXEL_MASK = 0x08210821;  // the lowest bit of each channel
constexpr uint32_t SCALER_QCOLOR_MASK = 0xE79CE79C;     // clears the two lowest bits of each channel
constexpr uint32_t SCALER_QLOW_PIXEL_MASK = 0x18631863; // the two lowest bits of each channel

// Half of each: rounds down per channel. When a equals b the sum is exactly a, so no test is needed.
inline uint16_t blend_half(uint32_t a, uint32_t b) {
  return static_cast<uint16_t>(((a & SCALER_COLOR_MASK) >> 1) + ((b & SCALER_COLOR_MASK) >> 1) +
                               (a & b & SCALER_LOW_PIXEL_MASK));
}

// A quarter of each; repeat an argument to weight it (p, p, p, q is a 3:1 mix).
inline uint16_t blend_quarter(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t x = ((a & SCALER_QCOLOR_MASK) >> 2) + ((b & SCALER_QCOLOR_MASK) >> 2) + ((c & SCALER_QCOLOR_MASK) >> 2) +
               ((d & SCALER_QCOLOR_MASK) >> 2);
  uint32_t y = (((a & SCALER_QLOW_PIXEL_MASK) + (b & SCALER_QLOW_PIXEL_MASK) + (c & SCALER_QLOW_PIXEL_MASK) +
                 (d & SCALER_QLOW_PIXEL_MASK)) >>
                2) &
               SCALER_QLOW_PIXEL_MASK;
  return static_cast<uint16_t>(x + y);
}

// -1 when p equals both c and d, +1 when q (and not p) equals both, else 0: the colour less present
// around a crossing wins, which keeps one-pixel lines unbroken.
inline int vote1(uint16_t p, uint16_t q, uint16_t c, uint16_t d) {
  int xv = (p == c) + (p == d);
  int yv = (p != c && q == c) + (p != d && q == d);
  return (xv <= 1) - (yv <= 1);
}
inline int vote2(uint16_t p, uint16_t q, uint16_t c, uint16_t d) { return -vote1(p, q, c, d); }

// Scale `width` x `height` 16-bit pixels at `src` (row r at src + r * src_pitch bytes) into the
// 16-bit memory bitmap `dst`, source pixel (x, y) becoming the 2x2 block at (ox + 2x, oy + 2y), where
// ox, oy centre the picture in `dst`. Horizontal neighbours run on along the rows as one sequence
// (left of column 0 is the row above's last pixel); nothing outside the source block is read: the
// edge rows repeat and the sequence stops at its first and last pixel. A destination that is not a
// 16-bit bitmap with contiguous rows and room for 2*width x 2*height pixels is left untouched.
//
// The `_rows` forms take a sink: its `rows_written` is called after each source row with the first of the two
// destination rows it made, while they are still in the cache: the presentation converts and enlarges them there
// instead of in a pass of its own over the whole destination.
struct ScaledRowSink {
  void (*rows_written)(void *context, int first_row);
  void *context;
};
void scale_2xsai(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height);
void scale_super2xsai(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height);
void scale_2xsai_rows(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height, const ScaledRowSink &sink);
void scale_super2xsai_rows(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height,
                           const ScaledRowSink &sink);

// The scalers work on 16 pixels at a time where the processor has AVX2, else on 8; both give the
// same pixels. Clearing this keeps them at 8 (tests use it to check that path on any machine).
extern bool scaler_wide_lanes;
// How many pixels the scalers now take at a time: 8 or 16.
int scaler_lane_count();
