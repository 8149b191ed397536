// The 2xSaI and Super 2xSaI scalers: blends, hand-worked neighbourhoods, edges, centring, and a
// slow reference built straight from the rules.
#include "screen/scalers.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// 5-6-5 colours whose blends are easy to work out by hand (channels red 0-31, green 0-63, blue 0-31).
constexpr uint16_t K = 0x0000; // black, the inert filler: no rule ever compares two filler pixels
constexpr uint16_t R = 0xF800; // red 31
constexpr uint16_t G = 0x07E0; // green 63
constexpr uint16_t U = 0x001F; // blue 31
constexpr uint16_t Y = 0xFFE0; // red 31, green 63
constexpr uint16_t W = 0xFFFF;

uint16_t colour_of(char c) {
  switch (c) {
  case 'R':
    return R;
  case 'G':
    return G;
  case 'U':
    return U;
  case 'Y':
    return Y;
  case 'W':
    return W;
  default:
    return K;
  }
}

struct Image {
  int w = 0, h = 0;
  std::vector<uint16_t> px; // exactly w * h pixels, so ASan sees any read outside the block
  uint16_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Rows of letters, one pixel each ('.' is black).
Image image_from(const std::vector<std::string> &rows) {
  Image img;
  img.h = static_cast<int>(rows.size());
  img.w = static_cast<int>(rows[0].size());
  for (const std::string &row : rows)
    for (char c : row)
      img.px.push_back(colour_of(c));
  return img;
}

using Scaler = void (*)(const uint8_t *, int, BITMAP *, int, int);

struct Scaled {
  BITMAP *bmp;
  explicit Scaled(int w, int h) : bmp(create_bitmap_ex(16, w, h)) {}
  ~Scaled() { destroy_bitmap(bmp); }
  Scaled(const Scaled &) = delete;
  Scaled &operator=(const Scaled &) = delete;
  uint16_t at(int x, int y) const { return reinterpret_cast<uint16_t *>(bmp->line[y])[x]; }
};

void run(Scaler scaler, const Image &img, BITMAP *dst) {
  scaler(reinterpret_cast<const uint8_t *>(img.px.data()), 2 * img.w, dst, img.w, img.h);
}

// ---- Reference: per-channel arithmetic and the rules read literally ----

uint16_t ref_channels(int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 5 | b); }
int red(uint16_t p) { return p >> 11; }
int green(uint16_t p) { return (p >> 5) & 63; }
int blue(uint16_t p) { return p & 31; }

// Halving and quartering round each channel down.
uint16_t ref_half(uint16_t a, uint16_t b) {
  return ref_channels((red(a) + red(b)) / 2, (green(a) + green(b)) / 2, (blue(a) + blue(b)) / 2);
}
uint16_t ref_quarter(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
  return ref_channels((red(a) + red(b) + red(c) + red(d)) / 4, (green(a) + green(b) + green(c) + green(d)) / 4,
                      (blue(a) + blue(b) + blue(c) + blue(d)) / 4);
}

int ref_vote1(uint16_t p, uint16_t q, uint16_t c, uint16_t d) {
  int x = 0, y = 0;
  if (p == c)
    x++;
  else if (q == c)
    y++;
  if (p == d)
    x++;
  else if (q == d)
    y++;
  return (x <= 1 ? 1 : 0) - (y <= 1 ? 1 : 0);
}

// The block as one sequence of pixels, clamped at both ends; rows outside repeat the edge row.
uint16_t ref_pixel(const Image &img, int x, int y) {
  int row = y < 0 ? 0 : y >= img.h ? img.h - 1 : y;
  long i = static_cast<long>(row) * img.w + x;
  long last = static_cast<long>(img.w) * img.h - 1;
  i = i < 0 ? 0 : i > last ? last : i;
  return img.px[static_cast<size_t>(i)];
}

struct RefBlock {
  uint16_t tl, tr, bl, br;
};

