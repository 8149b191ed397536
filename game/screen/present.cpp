// Presenting the frame: the four `Stretch` paths, their whole-pixel enlargement, and the fast
// copies between 32 and 16 bits the scaled ones use.
#include "screen/present.h"

#include "core/limits.h"
#include "core/settings.h"
#include "core/window_fit.h"
#include "screen/buffers.h"
#include "screen/scalers.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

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
  // Passed by value: a reference could alias the 32-bit output, which would keep the loops from
  // becoming vector code.
  uint32_t r16, g16, b16, r32, g32, b32;
};

// Fixed-length runs let the compiler turn the loop body into vector code at -O2.
constexpr int RUN = 16;

inline uint32_t widen(uint32_t p, const Shifts s) {
  uint32_t r = (p >> s.r16) & 0x1F, g = (p >> s.g16) & 0x3F, b = (p >> s.b16) & 0x1F;
  return ((r << 3 | r >> 2) << s.r32) | ((g << 2 | g >> 4) << s.g32) | ((b << 3 | b >> 2) << s.b32);
}

inline uint16_t narrow(uint32_t p, const Shifts s) {
  uint32_t r = (p >> s.r32) & 0xFF, g = (p >> s.g32) & 0xFF, b = (p >> s.b32) & 0xFF;
  return static_cast<uint16_t>((r >> 3) << s.r16 | (g >> 2) << s.g16 | (b >> 3) << s.b16);
}

// The layouts every display we know gives: green in the middle of both depths, red and blue at the
// ends. Whether the two depths put red at the same end is all that is left to know.
enum class Layouts { OTHER, SAME_ORDER, SWAPPED };

Layouts layouts_of(const Shifts s) {
  const bool ends16 = s.g16 == 5 && ((s.r16 == 11 && s.b16 == 0) || (s.r16 == 0 && s.b16 == 11));
  const bool ends32 = s.g32 == 8 && ((s.r32 == 16 && s.b32 == 0) || (s.r32 == 0 && s.b32 == 16));
  if (!ends16 || !ends32)
    return Layouts::OTHER;
  return (s.r16 == 11) == (s.r32 == 16) ? Layouts::SAME_ORDER : Layouts::SWAPPED;
}

// With the shifts as constants each loop below becomes a few vector instructions per eight pixels.
// The rows are made twice, for AVX2 and for any x86-64, and the one to use is picked at load time:
// widening runs between the AVX2 scaler's rows, where plain SSE code would also pay for the switch.
template <bool swapped> inline uint32_t widen_fixed(uint32_t p) {
  const uint32_t hi = p >> 11, g = p >> 5 & 0x3F, lo = p & 0x1F;
  const uint32_t hi8 = hi << 3 | hi >> 2, g8 = g << 2 | g >> 4, lo8 = lo << 3 | lo >> 2;
  return swapped ? (lo8 << 16 | g8 << 8 | hi8) : (hi8 << 16 | g8 << 8 | lo8);
}

template <bool swapped> inline uint16_t narrow_fixed(uint32_t p) {
  const uint32_t hi = p >> 19 & 0x1F, g = p >> 10 & 0x3F, lo = p >> 3 & 0x1F;
  return static_cast<uint16_t>(swapped ? (lo << 11 | g << 5 | hi) : (hi << 11 | g << 5 | lo));
}

// Every pixel of a row through `convert`, in runs of fixed length.
template <typename In, typename Out, typename Convert>
inline void convert_row(const In *in, Out *out, int n, Convert convert) {
  int i = 0;
  for (; i + RUN <= n; i += RUN)
    for (int k = 0; k < RUN; k++)
      out[i + k] = convert(in[i + k]);
  for (; i < n; i++)
    out[i] = convert(in[i]);
}

