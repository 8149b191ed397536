// The 2xSaI and Super 2xSaI scalers: the rules for one 2x2 output block and the walk over the source.
#include "screen/scalers.h"

#include <allegro.h>

#include <cstring>

namespace {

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

inline Block pack(uint32_t top_left, uint32_t top_right, uint32_t bottom_left, uint32_t bottom_right) {
  return {top_left | top_right << 16, bottom_left | bottom_right << 16};
}

inline Block block_2xsai(const Window &w) {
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

inline Block block_super2xsai(const Window &w) {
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

// Eight neighbouring source pixels at once. The rules become selects between candidates under
// equality masks, so a textured frame costs no more than a smooth one and no branch mispredicts.
typedef uint16_t Lanes __attribute__((vector_size(16)));
typedef int16_t Counts __attribute__((vector_size(16)));
constexpr int LANES = 8;

inline Lanes load(const uint16_t *p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// All ones where equal.
inline Lanes eq(Lanes a, Lanes b) { return (Lanes)(a == b); }
inline Lanes select(Lanes mask, Lanes yes, Lanes no) { return (yes & mask) | (no & ~mask); }

inline Lanes half(Lanes a, Lanes b) {
  constexpr uint16_t colour = SCALER_COLOR_MASK & 0xFFFF, low = SCALER_LOW_PIXEL_MASK & 0xFFFF;
  return ((a & colour) >> 1) + ((b & colour) >> 1) + (a & b & low);
}

inline Lanes quarter(Lanes a, Lanes b, Lanes c, Lanes d) {
  constexpr uint16_t colour = SCALER_QCOLOR_MASK & 0xFFFF, low = SCALER_QLOW_PIXEL_MASK & 0xFFFF;
  Lanes x = ((a & colour) >> 2) + ((b & colour) >> 2) + ((c & colour) >> 2) + ((d & colour) >> 2);
  // Each channel's low bits sum to at most 12, so the sum never leaves its lane.
  Lanes y = (((a & low) + (b & low) + (c & low) + (d & low)) >> 2) & low;
  return x + y;
}

// vote1 as a count per lane: -1 where p equals both c and d, +1 where q alone does, else 0.
inline Counts vote1(Lanes p, Lanes q, Lanes c, Lanes d) {
  Lanes pc = eq(p, c), pd = eq(p, d);
  Lanes p_both = pc & pd;
  Lanes q_both = ~pc & ~pd & eq(q, c) & eq(q, d);
  // A true mask is -1 as a count.
  return (Counts)p_both - (Counts)q_both;
}
inline Counts vote2(Lanes p, Lanes q, Lanes c, Lanes d) { return -vote1(p, q, c, d); }

struct LaneWindow {
  Lanes I, E, F, J;
  Lanes G, A, B, K;
  Lanes H, C, D, L;
  Lanes M, N, O, P;
};

// The windows of the eight pixels from column x on, from the four row pointers.
inline LaneWindow lane_window(const uint16_t *r0, const uint16_t *r1, const uint16_t *r2, const uint16_t *r3, int x) {
  const uint16_t *a = r0 + x - 1, *b = r1 + x - 1, *c = r2 + x - 1, *d = r3 + x - 1;
  return {load(a), load(a + 1), load(a + 2), load(a + 3), load(b), load(b + 1), load(b + 2), load(b + 3),
          load(c), load(c + 1), load(c + 2), load(c + 3), load(d), load(d + 1), load(d + 2), load(d + 3)};
}

struct LaneBlock {
  Lanes top_left, top_right, bottom_left, bottom_right;
};

inline LaneBlock lanes_2xsai(const LaneWindow &w) {
  const Lanes I = w.I, E = w.E, F = w.F, J = w.J, G = w.G, A = w.A, B = w.B, K = w.K;
  const Lanes H = w.H, C = w.C, D = w.D, L = w.L, M = w.M, N = w.N, O = w.O;
  const Lanes ad = eq(A, D), bc = eq(B, C);
  const Lanes case1 = ad & ~bc, case2 = bc & ~ad, case3 = ad & bc, case4 = ~ad & ~bc;
  const Lanes half_ab = half(A, B), half_ac = half(A, C), quarter_abcd = quarter(A, B, C, D);

  // The conditions the cases share: case 4 tries the second condition of case 1, then of case 2.
  const Lanes t_a1 = eq(A, E) & eq(B, L);
  const Lanes t_a2 = eq(A, C) & eq(A, F) & ~eq(B, E) & eq(B, J);
  const Lanes t_b1 = eq(B, F) & eq(A, H);
  const Lanes t_b2 = eq(B, E) & eq(B, D) & ~eq(A, F) & eq(A, I);
  const Lanes top_a = (case1 & (t_a1 | t_a2)) | (case4 & t_a2);
  const Lanes top_b = (case2 & (t_b1 | t_b2)) | (case4 & ~t_a2 & t_b2);

  const Lanes b_a1 = eq(A, G) & eq(C, O);
  const Lanes b_a2 = eq(A, B) & eq(A, H) & ~eq(G, C) & eq(C, M);
  const Lanes b_c1 = eq(C, H) & eq(A, F);
  const Lanes b_c2 = eq(C, G) & eq(C, D) & ~eq(A, H) & eq(A, I);
  const Lanes bottom_a = (case1 & (b_a1 | b_a2)) | (case4 & b_a2);
  const Lanes bottom_c = (case2 & (b_c1 | b_c2)) | (case4 & ~b_a2 & b_c2);

  // In case 3 with A equal to B every candidate is A, so it needs no lane of its own.
  const Counts v = vote1(A, B, G, E) + vote2(B, A, K, F) + vote2(B, A, H, N) + vote1(A, B, L, O);
  const Counts zero = {};
  const Lanes right_a = case1 | (case3 & (Lanes)(v > zero));
  const Lanes right_b = case2 | (case3 & (Lanes)(v < zero));

  return {A, select(top_a, A, select(top_b, B, half_ab)), select(bottom_a, A, select(bottom_c, C, half_ac)),
          select(right_a, A, select(right_b, B, quarter_abcd))};
}

inline LaneBlock lanes_super2xsai(const LaneWindow &w) {
  const Lanes B0 = w.I, B1 = w.E, B2 = w.F, B3 = w.J;
  const Lanes c4 = w.G, c5 = w.A, c6 = w.B, S2 = w.K;
  const Lanes c1 = w.H, c2 = w.C, c3 = w.D, S1 = w.L;
  const Lanes A0 = w.M, A1 = w.N, A2 = w.O, A3 = w.P;
  const Lanes c2_c6 = eq(c2, c6), c5_c3 = eq(c5, c3);
  const Lanes case1 = c2_c6 & ~c5_c3, case2 = c5_c3 & ~c2_c6, case3 = c5_c3 & c2_c6;
  const Lanes half_56 = half(c5, c6);

  const Counts v = vote1(c6, c5, c1, A1) + vote1(c6, c5, c4, B1) + vote1(c6, c5, A2, S1) + vote1(c6, c5, B2, S2);
  const Counts zero = {};
  const Lanes take_c6 = case3 & (Lanes)(v > zero), take_c5 = case2 | (case3 & (Lanes)(v < zero));
  const Lanes matched = select(case1, c2, select(take_c6, c6, select(take_c5, c5, half_56)));

  const Lanes c6_c3 = eq(c6, c3), c5_c2 = eq(c5, c2);
  const Lanes lower_3 = c6_c3 & eq(c3, A1) & ~eq(c2, A2) & ~eq(c3, A0);
  const Lanes lower_2 = c5_c2 & eq(c2, A2) & ~eq(A1, c3) & ~eq(c2, A3);
  const Lanes bottom_right =
      select(lower_3, quarter(c3, c3, c3, c2), select(lower_2, quarter(c2, c2, c2, c3), half(c2, c3)));
  const Lanes upper_6 = c6_c3 & eq(c6, B1) & ~eq(c5, B2) & ~eq(c6, B0);
  const Lanes upper_5 = c5_c2 & eq(c5, B2) & ~eq(B1, c6) & ~eq(c5, B3);
  const Lanes top_right = select(upper_6, quarter(c6, c6, c6, c5), select(upper_5, quarter(c6, c5, c5, c5), half_56));
  const Lanes no_match = ~(case1 | case2 | case3);

  const Lanes half_25 = half(c2, c5);
  const Lanes blend_bottom_left =
      (c5_c3 & ~c2_c6 & eq(c4, c5) & ~eq(c5, A2)) | (eq(c5, c1) & eq(c6, c5) & ~eq(c4, c2) & ~eq(c5, A0));
  const Lanes blend_top_left =
      (c2_c6 & ~c5_c3 & eq(c1, c2) & ~eq(c2, B2)) | (eq(c4, c2) & eq(c3, c2) & ~eq(c1, c5) & ~eq(c2, B0));
  return {select(blend_top_left, half_25, c5), select(no_match, top_right, matched),
          select(blend_bottom_left, half_25, c2), select(no_match, bottom_right, matched)};
}

// Lane i's left and right pixels side by side: the first four pairs, then the last four.
inline void store_pairs(uint8_t *row, int x, Lanes left, Lanes right) {
  Lanes low = __builtin_shufflevector(left, right, 0, 8, 1, 9, 2, 10, 3, 11);
  Lanes high = __builtin_shufflevector(left, right, 4, 12, 5, 13, 6, 14, 7, 15);
  std::memcpy(row + 4 * x, &low, sizeof low);
  std::memcpy(row + 4 * x + sizeof low, &high, sizeof high);
}

inline bool all_set(Lanes m) {
  uint64_t half_masks[2];
  std::memcpy(half_masks, &m, sizeof half_masks);
  return (half_masks[0] & half_masks[1]) == ~uint64_t{0};
}

struct Source {
  const uint8_t *base;
  int pitch, width, height;
  const uint16_t *row(int r) const { return reinterpret_cast<const uint16_t *>(base + static_cast<long>(r) * pitch); }
};

inline int clamp_row(int r, int height) { return r < 0 ? 0 : r >= height ? height - 1 : r; }

// A pixel of the block read as one sequence of width * height pixels: a column left of 0 or right
// of the last falls into the neighbouring row, and the sequence stops at its first and last pixel.
uint16_t sequence_pixel(const Source &s, int r, int c) {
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

// The window of any pixel, edges included; the inner loop reads interior windows directly.
Window edge_window(const Source &s, int x, int y) {
  uint16_t v[4][4];
  for (int j = 0; j < 4; j++) {
    int r = clamp_row(y - 1 + j, s.height);
    for (int i = 0; i < 4; i++)
      v[j][i] = sequence_pixel(s, r, x - 1 + i);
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

template <Block (*Rules)(const Window &), LaneBlock (*LaneRules)(const LaneWindow &)>
void scale(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height) {
  if (!src || !destination_fits(dst, width, height))
    return;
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
      Block out = Rules(edge_window(s, x, y));
      store(top, x, out.top);
      store(bottom, x, out.bottom);
    }
    if (inner_end - x >= LANES) {
      // The last group may overlap the one before; it writes the same values again.
      const int last = inner_end - LANES;
      for (;; x = x + LANES < last ? x + LANES : last) {
        const Lanes A = load(r1 + x), B = load(r1 + x + 1), C = load(r2 + x), D = load(r2 + x + 1);
        if (all_set(eq(A, B) & eq(A, C) & eq(A, D))) {
          // Every rule of both scalers gives A four times where A, B, C and D are equal.
          store_pairs(top, x, A, A);
          store_pairs(bottom, x, A, A);
        } else {
          const LaneBlock out = LaneRules(lane_window(r0, r1, r2, r3, x));
          store_pairs(top, x, out.top_left, out.top_right);
          store_pairs(bottom, x, out.bottom_left, out.bottom_right);
        }
        if (x == last)
          break;
      }
      x = inner_end;
    }
    for (; x < width; x++) {
      Block out = Rules(x >= 1 && x < inner_end
                            ? Window{r0[x - 1], r0[x], r0[x + 1], r0[x + 2], r1[x - 1], r1[x], r1[x + 1], r1[x + 2],
                                     r2[x - 1], r2[x], r2[x + 1], r2[x + 2], r3[x - 1], r3[x], r3[x + 1], r3[x + 2]}
                            : edge_window(s, x, y));
      store(top, x, out.top);
      store(bottom, x, out.bottom);
    }
  }
  bmp_unwrite_line(dst);
}

} // namespace

void scale_2xsai(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height) {
  scale<block_2xsai, lanes_2xsai>(src, src_pitch, dst, width, height);
}

void scale_super2xsai(const uint8_t *src, int src_pitch, BITMAP *dst, int width, int height) {
  scale<block_super2xsai, lanes_super2xsai>(src, src_pitch, dst, width, height);
}