RefBlock ref_2xsai(const Image &img, int x, int y) {
  auto p = [&](int dx, int dy) { return ref_pixel(img, x + dx, y + dy); };
  uint16_t I = p(-1, -1), E = p(0, -1), F = p(1, -1), J = p(2, -1);
  uint16_t G_ = p(-1, 0), A = p(0, 0), B = p(1, 0), K_ = p(2, 0);
  uint16_t H = p(-1, 1), C = p(0, 1), D = p(1, 1), L = p(2, 1);
  uint16_t M = p(-1, 2), N = p(0, 2), O = p(1, 2);
  uint16_t t, b, r;
  if (A == D && B != C) {
    t = ((A == E && B == L) || (A == C && A == F && B != E && B == J)) ? A : ref_half(A, B);
    b = ((A == G_ && C == O) || (A == B && A == H && G_ != C && C == M)) ? A : ref_half(A, C);
    r = A;
  } else if (B == C && A != D) {
    t = ((B == F && A == H) || (B == E && B == D && A != F && A == I)) ? B : ref_half(A, B);
    b = ((C == H && A == F) || (C == G_ && C == D && A != H && A == I)) ? C : ref_half(A, C);
    r = B;
  } else if (A == D && B == C) {
    if (A == B) {
      t = b = r = A;
    } else {
      t = ref_half(A, B);
      b = ref_half(A, C);
      int v = ref_vote1(A, B, G_, E) - ref_vote1(B, A, K_, F) - ref_vote1(B, A, H, N) + ref_vote1(A, B, L, O);
      r = v > 0 ? A : v < 0 ? B : ref_quarter(A, B, C, D);
    }
  } else {
    r = ref_quarter(A, B, C, D);
    if (A == C && A == F && B != E && B == J)
      t = A;
    else if (B == E && B == D && A != F && A == I)
      t = B;
    else
      t = ref_half(A, B);
    if (A == B && A == H && G_ != C && C == M)
      b = A;
    else if (C == G_ && C == D && A != H && A == I)
      b = C;
    else
      b = ref_half(A, C);
  }
  return {A, t, b, r};
}

RefBlock ref_super2xsai(const Image &img, int x, int y) {
  auto p = [&](int dx, int dy) { return ref_pixel(img, x + dx, y + dy); };
  uint16_t B0 = p(-1, -1), B1 = p(0, -1), B2 = p(1, -1), B3 = p(2, -1);
  uint16_t c4 = p(-1, 0), c5 = p(0, 0), c6 = p(1, 0), S2 = p(2, 0);
  uint16_t c1 = p(-1, 1), c2 = p(0, 1), c3 = p(1, 1), S1 = p(2, 1);
  uint16_t A0 = p(-1, 2), A1 = p(0, 2), A2 = p(1, 2), A3 = p(2, 2);
  uint16_t p1a, p1b, p2a, p2b;
  if (c2 == c6 && c5 != c3) {
    p1b = p2b = c2;
  } else if (c5 == c3 && c2 != c6) {
    p1b = p2b = c5;
  } else if (c5 == c3 && c2 == c6) {
    int v =
        ref_vote1(c6, c5, c1, A1) + ref_vote1(c6, c5, c4, B1) + ref_vote1(c6, c5, A2, S1) + ref_vote1(c6, c5, B2, S2);
    p1b = p2b = v > 0 ? c6 : v < 0 ? c5 : ref_half(c5, c6);
  } else {
    if (c6 == c3 && c3 == A1 && c2 != A2 && c3 != A0)
      p2b = ref_quarter(c3, c3, c3, c2);
    else if (c5 == c2 && c2 == A2 && A1 != c3 && c2 != A3)
      p2b = ref_quarter(c2, c2, c2, c3);
    else
      p2b = ref_half(c2, c3);
    if (c6 == c3 && c6 == B1 && c5 != B2 && c6 != B0)
      p1b = ref_quarter(c6, c6, c6, c5);
    else if (c5 == c2 && c5 == B2 && B1 != c6 && c5 != B3)
      p1b = ref_quarter(c6, c5, c5, c5);
    else
      p1b = ref_half(c5, c6);
  }
  bool blend_low = (c5 == c3 && c2 != c6 && c4 == c5 && c5 != A2) || (c5 == c1 && c6 == c5 && c4 != c2 && c5 != A0);
  p2a = blend_low ? ref_half(c2, c5) : c2;
  bool blend_high = (c2 == c6 && c5 != c3 && c1 == c2 && c2 != B2) || (c4 == c2 && c3 == c2 && c1 != c5 && c2 != B0);
  p1a = blend_high ? ref_half(c2, c5) : c5;
  return {p1a, p1b, p2a, p2b};
}