__attribute__((target_clones("avx2", "default"))) void widen_row(const uint16_t *in, uint32_t *out, int n,
                                                                 const Shifts s) {
  switch (layouts_of(s)) {
  case Layouts::SAME_ORDER:
    convert_row(in, out, n, widen_fixed<false>);
    break;
  case Layouts::SWAPPED:
    convert_row(in, out, n, widen_fixed<true>);
    break;
  case Layouts::OTHER:
    convert_row(in, out, n, [s](uint32_t p) { return widen(p, s); });
    break;
  }
}

__attribute__((target_clones("avx2", "default"))) void narrow_row(const uint32_t *in, uint16_t *out, int n,
                                                                  const Shifts s) {
  switch (layouts_of(s)) {
  case Layouts::SAME_ORDER:
    convert_row(in, out, n, narrow_fixed<false>);
    break;
  case Layouts::SWAPPED:
    convert_row(in, out, n, narrow_fixed<true>);
    break;
  case Layouts::OTHER:
    convert_row(in, out, n, [s](uint32_t p) { return narrow(p, s); });
    break;
  }
}

static_assert(PLAIN_WINDOW_W == FRAME_W && PLAIN_WINDOW_H == FRAME_H, "the plain window shows the frame 1:1");

// The widest row a picture can have: 640 scaled pixels (or 320 doubled) at the largest scale.
constexpr int WIDEST_ROW = 2 * FRAME_W * MAX_WINDOW_SCALE;
// A row that does not fit the target whole is made here, then copied in part.
uint32_t enlarged_row[WIDEST_ROW];
// A scaled row widened to 32 bits, before it is enlarged.
uint32_t widened_row[2 * FRAME_W];

typedef uint32_t Pixels4 __attribute__((vector_size(16)));

// `n` pixels each repeated `factor` times (1 to 8). Whole vectors are stored where they can be:
// a pixel repeated 4 or more times is one or two stores of it four times (overlapping where the
// factor is not a multiple of 4); twice and three times, shuffles of four pixels.
inline void repeat_pixels(const uint32_t *in, uint32_t *out, int n, int factor) {
  int i = 0;
  if (factor == 2 || factor == 3) {
    for (; i + 4 <= n; i += 4) {
      Pixels4 v;
      std::memcpy(&v, in + i, sizeof v);
      if (factor == 2) {
        Pixels4 parts[2] = {__builtin_shufflevector(v, v, 0, 0, 1, 1), __builtin_shufflevector(v, v, 2, 2, 3, 3)};
        std::memcpy(out + 2 * i, parts, sizeof parts);
      } else {
        Pixels4 parts[3] = {__builtin_shufflevector(v, v, 0, 0, 0, 1), __builtin_shufflevector(v, v, 1, 1, 2, 2),
                            __builtin_shufflevector(v, v, 2, 3, 3, 3)};
        std::memcpy(out + 3 * i, parts, sizeof parts);
      }
    }
  }
  for (; i < n; i++) {
    if (factor < 4) {
      for (int k = 0; k < factor; k++)
        out[factor * i + k] = in[i];
      continue;
    }
    const Pixels4 v = {in[i], in[i], in[i], in[i]};
    uint32_t *block = out + factor * i;
    std::memcpy(block, &v, sizeof v);
    if (factor > 4)
      std::memcpy(block + factor - 4, &v, sizeof v);
  }
}

__attribute__((target_clones("avx2", "default"))) void repeat_row(const uint32_t *in, uint32_t *out, int n,
                                                                  int factor) {
  repeat_pixels(in, out, n, factor);
}

// A block's first row (`first`, target row `y`) onto its other `count` - 1 rows. A picture buffer
// whose block rows share one row's memory (share_block_rows) needs no copy.
void copy_block_rows(BITMAP *target, const uint32_t *first, int y, int count, int pixels) {
  for (int r = 1; r < count; r++) {
    auto row = reinterpret_cast<uint32_t *>(bmp_write_line(target, y + r));
    if (row != first)
      std::memcpy(row, first, sizeof(uint32_t) * static_cast<size_t>(pixels));
  }
}

