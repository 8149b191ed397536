// Presenting the frame: the four `Stretch` paths and the fast 16-to-32-bit copy the scaled ones use.
#include "screen/present.h"

#include "core/settings.h"
#include "screen/buffers.h"
#include "screen/scalers.h"

#include <allegro.h>

#include <cstdint>

namespace {

// Allegro widens 5 and 6 bits through these tables; they repeat the top bits below the value.
bool widening_is_bit_repetition() {
  for (int i = 0; i < 32; i++)
    if (_rgb_scale_5[i] != ((i << 3) | (i >> 2)))
      return false;
  for (int i = 0; i < 64; i++)
    if (_rgb_scale_6[i] != ((i << 2) | (i >> 4)))
      return false;
  return true;
}

// Allegro's clipping of a blit: against the source's size and the destination's clip rectangle.
bool clip_blit(BITMAP *src, BITMAP *dst, int &s_x, int &s_y, int &d_x, int &d_y, int &w, int &h) {
  if (s_x >= src->w || s_y >= src->h || d_x >= dst->cr || d_y >= dst->cb)
    return false;
  if (s_x < 0) {
    w += s_x;
    d_x -= s_x;
    s_x = 0;
  }
  if (s_y < 0) {
    h += s_y;
    d_y -= s_y;
    s_y = 0;
  }
  if (s_x + w > src->w)
    w = src->w - s_x;
  if (s_y + h > src->h)
    h = src->h - s_y;
  if (d_x < dst->cl) {
    int cut = dst->cl - d_x;
    w -= cut;
    s_x += cut;
    d_x = dst->cl;
  }
  if (d_y < dst->ct) {
    int cut = dst->ct - d_y;
    h -= cut;
    s_y += cut;
    d_y = dst->ct;
  }
  if (d_x + w > dst->cr)
    w = dst->cr - d_x;
  if (d_y + h > dst->cb)
    h = dst->cb - d_y;
  return w > 0 && h > 0;
}

struct Shifts {
  uint32_t r16, g16, b16, r32, g32, b32;
};

// Fixed-length runs let the compiler turn the loop body into vector code at -O2.
constexpr int RUN = 16;

inline uint32_t widen(uint32_t p, const Shifts &s) {
  uint32_t r = (p >> s.r16) & 0x1F, g = (p >> s.g16) & 0x3F, b = (p >> s.b16) & 0x1F;
  return ((r << 3 | r >> 2) << s.r32) | ((g << 2 | g >> 4) << s.g32) | ((b << 3 | b >> 2) << s.b32);
}

void widen_row(const uint16_t *in, uint32_t *out, int n, const Shifts &s) {
  int i = 0;
  for (; i + RUN <= n; i += RUN)
    for (int k = 0; k < RUN; k++)
      out[i + k] = widen(in[i + k], s);
  for (; i < n; i++)
    out[i] = widen(in[i], s);
}

void present_scaled(BITMAP *target, void (*scaler)(const uint8_t *, int, BITMAP *, int, int)) {
  if (!stretch_buffer || !scaled_buffer || stretch_buffer->w < back_buffer->w || stretch_buffer->h < back_buffer->h)
    return;
  blit(back_buffer, stretch_buffer, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
  scaler(stretch_buffer->line[0], 2 * stretch_buffer->w, scaled_buffer, back_buffer->w, back_buffer->h);
  blit_16_to_32(scaled_buffer, target, 0, 0, 0, PRESENT_TOP, scaled_buffer->w, SCALED_ROWS_SHOWN);
}

} // namespace

void blit_16_to_32(BITMAP *src, BITMAP *dst, int s_x, int s_y, int d_x, int d_y, int w, int h) {
  if (!src || !dst)
    return;
  if (bitmap_color_depth(src) != 16 || bitmap_color_depth(dst) != 32 || !widening_is_bit_repetition()) {
    blit(src, dst, s_x, s_y, d_x, d_y, w, h);
    return;
  }
  if (!clip_blit(src, dst, s_x, s_y, d_x, d_y, w, h))
    return;
  const Shifts s{static_cast<uint32_t>(_rgb_r_shift_16), static_cast<uint32_t>(_rgb_g_shift_16),
                 static_cast<uint32_t>(_rgb_b_shift_16), static_cast<uint32_t>(_rgb_r_shift_32),
                 static_cast<uint32_t>(_rgb_g_shift_32), static_cast<uint32_t>(_rgb_b_shift_32)};
  for (int y = 0; y < h; y++) {
    auto in = reinterpret_cast<const uint16_t *>(bmp_read_line(src, s_y + y)) + s_x;
    auto out = reinterpret_cast<uint32_t *>(bmp_write_line(dst, d_y + y)) + d_x;
    widen_row(in, out, w, s);
  }
  bmp_unwrite_line(src);
  bmp_unwrite_line(dst);
}

void present_frame() { present_frame_to(screen); }

void present_frame_to(BITMAP *target) {
  if (!target || !back_buffer)
    return;
  switch (effective_stretch()) {
  case 0:
    blit(back_buffer, target, 0, 0, 0, 0, FRAME_W, FRAME_H);
    break;
  case 1:
    if (!stretch_buffer)
      return;
    stretch_blit(back_buffer, stretch_buffer, 0, 0, back_buffer->w, back_buffer->h, 0, 0, stretch_buffer->w,
                 stretch_buffer->h);
    blit(stretch_buffer, target, 0, 0, 0, PRESENT_TOP, stretch_buffer->w, stretch_buffer->h);
    break;
  case 2:
    present_scaled(target, scale_2xsai);
    break;
  case 3:
    present_scaled(target, scale_super2xsai);
    break;
  default:
    break;
  }
}