// ---- Blends and votes ----

TEST(ScalerBlends, BlackWhiteAndThreeToOne) {
  EXPECT_EQ(blend_half(0x0000, 0xFFFF), 0x7BEF);
  EXPECT_EQ(blend_quarter(0xFFFF, 0xFFFF, 0xFFFF, 0x0000), 0xBDF7);
}

TEST(ScalerBlends, RoundEachChannelDownWithoutCarryingIntoTheNext) {
  // Hand-worked: each channel is the floor of the mean, so no channel bleeds into its neighbour.
  struct Case {
    uint16_t a, b, c, d, half_ab, quarter_abcd;
  } cases[] = {
      {R, G, U, K, 0x7BE0, 0x39E7},                     // half: red 15, green 31; quarter: 7, 15, 7
      {R, R, R, U, 0xF800, 0xB807},                     // red 93/4 = 23, blue 31/4 = 7
      {W, W, W, W, 0xFFFF, 0xFFFF},                     // equal pixels stay as they are
      {0x0821, 0x0000, 0x0821, 0x0821, 0x0000, 0x0000}, // a lone lowest bit rounds away
      {0x0821, 0x0821, 0x0821, 0x0821, 0x0821, 0x0821},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(blend_half(c.a, c.b), c.half_ab) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(blend_quarter(c.a, c.b, c.c, c.d), c.quarter_abcd) << std::hex << c.a;
  }
  std::mt19937 rng(7);
  for (int i = 0; i < 100000; i++) {
    uint16_t a = rng(), b = rng(), c = rng(), d = rng();
    ASSERT_EQ(blend_half(a, b), ref_half(a, b)) << std::hex << a << " " << b;
    ASSERT_EQ(blend_quarter(a, b, c, d), ref_quarter(a, b, c, d)) << std::hex << a << " " << b << " " << c;
  }
}

TEST(ScalerBlends, VotesCountWhoAgreesWithBothNeighbours) {
  struct Case {
    uint16_t p, q, c, d;
    int vote;
  } cases[] = {
      {R, G, R, R, -1}, // p agrees with both
      {R, G, G, G, 1},  // q alone agrees with both
      {R, G, R, G, 0},  // one each
      {R, G, U, U, 0},  // nobody
      {R, R, R, R, -1}, // p wins a tie with itself
  };
  for (const Case &c : cases) {
    EXPECT_EQ(vote1(c.p, c.q, c.c, c.d), c.vote);
    EXPECT_EQ(vote2(c.p, c.q, c.c, c.d), -c.vote);
  }
}

// ---- Scaling, run once with 8 pixels at a time and once with the widest the processor offers ----

class Scaling : public testing::TestWithParam<bool> {
protected:
  void SetUp() override { scaler_wide_lanes = GetParam(); }
  void TearDown() override { scaler_wide_lanes = true; }
};

INSTANTIATE_TEST_SUITE_P(Lanes, Scaling, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &lanes) { return lanes.param ? "Widest" : "Eight"; });

TEST_P(Scaling, TakesThePixelsAtATimeAsAsked) {
#if defined(__x86_64__) || defined(__i386__)
  int widest = __builtin_cpu_supports("avx2") ? 16 : 8;
#else
  int widest = 8;
#endif
  EXPECT_EQ(scaler_lane_count(), GetParam() ? widest : 8);
}

// ---- Hand-worked neighbourhoods ----

struct HandCase {
  const char *name;
  std::vector<std::string> rows; // the 4x4 window I E F J / G A B K / H C D L / M N O P
  uint16_t tl, tr, bl, br;       // the output block of A, worked out by hand
};