// `n` pixels from column 0 onto `count` target rows from `y`, within the target's clip rectangle.
void put_rows(BITMAP *target, const uint32_t *row, int n, int y, int count) {
  const int x0 = std::max(0, target->cl), x1 = std::min(n, target->cr);
  if (x1 <= x0)
    return;
  for (int r = std::max(y, target->ct); r < std::min(y + count, target->cb); r++)
    std::memcpy(reinterpret_cast<uint32_t *>(bmp_write_line(target, r)) + x0, row + x0,
                sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
}

// `n` pixels, each as a `factor` x `factor` block, onto the target from row `y`.
// Where the block's rows lie wholly inside the clip rectangle the first is made in place and copied
// to the others while it is still in the cache.
void put_enlarged(BITMAP *target, const uint32_t *pixels, int n, int factor, int y) {
  const int w = n * factor;
  if (target->cl <= 0 && target->cr >= w && target->ct <= y && target->cb >= y + factor) {
    auto first = reinterpret_cast<uint32_t *>(bmp_write_line(target, y));
    if (factor == 1)
      std::memcpy(first, pixels, sizeof(uint32_t) * static_cast<size_t>(n));
    else
      repeat_row(pixels, first, n, factor);
    copy_block_rows(target, first, y, factor, w);
    return;
  }
  if (factor == 1) {
    put_rows(target, pixels, n, y, 1);
    return;
  }
  repeat_row(pixels, enlarged_row, n, factor);
  put_rows(target, enlarged_row, w, y, factor);
}

// Every pixel of `src` (32 bits) as a `factor` x `factor` block
// from target row `top`.
void present_enlarged(BITMAP *src, BITMAP *target, int top, int factor) {
  for (int y = 0; y < src->h; y++)
    put_enlarged(target, reinterpret_cast<const uint32_t *>(src->line[y]), src->w, factor, top + y * factor);
  bmp_unwrite_line(target);
}

Shifts current_shifts() {
  return {static_cast<uint32_t>(_rgb_r_shift_16), static_cast<uint32_t>(_rgb_g_shift_16),
          static_cast<uint32_t>(_rgb_b_shift_16), static_cast<uint32_t>(_rgb_r_shift_32),
          static_cast<uint32_t>(_rgb_g_shift_32), static_cast<uint32_t>(_rgb_b_shift_32)};
}

// Where the scaler's fresh rows go: widened and enlarged onto the target as soon as they are made.
struct ScaledOut {
  BITMAP *scaled, *target;
  int top, factor;
  Shifts shifts;
  bool bit_repetition;
};

void carry_scaled_rows(void *context, int first_row) {
  const ScaledOut &o = *static_cast<const ScaledOut *>(context);
  const int n = o.scaled->w;
  for (int row = first_row; row < first_row + 2 && row < SCALED_ROWS_SHOWN; row++) {
    auto in = reinterpret_cast<const uint16_t *>(o.scaled->line[row]);
    const int y = o.top + row * o.factor;
    BITMAP *t = o.target;
    if (o.bit_repetition && o.factor == 1 && t->cl <= 0 && t->cr >= n && t->ct <= y && t->cb > y) {
      // At 1x the row is widened straight into its place. Enlarged, it is widened into a row that
      // stays in the cache and repeated from there: a loop doing both at once measured slower.
      widen_row(in, reinterpret_cast<uint32_t *>(bmp_write_line(t, y)), n, o.shifts);
      continue;
    }
    if (o.bit_repetition) {
      widen_row(in, widened_row, n, o.shifts);
    } else {
      // Allegro's own widening tables, as its blit uses them.
      for (int i = 0; i < n; i++)
        widened_row[i] = static_cast<uint32_t>(makecol32(getr16(in[i]), getg16(in[i]), getb16(in[i])));
    }
    put_enlarged(o.target, widened_row, n, o.factor, y);
  }
}

void present_scaled(BITMAP *target, int scale, int top,
                    void (*scaler)(const uint8_t *, int, BITMAP *, int, int, const ScaledRowSink &)) {
  if (!stretch_buffer || !scaled_buffer || stretch_buffer->w < back_buffer->w || stretch_buffer->h < back_buffer->h)
    return;
  blit_32_to_16(back_buffer, stretch_buffer, 0, 0, 0, 0, back_buffer->w, back_buffer->h);
  if (bitmap_color_depth(target) != 32) {
    // Not a target of this game's screen depth: Allegro converts.
    const ScaledRowSink none{[](void *, int) {}, nullptr};
    scaler(stretch_buffer->line[0], 2 * stretch_buffer->w, scaled_buffer, back_buffer->w, back_buffer->h, none);
    blit(scaled_buffer, target, 0, 0, 0, top, scaled_buffer->w, SCALED_ROWS_SHOWN);
    return;
  }
  ScaledOut out{scaled_buffer, target, top, scale, current_shifts(), widening_is_bit_repetition()};
  const ScaledRowSink sink{carry_scaled_rows, &out};
  scaler(stretch_buffer->line[0], 2 * stretch_buffer->w, scaled_buffer, back_buffer->w, back_buffer->h, sink);
  bmp_unwrite_line(target);
}

} // namespace

