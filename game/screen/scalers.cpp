// The 2xSaI and Super 2xSaI scalers: the rules for one 2x2 output block and the walk over the source.
#include "screen/scalers.h"

#include <allegro.h>

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SCALER_AVX2 1
#endif

namespace {

// The scalar rules for the edge columns are forced inline as well as the lane code, so the AVX2
// entry points hold their own AVX copies: plain SSE code run between AVX instructions pays for
// the switch on every instruction.
#define LANE_INLINE inline __attribute__((always_inline))

// The 4x4 neighbourhood of source pixel A, in 2xSaI's letters:
//   I E F J     (row y - 1)
//   G A B K     (row y)
//   H C D L     (row y + 1)
//   M N O P     (row y + 2)
struct Window {
  uint16_t I, E, F, J;
  uint16_t G, A, B, K;
  uint16_t H, C, D, L;
  uint16_t M, N, O, P;
};

// One output block as two words: the top pair and the bottom pair, left pixel in the low half.
struct Block {
  uint32_t top, bottom;
};

LANE_INLINE Block pack(uint32_t top_left, uint32_t top_right, uint32_t bottom_left, uint32_t bottom_right) {
  return {top_left | top_right << 16, bottom_left | bottom_right << 16};
}

LANE_INLINE Block block_2xsai(const Window &w) {
  const uint16_t I = w.I, E = w.E, F = w.F, J = w.J, G = w.G, A = w.A, B = w.B, K = w.K;
  const uint16_t H = w.H, C = w.C, D = w.D, L = w.L, M = w.M, N = w.N, O = w.O;
  uint32_t t, b, r;
  if (A == D && B != C) {
    t = ((A == E && B == L) || (A == C && A == F && B != E && B == J)) ? A : blend_half(A, B);
    b = ((A == G && C == O) || (A == B && A == H && G != C && C == M)) ? A : blend_half(A, C);
    r = A;
  } else if (B == C && A != D) {
    t = ((B == F && A == H) || (B == E && B == D && A != F && A == I)) ? B : blend_half(A, B);
    b = ((C == H && A == F) || (C == G && C == D && A != H && A == I)) ? C : blend_half(A, C);
    r = B;
  } else if (A == D && B == C) {
    if (A == B)
      return pack(A, A, A, A);
    t = blend_half(A, B);
    b = blend_half(A, C);
    int v = vote1(A, B, G, E) + vote2(B, A, K, F) + vote2(B, A, H, N) + vote1(A, B, L, O);
    r = v > 0 ? A : v < 0 ? B : blend_quarter(A, B, C, D);
  } else {
    r = blend_quarter(A, B, C, D);
    if (A == C && A == F && B != E && B == J)
      t = A;
    else if (B == E && B == D && A != F && A == I)
      t = B;
    else
      t = blend_half(A, B);
    if (A == B && A == H && G != C && C == M)
      b = A;
    else if (C == G && C == D && A != H && A == I)
      b = C;
    else
      b = blend_half(A, C);
  }
  return pack(A, t, b, r);
}

LANE_INLINE Block block_super2xsai(const Window &w) {
  // The same window in Super 2xSaI's names.
  const uint16_t B0 = w.I, B1 = w.E, B2 = w.F, B3 = w.J;
  const uint16_t c4 = w.G, c5 = w.A, c6 = w.B, S2 = w.K;
  const uint16_t c1 = w.H, c2 = w.C, c3 = w.D, S1 = w.L;
  const uint16_t A0 = w.M, A1 = w.N, A2 = w.O, A3 = w.P;
  uint32_t p1a, p1b, p2a, p2b;
  if (c2 == c6 && c5 != c3) {
    p1b = p2b = c2;
  } else if (c5 == c3 && c2 != c6) {
    p1b = p2b = c5;
  } else if (c5 == c3 && c2 == c6) {
    int v = vote1(c6, c5, c1, A1) + vote1(c6, c5, c4, B1) + vote1(c6, c5, A2, S1) + vote1(c6, c5, B2, S2);
    p1b = p2b = v > 0 ? c6 : v < 0 ? c5 : blend_half(c5, c6);
  } else {
    if (c6 == c3 && c3 == A1 && c2 != A2 && c3 != A0)
      p2b = blend_quarter(c3, c3, c3, c2);
    else if (c5 == c2 && c2 == A2 && A1 != c3 && c2 != A3)
      p2b = blend_quarter(c2, c2, c2, c3);
    else
      p2b = blend_half(c2, c3);
    if (c6 == c3 && c6 == B1 && c5 != B2 && c6 != B0)
      p1b = blend_quarter(c6, c6, c6, c5);
    else if (c5 == c2 && c5 == B2 && B1 != c6 && c5 != B3)
      p1b = blend_quarter(c6, c5, c5, c5);
    else
      p1b = blend_half(c5, c6);
  }
  if ((c5 == c3 && c2 != c6 && c4 == c5 && c5 != A2) || (c5 == c1 && c6 == c5 && c4 != c2 && c5 != A0))
    p2a = blend_half(c2, c5);
  else
    p2a = c2;
  if ((c2 == c6 && c5 != c3 && c1 == c2 && c2 != B2) || (c4 == c2 && c3 == c2 && c1 != c5 && c2 != B0))
    p1a = blend_half(c2, c5);
  else
    p1a = c5;
  return pack(p1a, p1b, p2a, p2b);
}

// Many neighbouring source pixels at once: eight in 128-bit vectors, sixteen in 256-bit ones where
// the processor has AVX2. The rules become selects between candidates under equality masks, so a
// textured frame costs no more than a smooth one and no branch mispredicts. Everything below is
// forced inline so the AVX2 entry points compile all of it for AVX2.
// Both compilers warn that 256-bit arguments pass differently without AVX; these helpers are
// internal and always inlined, so no call ever passes one.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef uint16_t Lanes8 __attribute__((vector_size(16)));
typedef uint16_t Lanes16 __attribute__((vector_size(32)));

template <typename V> constexpr int lane_count = sizeof(V) / sizeof(uint16_t);

template <typename V> LANE_INLINE V load(const uint16_t *p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// All ones where equal.
template <typename V> LANE_INLINE V eq(V a, V b) { return (V)(a == b); }
template <typename V> LANE_INLINE V select(V mask, V yes, V no) { return (yes & mask) | (no & ~mask); }

template <typename V> LANE_INLINE V half(V a, V b) {
  constexpr uint16_t colour = SCALER_COLOR_MASK & 0xFFFF, low = SCALER_LOW_PIXEL_MASK & 0xFFFF;
  return ((a & colour) >> 1) + ((b & colour) >> 1) + (a & b & low);
}

template <typename V> LANE_INLINE V quarter(V a, V b, V c, V d) {
  constexpr uint16_t colour = SCALER_QCOLOR_MASK & 0xFFFF, low = SCALER_QLOW_PIXEL_MASK & 0xFFFF;
  V x = ((a & colour) >> 2) + ((b & colour) >> 2) + ((c & colour) >> 2) + ((d & colour) >> 2);
  // Each channel's low bits sum to at most 12, so the sum never leaves its lane.
  V y = (((a & low) + (b & low) + (c & low) + (d & low)) >> 2) & low;
  return x + y;
}

// Signed 16-bit lanes, the type a comparison yields.
template <typename V> using Counts = decltype(V{} == V{});

// vote1 as a count per lane: -1 where p equals both c and d, +1 where q alone does, else 0.
template <typename V> LANE_INLINE Counts<V> vote1(V p, V q, V c, V d) {
  V pc = eq(p, c), pd = eq(p, d);
  V p_both = pc & pd;
  V q_both = ~pc & ~pd & eq(q, c) & eq(q, d);
  // A true mask is -1 as a count.
  return (Counts<V>)p_both - (Counts<V>)q_both;
}
template <typename V> LANE_INLINE Counts<V> vote2(V p, V q, V c, V d) { return -vote1(p, q, c, d); }

template <typename V> LANE_INLINE V positive(Counts<V> v) { return (V)(v > Counts<V>{}); }
template <typename V> LANE_INLINE V negative(Counts<V> v) { return (V)(v < Counts<V>{}); }

template <typename V> struct LaneWindow {
  V I, E, F, J;
  V G, A, B, K;
  V H, C, D, L;
  V M, N, O, P;
};

template <typename V> struct LaneBlock { V top_left, top_right, bottom_left, bottom_right; };

// The windows of the pixels from column x on, from the four row pointers.
template <typename V>
LANE_INLINE LaneWindow<V> lane_window(const uint16_t *r0, const uint16_t *r1, const uint16_t *r2, const uint16_t *r3,
                                      int x) {
  const uint16_t *a = r0 + x - 1, *b = r1 + x - 1, *c = r2 + x - 1, *d = r3 + x - 1;
  return {load<V>(a),     load<V>(a + 1), load<V>(a + 2), load<V>(a + 3), load<V>(b),     load<V>(b + 1),
          load<V>(b + 2), load<V>(b + 3), load<V>(c),     load<V>(c + 1), load<V>(c + 2), load<V>(c + 3),
          load<V>(d),     load<V>(d + 1), load<V>(d + 2), load<V>(d + 3)};
}

template <typename V> LANE_INLINE LaneBlock<V> lanes_2xsai(const LaneWindow<V> &w) {
  const V I = w.I, E = w.E, F = w.F, J = w.J, G = w.G, A = w.A, B = w.B, K = w.K;
  const V H = w.H, C = w.C, D = w.D, L = w.L, M = w.M, N = w.N, O = w.O;
  const V ad = eq(A, D), bc = eq(B, C);
  const V case1 = ad & ~bc, case2 = bc & ~ad, case3 = ad & bc, case4 = ~ad & ~bc;

  // The conditions the cases share: case 4 tries the second condition of case 1, then of case 2.
  const V t_a1 = eq(A, E) & eq(B, L);
  const V t_a2 = eq(A, C) & eq(A, F) & ~eq(B, E) & eq(B, J);
  const V t_b1 = eq(B, F) & eq(A, H);
  const V t_b2 = eq(B, E) & eq(B, D) & ~eq(A, F) & eq(A, I);
  const V top_a = (case1 & (t_a1 | t_a2)) | (case4 & t_a2);
  const V top_b = (case2 & (t_b1 | t_b2)) | (case4 & ~t_a2 & t_b2);

  const V b_a1 = eq(A, G) & eq(C, O);
  const V b_a2 = eq(A, B) & eq(A, H) & ~eq(G, C) & eq(C, M);
  const V b_c1 = eq(C, H) & eq(A, F);
  const V b_c2 = eq(C, G) & eq(C, D) & ~eq(A, H) & eq(A, I);
  const V bottom_a = (case1 & (b_a1 | b_a2)) | (case4 & b_a2);
  const V bottom_c = (case2 & (b_c1 | b_c2)) | (case4 & ~b_a2 & b_c2);

  // In case 3 with A equal to B every candidate is A, so it needs no lane of its own.
  const Counts<V> v = vote1(A, B, G, E) + vote2(B, A, K, F) + vote2(B, A, H, N) + vote1(A, B, L, O);
  const V right_a = case1 | (case3 & positive<V>(v));
  const V right_b = case2 | (case3 & negative<V>(v));

  return {A, select(top_a, A, select(top_b, B, half(A, B))), select(bottom_a, A, select(bottom_c, C, half(A, C))),
          select(right_a, A, select(right_b, B, quarter(A, B, C, D)))};
}

template <typename V> LANE_INLINE LaneBlock<V> lanes_super2xsai(const LaneWindow<V> &w) {
  const V B0 = w.I, B1 = w.E, B2 = w.F, B3 = w.J;
  const V c4 = w.G, c5 = w.A, c6 = w.B, S2 = w.K;
  const V c1 = w.H, c2 = w.C, c3 = w.D, S1 = w.L;
  const V A0 = w.M, A1 = w.N, A2 = w.O, A3 = w.P;
  const V c2_c6 = eq(c2, c6), c5_c3 = eq(c5, c3);
  const V case1 = c2_c6 & ~c5_c3, case2 = c5_c3 & ~c2_c6, case3 = c5_c3 & c2_c6;
  const V half_56 = half(c5, c6);

  const Counts<V> v = vote1(c6, c5, c1, A1) + vote1(c6, c5, c4, B1) + vote1(c6, c5, A2, S1) + vote1(c6, c5, B2, S2);
  const V take_c6 = case3 & positive<V>(v), take_c5 = case2 | (case3 & negative<V>(v));
  const V matched = select(case1, c2, select(take_c6, c6, select(take_c5, c5, half_56)));

  const V c6_c3 = eq(c6, c3), c5_c2 = eq(c5, c2);
  const V lower_3 = c6_c3 & eq(c3, A1) & ~eq(c2, A2) & ~eq(c3, A0);
  const V lower_2 = c5_c2 & eq(c2, A2) & ~eq(A1, c3) & ~eq(c2, A3);
  const V bottom_right =
      select(lower_3, quarter(c3, c3, c3, c2), select(lower_2, quarter(c2, c2, c2, c3), half(c2, c3)));
  const V upper_6 = c6_c3 & eq(c6, B1) & ~eq(c5, B2) & ~eq(c6, B0);
  const V upper_5 = c5_c2 & eq(c5, B2) & ~eq(B1, c6) & ~eq(c5, B3);
  const V top_right = select(upper_6, quarter(c6, c6, c6, c5), select(upper_5, quarter(c6, c5, c5, c5), half_56));
  const V no_match = ~(case1 | case2 | case3);

  const V half_25 = half(c2, c5);
  const V blend_bottom_left =
      (c5_c3 & ~c2_c6 & eq(c4, c5) & ~eq(c5, A2)) | (eq(c5, c1) & eq(c6, c5) & ~eq(c4, c2) & ~eq(c5, A0));
  const V blend_top_left =
      (c2_c6 & ~c5_c3 & eq(c1, c2) & ~eq(c2, B2)) | (eq(c4, c2) & eq(c3, c2) & ~eq(c1, c5) & ~eq(c2, B0));
  return {select(blend_top_left, half_25, c5), select(no_match, top_right, matched),
          select(blend_bottom_left, half_25, c2), select(no_match, bottom_right, matched)};
}

// Lane i's left and right pixels side by side, in column order.
LANE_INLINE void store_pairs(uint8_t *row, int x, Lanes8 left, Lanes8 right) {
  Lanes8 low = __builtin_shufflevector(left, right, 0, 8, 1, 9, 2, 10, 3, 11);
  Lanes8 high = __builtin_shufflevector(left, right, 4, 12, 5, 13, 6, 14, 7, 15);
  std::memcpy(row + 4 * x, &low, sizeof low);
  std::memcpy(row + 4 * x + sizeof low, &high, sizeof high);
}
LANE_INLINE void store_pairs(uint8_t *row, int x, Lanes16 left, Lanes16 right) {
  Lanes16 low = __builtin_shufflevector(left, right, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  Lanes16 high = __builtin_shufflevector(left, right, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  std::memcpy(row + 4 * x, &low, sizeof low);
  std::memcpy(row + 4 * x + sizeof low, &high, sizeof high);
}

template <typename V> LANE_INLINE bool all_set(V m) {
  uint64_t words[sizeof(V) / 8];
  std::memcpy(words, &m, sizeof words);
  uint64_t all = ~uint64_t{0};
  for (uint64_t w : words)
    all &= w;
  return all == ~uint64_t{0};
}

struct Source {
  const uint8_t *base;
  int pitch, width, height;
  const uint16_t *row(int r) const { return reinterpret_cast<const uint16_t *>(base + static_cast<long>(r) * pitch); }
};

inline int clamp_row(int r, int height) { return r < 0 ? 0 : r >= height ? height - 1 : r; }

// A pixel of the block read as one sequence of width * height pixels: a column left of 0 or right
// of the last falls into the neighbouring row, and the sequence stops at its first and last pixel.
LANE_INLINE uint16_t sequence_pixel(const Source &s, int r, int c) {
  while (c < 0) {
    c += s.width;
    r--;
  }
  while (c >= s.width) {
    c -= s.width;
    r++;
  }
  if (r < 0)
    return s.row(0)[0];
  if (r >= s.height)
    return s.row(s.height - 1)[s.width - 1];
  return s.row(r)[c];
}

// The window of any pixel, edges included.
LANE_INLINE Window edge_window(const Source &s, int x, int y) {
  uint16_t v[4][4];
  for (int j = 0; j < 4; j++) {
    const int r = clamp_row(y - 1 + j, s.height);
    const uint16_t *row = s.row(r);
    for (int i = 0; i < 4; i++) {
      const int c = x - 1 + i;
      v[j][i] = c >= 0 && c < s.width ? row[c] : sequence_pixel(s, r, c);
    }
  }
  return {v[0][0], v[0][1], v[0][2], v[0][3], v[1][0], v[1][1], v[1][2], v[1][3],
          v[2][0], v[2][1], v[2][2], v[2][3], v[3][0], v[3][1], v[3][2], v[3][3]};
}

// The writes go through row pointers plus twice the width in bytes, so the rows must be contiguous.
bool destination_fits(BITMAP *dst, int width, int height) {
  if (!dst || width <= 0 || height <= 0 || bitmap_color_depth(dst) != 16)
    return false;
  if (dst->w < 2 * width || dst->h < 2 * height)
    return false;
  return dst->line[1] - dst->line[0] == 2 * dst->w && is_memory_bitmap(dst);
}

inline void store(uint8_t *row, int x, uint32_t word) { std::memcpy(row + 4 * x, &word, 4); }

enum Kind { TWO_XSAI, SUPER_2XSAI };

template <Kind kind> LANE_INLINE Block block_rules(const Window &w) {
  return kind == TWO_XSAI ? block_2xsai(w) : block_super2xsai(w);
}

template <Kind kind, typename V> LANE_INLINE LaneBlock<V> lane_rules(const LaneWindow<V> &w) {
  if constexpr (kind == TWO_XSAI)
    return lanes_2xsai(w);
  else
    return lanes_super2xsai(w);
}

template <Kind kind, typename V>
LANE_INLINE void scale(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height,
                       const ScaledRowSink *sink) {
  if (!src || !destination_fits(dst, width, height))
    return;
  constexpr int lanes = lane_count<V>;
  const Source s{src, src_pitch, width, height};
  const int ox = (dst->w - 2 * width) / 2;
  const int oy = (dst->h - 2 * height) / 2;
  const int row_bytes = 2 * dst->w;
  // Columns x - 1 to x + 2 lie inside the row for 1 <= x < inner_end.
  const int inner_end = width - 2;
  for (int y = 0; y < height; y++) {
    uint8_t *top = reinterpret_cast<uint8_t *>(bmp_write_line(dst, oy + 2 * y)) + 2 * ox;
    uint8_t *bottom = top + row_bytes;
    const uint16_t *r0 = s.row(clamp_row(y - 1, height));
    const uint16_t *r1 = s.row(y);
    const uint16_t *r2 = s.row(clamp_row(y + 1, height));
    const uint16_t *r3 = s.row(clamp_row(y + 2, height));
    int x = 0;
    for (; x < width && (x < 1 || x >= inner_end); x++) {
      Block out = block_rules<kind>(edge_window(s, x, y));
      store(top, x, out.top);
      store(bottom, x, out.bottom);
    }
    if (inner_end - x >= lanes) {
      // The last group may overlap the one before; it writes the same values again.
      const int last = inner_end - lanes;
      for (;; x = x + lanes < last ? x + lanes : last) {
        const V A = load<V>(r1 + x), B = load<V>(r1 + x + 1), C = load<V>(r2 + x), D = load<V>(r2 + x + 1);
        if (all_set(eq(A, B) & eq(A, C) & eq(A, D))) {
          // Every rule of both scalers gives A four times where A, B, C and D are equal.
          store_pairs(top, x, A, A);
          store_pairs(bottom, x, A, A);
        } else {
          const LaneBlock<V> out = lane_rules<kind>(lane_window<V>(r0, r1, r2, r3, x));
          store_pairs(top, x, out.top_left, out.top_right);
          store_pairs(bottom, x, out.bottom_left, out.bottom_right);
        }
        if (x == last)
          break;
      }
      x = inner_end;
    }
    for (; x < width; x++) {
      Block out = block_rules<kind>(edge_window(s, x, y));
      store(top, x, out.top);
      store(bottom, x, out.bottom);
    }
    if (sink)
      sink->rows_written(sink->context, oy + 2 * y);
  }
  bmp_unwrite_line(dst);
}

#ifdef SCALER_AVX2
// Each clears the upper vector halves on the way out: SSE code run after them would otherwise be
// slowed down (it measured three times slower here).
__attribute__((target("avx2"))) void scale_2xsai_avx2(const uint8_t *src, int src_pitch, BITMAP *dst, int width,
                                                      int height, const ScaledRowSink *sink) {
  scale<TWO_XSAI, Lanes16>(src, src_pitch, dst, width, height, sink);
  _mm256_zeroupper();
}

__attribute__((target("avx2"))) void scale_super2xsai_avx2(const uint8_t *src, int src_pitch, BITMAP *dst, int width,
                                                           int height, const ScaledRowSink *sink) {
  scale<SUPER_2XSAI, Lanes16>(src, src_pitch, dst, width, height, sink);
  _mm256_zeroupper();
}

bool use_wide_lanes() { return scaler_wide_lanes && __builtin_cpu_supports("avx2"); }
#else
void scale_2xsai_avx2(const uint8_t *, int, BITMAP *, int, int, const ScaledRowSink *) {}
void scale_super2xsai_avx2(const uint8_t *, int, BITMAP *, int, int, const ScaledRowSink *) {}
bool use_wide_lanes() { return false; }
#endif

} // namespace

bool scaler_wide_lanes = true;

int scaler_lane_count() { return use_wide_lanes() ? lane_count<Lanes16> : lane_count<Lanes8>; }

namespace {

void scale_2xsai_with(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height,
                      const ScaledRowSink *sink) {
  if (use_wide_lanes())
    scale_2xsai_avx2(src, src_pitch, dst, width, height, sink);
  else
    scale<TWO_XSAI, Lanes8>(src, src_pitch, dst, width, height, sink);
}

void scale_super2xsai_with(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height,
                           const ScaledRowSink *sink) {
  if (use_wide_lanes())
    scale_super2xsai_avx2(src, src_pitch, dst, width, height, sink);
  else
    scale<SUPER_2XSAI, Lanes8>(src, src_pitch, dst, width, height, sink);
}

} // namespace

void scale_2xsai(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height) {
  scale_2xsai_with(src, src_pitch, dst, width, height, nullptr);
}

void scale_super2xsai(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height) {
  scale_super2xsai_with(src, src_pitch, dst, width, height, nullptr);
}

void scale_2xsai_rows(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height,
                      const ScaledRowSink &sink) {
  scale_2xsai_with(src, src_pitch, dst, width, height, &sink);
}

void scale_super2xsai_rows(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height,
                           const ScaledRowSink &sink) {
  scale_super2xsai_with(src, src_pitch, dst, width, height, &sink);
}