// Each case runs on the 4x4 block alone and again with sixteen black columns appended, so that A is
// scaled both one pixel at a time and in a group.
void check_hand_cases(Scaler scaler, const std::vector<HandCase> &cases) {
  for (const HandCase &c : cases) {
    for (int extra : {0, 16}) {
      std::vector<std::string> rows = c.rows;
      for (std::string &row : rows)
        row += std::string(static_cast<size_t>(extra), '.');
      Image img = image_from(rows);
      Scaled out(2 * img.w, 2 * img.h);
      run(scaler, img, out.bmp);
      SCOPED_TRACE(std::string(c.name) + (extra ? " (in a group)" : " (single)"));
      EXPECT_EQ(out.at(2, 2), c.tl);
      EXPECT_EQ(out.at(3, 2), c.tr);
      EXPECT_EQ(out.at(2, 3), c.bl);
      EXPECT_EQ(out.at(3, 3), c.br);
    }
  }
}

TEST_P(Scaling, TwoXSaIHandWorkedNeighbourhoods) {
  check_hand_cases(scale_2xsai,
                   {
                       // Rule 1: A = D, B != C; r = A.
                       {"1 t=A by A=E and B=L", {".R..", ".RG.", ".URG", "...."}, R, R, 0x780F, R},
                       {"1 t=A by A=C, A=F, B!=E, B=J", {"..RG", ".RG.", ".RR.", "...."}, R, R, R, R},
                       {"1 b=A by A=G and C=O", {"....", "RRG.", ".UR.", "..U."}, R, 0x7BE0, R, R},
                       {"1 b=A by A=B, A=H, G!=C, C=M", {"....", ".RR.", "RUR.", "U..."}, R, R, R, R},
                       {"1 neither: half(A,B), half(A,C)", {"....", ".RG.", ".UR.", "...."}, R, 0x7BE0, 0x780F, R},
                       // Rule 2: B = C, A != D; r = B.
                       {"2 t=B by B=F and A=H", {"..G.", ".RG.", "RGU.", "...."}, R, G, 0x7BE0, G},
                       {"2 t=B by B=E, B=D, A!=F, A=I", {"RG..", ".RG.", ".GG.", "...."}, R, G, 0x7BE0, G},
                       {"2 b=C by C=H and A=F", {"..R.", ".RG.", "GGU.", "...."}, R, 0x7BE0, G, G},
                       {"2 b=C by C=G, C=D, A!=H, A=I", {"R...", "GRG.", ".GG.", "...."}, R, 0x7BE0, G, G},
                       {"2 neither", {"....", ".RG.", ".GU.", "...."}, R, 0x7BE0, 0x7BE0, G},
                       // Rule 3: A = D, B = C.
                       {"3 all equal", {"GUY.", "URR.", "YRRG", "..U."}, R, R, R, R},
                       {"3 vote > 0 gives r=A (K=F=B)", {"..G.", ".RGG", ".GR.", "...."}, R, 0x7BE0, 0x7BE0, R},
                       {"3 vote < 0 gives r=B (G=E=A)", {".R..", "RRG.", ".GR.", "...."}, R, 0x7BE0, 0x7BE0, G},
                       {"3 no votes: quarter", {"....", ".RG.", ".GR.", "...."}, R, 0x7BE0, 0x7BE0, 0x7BE0},
                       {"3 votes cancel: quarter", {".RG.", "RRGG", ".GR.", "...."}, R, 0x7BE0, 0x7BE0, 0x7BE0},
                       // Rule 4: A != D, B != C; r = quarter(A, B, C, D).
                       {"4 t=A by A=C, A=F, B!=E, B=J", {"..RG", ".RG.", ".RY.", "...."}, R, R, R, 0xBBE0},
                       {"4 t=B by B=E, B=D, A!=F, A=I", {"RG..", ".RG.", ".UG.", "...."}, R, G, 0x780F, 0x3BE7},
                       {"4 b=A by A=B, A=H, G!=C, C=M", {"....", ".RR.", "RUY.", "U..."}, R, R, R, 0xB9E7},
                       {"4 b=C by C=G, C=D, A!=H, A=I", {"R...", "URG.", ".UU.", "...."}, R, 0x7BE0, U, 0x39EF},
                       {"4 none", {"....", ".RG.", ".UY.", "...."}, R, 0x7BE0, 0x780F, 0x7BE7},
                   });
}