namespace {

// A blit between two depths whose pixels `convert_row` gives exactly as Allegro's would, when
// `ours` says it may; any other is Allegro's own.
template <typename In, typename Out>
void copy_converted(BITMAP *src, BITMAP *dst, int s_x, int s_y, int d_x, int d_y, int w, int h, bool ours,
                    void (*convert_row)(const In *, Out *, int, const Shifts)) {
  if (!src || !dst)
    return;
  if (!ours) {
    blit(src, dst, s_x, s_y, d_x, d_y, w, h);
    return;
  }
  if (!clip_blit(src, dst, s_x, s_y, d_x, d_y, w, h))
    return;
  const Shifts s = current_shifts();
  for (int y = 0; y < h; y++) {
    auto in = reinterpret_cast<const In *>(bmp_read_line(src, s_y + y)) + s_x;
    auto out = reinterpret_cast<Out *>(bmp_write_line(dst, d_y + y)) + d_x;
    convert_row(in, out, w, s);
  }
  bmp_unwrite_line(src);
  bmp_unwrite_line(dst);
}

} // namespace

void blit_16_to_32(BITMAP *src, BITMAP *dst, int s_x, int s_y, int d_x, int d_y, int w, int h) {
  // Keeping the mask colour writes 32-bit magenta whatever the layout: Allegro's own loop does it.
  const bool ours = src && dst && bitmap_color_depth(src) == 16 && bitmap_color_depth(dst) == 32 &&
                    widening_is_bit_repetition() && !(get_color_conversion() & COLORCONV_KEEP_TRANS);
  copy_converted(src, dst, s_x, s_y, d_x, d_y, w, h, ours, widen_row);
}

void blit_32_to_16(BITMAP *src, BITMAP *dst, int s_x, int s_y, int d_x, int d_y, int w, int h) {
  // Dithering spreads each pixel's rounding over its neighbours, and keeping the mask colour moves
  // the colours that would narrow onto it: Allegro's own loop does both.
  const bool ours = src && dst && bitmap_color_depth(src) == 32 && bitmap_color_depth(dst) == 16 &&
                    !(get_color_conversion() & (COLORCONV_DITHER_HI | COLORCONV_KEEP_TRANS));
  copy_converted(src, dst, s_x, s_y, d_x, d_y, w, h, ours, narrow_row);
}

int present_scale = 1;

void window_size(int stretch, int scale, int &w, int &h) { game_window_size(stretch, scale, w, h); }

int window_scale_to_use(int configured, int stretch, bool full_screen, int desktop_w, int desktop_h) {
  if (configured >= 1 && configured <= MAX_WINDOW_SCALE)
    return configured;
  if (full_screen || desktop_w <= 0 || desktop_h <= 0)
    return 1;
  for (int scale = MAX_WINDOW_SCALE; scale > 1; scale--)
    if (window_fits(stretch, scale, desktop_w, desktop_h))
      return scale;
  return 1;
}