TEST_P(Scaling, Super2xSaIHandWorkedNeighbourhoods) {
  // The window in Super 2xSaI's names: B0 B1 B2 B3 / c4 c5 c6 S2 / c1 c2 c3 S1 / A0 A1 A2 A3.
  check_hand_cases(
      scale_super2xsai,
      {
          // Right column, c2 = c6 and c5 != c3: c2.
          {"right: c2=c6", {"....", ".RG.", ".GU.", "...."}, R, G, G, G},
          {"p1a blends: c2=c6, c5!=c3, c1=c2, c2!=B2", {"....", ".RG.", "GGU.", "...."}, 0x7BE0, G, G, G},
          {"p1a: B2 = c2 vetoes the blend", {"..G.", ".RG.", "GGU.", "...."}, R, G, G, G},
          // Right column, c5 = c3 and c2 != c6: c5.
          {"right: c5=c3", {"....", ".RU.", ".GR.", "...."}, R, R, G, R},
          {"p2a blends: c5=c3, c2!=c6, c4=c5, c5!=A2", {"....", "RRU.", ".GR.", "...."}, R, R, 0x7BE0, R},
          {"p2a: A2 = c5 vetoes the blend", {"....", "RRU.", ".GR.", "..R."}, R, R, G, R},
          // Right column, c5 = c3 and c2 = c6: the vote.
          {"right: vote > 0 gives c6 (c1=A1=c5)", {"....", ".RG.", "RGR.", ".R.."}, R, G, G, G},
          {"right: vote < 0 gives c5 (c4=B1=c6)", {".G..", "GRG.", ".GR.", "...."}, R, R, G, R},
          {"right: no votes gives half(c5,c6)", {"....", ".RG.", ".GR.", "...."}, R, 0x7BE0, G, 0x7BE0},
          // Right column otherwise: each pixel on its own.
          {"right: halves", {"....", ".RG.", ".UY.", "...."}, R, 0x7BE0, U, 0x7BEF},
          {"p1b, p2b: 3:1 towards c6 and c3", {".G..", ".RG.", ".UG.", ".G.."}, R, 0x3DE0, U, 0x05E7},
          {"p1b, p2b: 3:1 towards c5 and c2", {"..R.", ".RG.", ".RU.", "..R."}, R, 0xB9E0, R, 0xB807},
          {"p1b, p2b: B0 and A0 veto", {"GG..", ".RG.", ".UG.", "GG.."}, R, 0x7BE0, U, 0x03EF},
          // Left column, second clauses.
          {"p2a blends: c5=c1, c6=c5, c4!=c2, c5!=A0", {"....", ".RR.", "RGU.", "...."}, R, R, 0x7BE0, 0x03EF},
          {"p1a blends: c4=c2, c3=c2, c1!=c5, c2!=B0", {"....", "GRU.", ".GG.", "...."}, 0x7BE0, 0x780F, G, G},
      });
}

// ---- Edges: what stands in for the neighbours outside the block ----

struct EdgeCase {
  const char *name;
  std::vector<std::string> rows;
  int x, y;                // the source pixel looked at
  uint16_t tl, tr, bl, br; // its 2x2 block, worked out by hand
};

void check_edge_cases(Scaler scaler, const std::vector<EdgeCase> &cases) {
  for (const EdgeCase &c : cases) {
    Image img = image_from(c.rows);
    Scaled out(2 * img.w, 2 * img.h);
    run(scaler, img, out.bmp);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(out.at(2 * c.x, 2 * c.y), c.tl);
    EXPECT_EQ(out.at(2 * c.x + 1, 2 * c.y), c.tr);
    EXPECT_EQ(out.at(2 * c.x, 2 * c.y + 1), c.bl);
    EXPECT_EQ(out.at(2 * c.x + 1, 2 * c.y + 1), c.br);
  }
}