namespace {

// The scale a target takes: the enlarged paths write 32-bit pixels themselves.
int scale_for(BITMAP *target) {
  return bitmap_color_depth(target) == 32 && bitmap_color_depth(back_buffer) == 32
             ? std::clamp(present_scale, 1, MAX_WINDOW_SCALE)
             : 1;
}

// The picture at `scale` onto `target` with its first row at `top`.
void present_picture(BITMAP *target, int scale, int top) {
  switch (effective_stretch()) {
  case 0:
    if (scale == 1)
      blit(back_buffer, target, 0, 0, 0, top, FRAME_W, FRAME_H);
    else
      present_enlarged(back_buffer, target, top, scale);
    break;
  case 1:
    if (!stretch_buffer)
      return;
    if (scale == 1) {
      stretch_blit(back_buffer, stretch_buffer, 0, 0, back_buffer->w, back_buffer->h, 0, 0, stretch_buffer->w,
                   stretch_buffer->h);
      blit(stretch_buffer, target, 0, 0, 0, top, stretch_buffer->w, stretch_buffer->h);
    } else {
      // Doubling and enlarging in one: each frame pixel becomes a block twice the scale square.
      present_enlarged(back_buffer, target, top, 2 * scale);
    }
    break;
  case 2:
    present_scaled(target, scale, top, scale_2xsai_rows);
    break;
  case 3:
    present_scaled(target, scale, top, scale_super2xsai_rows);
    break;
  default:
    break;
  }
}

} // namespace

void picture_place(int stretch, int scale, int &top, int &w, int &rows) {
  int window_h = 0;
  window_size(stretch, scale, w, window_h);
  top = stretch != 0 ? PRESENT_TOP * scale : 0;
  rows = (stretch == 0 ? FRAME_H : (stretch == 2 || stretch == 3) ? SCALED_ROWS_SHOWN : 2 * FRAME_H) * scale;
}

bool picture_written_by_rows(int stretch, int scale) { return scale > 1 || stretch == 2 || stretch == 3; }

void share_block_rows(BITMAP *picture, int stretch, int scale) {
  // Stretch 1 doubles each frame pixel before the enlargement; the scalers' rows are their own.
  const int block = (stretch == 1 ? 2 : 1) * scale;
  for (int y = 0; y < picture->h; y++)
    picture->line[y] = picture->line[y - y % block];
}

bool screen_rows_are_memory() {
  // Only the X11 driver is known to keep the screen in plain rows (its window's image, or a copy
  // it converts at each update) whatever is written; banked or hardware screens are not.
  return system_driver && system_driver->id == SYSTEM_XWINDOWS && screen && is_linear_bitmap(screen);
}

void point_rows_into(BITMAP *picture, BITMAP *target, int top) {
  for (int y = 0; y < picture->h && top + y < target->h; y++)
    picture->line[y] = target->line[top + y];
}

void present_frame() {
  if (picture_buffer && screen && bitmap_color_depth(screen) == 32)
    present_frame_through(picture_buffer, screen);
  else
    present_frame_to(screen);
}

void present_frame_to(BITMAP *target) {
  if (!target || !back_buffer)
    return;
  const int scale = scale_for(target);
  present_picture(target, scale, effective_stretch() != 0 ? PRESENT_TOP * scale : 0);
}

void present_frame_through(BITMAP *picture, BITMAP *target) {
  if (!picture || !target || !back_buffer)
    return;
  const int scale = scale_for(picture);
  int top = 0, w = 0, rows = 0;
  picture_place(effective_stretch(), scale, top, w, rows);
  if (picture->w != w || picture->h < rows) {
    present_frame_to(target); // not this picture's size: straight onto the target, as ever
    return;
  }
  present_picture(picture, scale, 0);
  blit(picture, target, 0, 0, 0, top, w, rows);
}