TEST_P(Scaling, TwoXSaIEdgeNeighbours) {
  check_edge_cases(
      scale_2xsai,
      {
          // Row -1 repeats row 0, so E = A and rule 1's A=E, B=L gives t = A (a black row would blend).
          {"top row: the row above repeats row 0", {".RG.", ".URG", "....", "...."}, 1, 0, R, R, 0x780F, R},
          // Rows 4 and 5 repeat row 3: C = A and D = B, so rule 4 applies with r = quarter(R, G, R, G).
          {"last row: the rows below repeat it", {"....", "....", "....", ".RG."}, 1, 3, R, 0x7BE0, R, 0x7BE0},
          // The first pixel is its own left neighbour: G = A, and with C = O rule 1 gives b = A.
          {"first pixel: its own left neighbour", {"RG..", "UR..", ".U..", "...."}, 0, 0, R, 0x7BE0, R, R},
          // Left of (0,1) is (3,0): red there gives b = A, yellow gives half(A, C).
          {"left of column 0 is the last pixel above (equal)", {"...R", "RG..", "UR..", ".U.."}, 0, 1, R, 0x7BE0, R, R},
          {"left of column 0 is the last pixel above (different)",
           {"...Y", "RG..", "UR..", ".U.."},
           0,
           1,
           R,
           0x7BE0,
           0x780F,
           R},
          // Right of (3,1): B = (0,2), D = (0,3), L = (1,3); rule 1 with A=E, B=L gives t = A.
          {"right of the last column is the row below", {"...R", "...R", "G..U", "RG.."}, 3, 1, R, R, 0x780F, R},
      });
}

TEST_P(Scaling, ReadNothingOutsideTheBlockAtAnySize) {
  // The source vectors hold exactly width * height pixels; ASan reports any read beyond them.
  std::mt19937 rng(3);
  const uint16_t palette[] = {R, G, U, Y};
  for (Scaler scaler : {scale_2xsai, scale_super2xsai}) {
    for (int w : {1, 2, 3, 4, 5, 9, 10, 11, 12, 19, 20, 21, 35}) {
      for (int h : {1, 2, 3, 5}) {
        Image img;
        img.w = w;
        img.h = h;
        for (int i = 0; i < w * h; i++)
          img.px.push_back(palette[rng() % 4]);
        Scaled out(2 * w, 2 * h);
        run(scaler, img, out.bmp);
        for (int y = 0; y < h; y++)
          for (int x = 0; x < w; x++) {
            RefBlock want = scaler == scale_2xsai ? ref_2xsai(img, x, y) : ref_super2xsai(img, x, y);
            ASSERT_EQ(out.at(2 * x, 2 * y), want.tl) << w << "x" << h << " at " << x << "," << y;
            ASSERT_EQ(out.at(2 * x + 1, 2 * y), want.tr) << w << "x" << h << " at " << x << "," << y;
            ASSERT_EQ(out.at(2 * x, 2 * y + 1), want.bl) << w << "x" << h << " at " << x << "," << y;
            ASSERT_EQ(out.at(2 * x + 1, 2 * y + 1), want.br) << w << "x" << h << " at " << x << "," << y;
          }
      }
    }
  }
}

// ---- Whole pictures ----

void expect_matches_reference(Scaler scaler, const Image &img, const char *what) {
  Scaled out(2 * img.w, 2 * img.h);
  run(scaler, img, out.bmp);
  int wrong = 0;
  for (int y = 0; y < img.h; y++)
    for (int x = 0; x < img.w; x++) {
      RefBlock want = scaler == scale_2xsai ? ref_2xsai(img, x, y) : ref_super2xsai(img, x, y);
      RefBlock got{out.at(2 * x, 2 * y), out.at(2 * x + 1, 2 * y), out.at(2 * x, 2 * y + 1),
                   out.at(2 * x + 1, 2 * y + 1)};
      if (std::memcmp(&want, &got, sizeof want) != 0 && wrong++ < 5)
        ADD_FAILURE() << what << ": block " << x << "," << y << " differs";
    }
  EXPECT_EQ(wrong, 0) << what;
}

// Small palettes make the equality rules fire often; runs give the flat stretches a real frame has.
Image varied_image(int w, int h, int colours, int run_length, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint16_t> palette;
  for (int i = 0; i < colours; i++)
    palette.push_back(static_cast<uint16_t>(rng()));
  Image img;
  img.w = w;
  img.h = h;
  uint16_t current = palette[0];
  for (int i = 0; i < w * h; i++) {
    if (rng() % static_cast<uint32_t>(run_length) == 0)
      current = palette[rng() % static_cast<uint32_t>(colours)];
    // Some rows copy the row above, as vertical runs.
    img.px.push_back(i >= w && rng() % 3 == 0 ? img.px[static_cast<size_t>(i - w)] : current);
  }
  return img;
}

TEST_P(Scaling, MatchTheReferenceOnVariedPictures) {
  struct Case {
    const char *name;
    int w, h, colours, run_length;
    uint32_t seed;
  } cases[] = {
      {"two colours, speckled", 37, 23, 2, 1, 1},
      {"three colours, speckled", 64, 16, 3, 1, 2},
      {"four colours, short runs", 101, 9, 4, 3, 3},
      {"full frame, five colours, runs", 320, 200, 5, 6, 4},
      {"full frame, many colours, long runs", 320, 200, 40, 30, 5},
  };
  for (const Case &c : cases) {
    Image img = varied_image(c.w, c.h, c.colours, c.run_length, c.seed);
    expect_matches_reference(scale_2xsai, img, c.name);
    expect_matches_reference(scale_super2xsai, img, c.name);
  }
}

TEST_P(Scaling, FlatFrameStaysFlat) {
  Image img;
  img.w = 320;
  img.h = 200;
  img.px.assign(320 * 200, 0x5AB3);
  for (Scaler scaler : {scale_2xsai, scale_super2xsai}) {
    Scaled out(640, 400);
    clear_to_color(out.bmp, 0);
    run(scaler, img, out.bmp);
    int other = 0;
    for (int y = 0; y < 400; y++)
      for (int x = 0; x < 640; x++)
        other += out.at(x, y) != 0x5AB3;
    EXPECT_EQ(other, 0);
  }
}

TEST_P(Scaling, DiagonalLineIsSmoothed) {
  // Colour R on the diagonal (i, i) of a flat U background.
  Image img;
  img.w = img.h = 16;
  img.px.assign(16 * 16, U);
  for (int i = 0; i < 16; i++)
    img.px[static_cast<size_t>(i) * 16 + i] = R;
  const uint16_t h = blend_half(R, U); // 0x780F
  ASSERT_EQ(h, 0x780F);
  {
    // 2xSaI: A = D, B = C, and all four votes favour A, so a diagonal block is R, h / h, R.
    Scaled out(32, 32);
    run(scale_2xsai, img, out.bmp);
    for (int i = 2; i < 13; i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(out.at(2 * i, 2 * i), R);
      EXPECT_EQ(out.at(2 * i + 1, 2 * i), h);
      EXPECT_EQ(out.at(2 * i, 2 * i + 1), h);
      EXPECT_EQ(out.at(2 * i + 1, 2 * i + 1), R);
    }
  }
  {
    // Super 2xSaI: the diagonal block is R, R / U, R and the block above it U, U / R, U, so the line
    // steps one output pixel at a time instead of in 2x2 squares (these rules blend nothing here).
    Scaled out(32, 32);
    run(scale_super2xsai, img, out.bmp);
    for (int i = 2; i < 13; i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(out.at(2 * i, 2 * i), R);
      EXPECT_EQ(out.at(2 * i + 1, 2 * i), R);
      EXPECT_EQ(out.at(2 * i, 2 * i + 1), U);
      EXPECT_EQ(out.at(2 * i + 1, 2 * i + 1), R);
      EXPECT_EQ(out.at(2 * i, 2 * i - 2), U);
      EXPECT_EQ(out.at(2 * i + 1, 2 * i - 2), U);
      EXPECT_EQ(out.at(2 * i, 2 * i - 1), R);
      EXPECT_EQ(out.at(2 * i + 1, 2 * i - 1), U);
    }
  }
}

TEST_P(Scaling, RowsOfAWiderBufferAreReadAsTheirOwnSequence) {
  // A 21x7 block inside a buffer 30 pixels wide: the padding is never one of the neighbours.
  Image block = varied_image(21, 7, 3, 2, 9);
  const int pitch_pixels = 30;
  std::vector<uint16_t> buffer(static_cast<size_t>(pitch_pixels) * block.h, W);
  for (int y = 0; y < block.h; y++)
    for (int x = 0; x < block.w; x++)
      buffer[static_cast<size_t>(y) * pitch_pixels + x] = block.at(x, y);
  for (Scaler scaler : {scale_2xsai, scale_super2xsai}) {
    Scaled out(2 * block.w, 2 * block.h);
    scaler(reinterpret_cast<const uint8_t *>(buffer.data()), 2 * pitch_pixels, out.bmp, block.w, block.h);
    Scaled want(2 * block.w, 2 * block.h);
    run(scaler, block, want.bmp);
    for (int y = 0; y < 2 * block.h; y++)
      for (int x = 0; x < 2 * block.w; x++)
        ASSERT_EQ(out.at(x, y), want.at(x, y)) << x << "," << y;
  }
}

TEST_P(Scaling, LargerDestinationReceivesThePictureCentred) {
  struct Case {
    int dst_w, dst_h, ox, oy;
  } cases[] = {
      {13, 10, 2, 2}, // (13 - 8) / 2, (10 - 6) / 2
      {11, 9, 1, 1},  // odd offsets: the pairs straddle 32-bit boundaries
      {8, 6, 0, 0},
      {30, 6, 11, 0},
  };
  Image img = varied_image(4, 3, 3, 1, 11);
  for (Scaler scaler : {scale_2xsai, scale_super2xsai}) {
    Scaled exact(8, 6);
    run(scaler, img, exact.bmp);
    for (const Case &c : cases) {
      SCOPED_TRACE(c.dst_w);
      Scaled out(c.dst_w, c.dst_h);
      clear_to_color(out.bmp, 0x1234);
      run(scaler, img, out.bmp);
      for (int y = 0; y < c.dst_h; y++)
        for (int x = 0; x < c.dst_w; x++) {
          bool inside = x >= c.ox && x < c.ox + 8 && y >= c.oy && y < c.oy + 6;
          uint16_t want = inside ? exact.at(x - c.ox, y - c.oy) : 0x1234;
          ASSERT_EQ(out.at(x, y), want) << x << "," << y;
        }
    }
  }
}

TEST_P(Scaling, UnfitDestinationIsLeftAlone) {
  Image img = varied_image(8, 8, 3, 1, 13);
  struct Case {
    const char *name;
    int depth, w, h;
  } cases[] = {
      {"too narrow", 16, 15, 16},
      {"too short", 16, 16, 15},
      {"32-bit", 32, 16, 16},
  };
  for (Scaler scaler : {scale_2xsai, scale_super2xsai}) {
    for (const Case &c : cases) {
      BITMAP *dst = create_bitmap_ex(c.depth, c.w, c.h);
      clear_to_color(dst, 0x1234);
      run(scaler, img, dst);
      int changed = 0;
      for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
          changed += getpixel(dst, x, y) != 0x1234;
      EXPECT_EQ(changed, 0) << c.name;
      destroy_bitmap(dst);
    }
    // A sub-bitmap's rows are not contiguous at twice its width.
    BITMAP *parent = create_bitmap_ex(16, 40, 20);
    BITMAP *sub = create_sub_bitmap(parent, 4, 2, 16, 16);
    clear_to_color(parent, 0x1234);
    run(scaler, img, sub);
    int changed = 0;
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 40; x++)
        changed += getpixel(parent, x, y) != 0x1234;
    EXPECT_EQ(changed, 0) << "sub-bitmap";
    destroy_bitmap(sub);
    destroy_bitmap(parent);
  }
}

} // namespace
