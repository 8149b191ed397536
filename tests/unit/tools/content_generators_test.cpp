// The content tools' integer foundations: trigonometry, square root, noise and the WAV writer;
// and the measure of how far apart the worm looks are.
#include "tools/content/fixed_math.h"
#include "tools/content/wav.h"
#include "tools/content/worm_looks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(ContentFixedMath, SineAtKnownAngles) {
  struct Row {
    int32_t angle;
    int32_t expected; // Q16
  };
  const Row rows[] = {
      {0, 0},
      {fx::TURN / 4, 65536},
      {fx::TURN / 2, 0},
      {3 * fx::TURN / 4, -65536},
      {fx::TURN / 12, 32766},   // 30 degrees (the angle rounds down a little)
      {fx::TURN / 8, 46341},    // 45 degrees: 65536 / sqrt 2
      {fx::TURN / 6, 56754},    // 60 degrees
      {-fx::TURN / 12, -32766}, // negative angles wrap
      {fx::TURN + fx::TURN / 12, 32766},
  };
  for (const Row &r : rows)
    EXPECT_NEAR(fx::sin(r.angle), r.expected, 1) << "angle " << r.angle;
}

TEST(ContentFixedMath, CosineIsSineAQuarterTurnOn) {
  for (int32_t a = -70000; a < 70000; a += 977)
    EXPECT_EQ(fx::cos(a), fx::sin(a + fx::TURN / 4));
  EXPECT_EQ(fx::cos(0), 65536);
  EXPECT_EQ(fx::cos(fx::TURN / 2), -65536);
}

TEST(ContentFixedMath, SineStaysOnTheUnitCircle) {
  for (int32_t a = 0; a < fx::TURN; a += 331) {
    int64_t s = fx::sin(a), c = fx::cos(a);
    EXPECT_NEAR(static_cast<double>(s * s + c * c) / 65536.0 / 65536.0, 1.0, 0.0002) << "angle " << a;
  }
}

TEST(ContentFixedMath, IntegerSquareRoot) {
  const uint64_t cases[][2] = {
      {0, 0}, {1, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10}, {4294967295u, 65535}, {uint64_t{1} << 40, uint64_t{1} << 20}};
  for (const auto &c : cases)
    EXPECT_EQ(fx::isqrt(c[0]), c[1]) << c[0];
}

TEST(ContentFixedMath, NoiseIsDeterministicSmoothAndInRange) {
  int32_t lo = 65536, hi = -1;
  for (int y = -40; y < 40; y += 3)
    for (int x = -40; x < 40; x += 3) {
      int32_t v = fx::noise(x, y, 16, 7);
      EXPECT_EQ(v, fx::noise(x, y, 16, 7));
      lo = v < lo ? v : lo;
      hi = v > hi ? v : hi;
      // Neighbouring pixels of a 16-pixel lattice differ by a small step only.
      int32_t step = fx::noise(x + 1, y, 16, 7) - v;
      EXPECT_LT(step < 0 ? -step : step, 65536 / 8);
      int32_t f = fx::fbm(x, y, 32, 4, 9);
      EXPECT_GE(f, 0);
      EXPECT_LE(f, 65535);
    }
  EXPECT_GE(lo, 0);
  EXPECT_LE(hi, 65535);
  EXPECT_GT(hi - lo, 20000) << "noise should use its range";
  EXPECT_NE(fx::noise(5, 5, 16, 7), fx::noise(5, 5, 16, 8)) << "seeds give different fields";
}

TEST(ContentFixedMath, GeneratorRepeatsForASeed) {
  fx::Rng a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; i++) {
    uint32_t va = a.next();
    EXPECT_EQ(va, b.next());
    differs |= va != c.next();
    int32_t r = a.range(-3, 3);
    EXPECT_GE(r, -3);
    EXPECT_LE(r, 3);
    b.range(-3, 3);
    c.range(-3, 3);
  }
  EXPECT_TRUE(differs);
}

uint32_t u32_at(const std::vector<uint8_t> &b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint32_t u16_at(const std::vector<uint8_t> &b, size_t at) { return b[at] | (b[at + 1] << 8); }

TEST(ContentWav, HeaderDescribesSixteenBitMonoPcm) {
  std::vector<int16_t> s = {0, 1, -1, 32767, -32768};
  std::vector<uint8_t> b = wav::encode(s, 22050);
  ASSERT_EQ(b.size(), 44u + 10u);
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  EXPECT_EQ(u32_at(b, 4), b.size() - 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u32_at(b, 16), 16u);    // fmt chunk size
  EXPECT_EQ(u16_at(b, 20), 1u);     // PCM
  EXPECT_EQ(u16_at(b, 22), 1u);     // mono
  EXPECT_EQ(u32_at(b, 24), 22050u); // rate
  EXPECT_EQ(u32_at(b, 28), 44100u); // bytes per second
  EXPECT_EQ(u16_at(b, 32), 2u);     // block align
  EXPECT_EQ(u16_at(b, 34), 16u);    // bits
  EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32_at(b, 40), 10u);
  // Samples little-endian, two's complement.
  EXPECT_EQ(u16_at(b, 44 + 2), 1u);
  EXPECT_EQ(u16_at(b, 44 + 4), 0xFFFFu);
  EXPECT_EQ(u16_at(b, 44 + 6), 0x7FFFu);
  EXPECT_EQ(u16_at(b, 44 + 8), 0x8000u);
}

// Three looks on a sheet of three 16-pixel rows: each reference cell holds one pixel drawn alike
// in every row (an eye), see-through pixels, and the look's own pixels.
TEST(ContentWormLooks, MainColourIsTheMeanOfWhatTellsALookApart) {
  const uint32_t own[3][2] = {{0xFF0000, 0xFF0000}, {0x0000FF, 0x000000}, {0xFE0000, 0xFF0000}};
  auto pixel = [&](int x, int y) -> uint32_t {
    int row = y / worm_looks::CELL, cx = x - worm_looks::REFERENCE_COLUMN * worm_looks::CELL, cy = y % 16;
    if (cx == 3 && cy == 3)
      return 0xF8F8F8; // the same in every look
    if (cx == 5 && cy == 5)
      return own[row][0];
    if (cx == 6 && cy == 5)
      return own[row][1];
    return worm_looks::SEE_THROUGH;
  };
  std::vector<uint32_t> colours = worm_looks::main_colours(pixel, 3);
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_EQ(colours[0], 0xFF0000u);
  EXPECT_EQ(colours[1], 0x000080u); // blue and black, rounded
  // Pixel (6, 5) is red in looks 0 and 2 but black in look 1, so it counts for all three.
  EXPECT_EQ(colours[2], 0xFF0000u);
  std::vector<worm_looks::Pair> pairs = worm_looks::pairs_by_distance(colours);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].first, 0);
  EXPECT_EQ(pairs[0].second, 2);
  EXPECT_NEAR(pairs[0].distance, 0.0, 1e-9);
  EXPECT_LE(pairs[1].distance, pairs[2].distance);
}

TEST(ContentWormLooks, DeltaEOfKnownColours) {
  struct Row {
    uint32_t a, b;
    double expected;
  } rows[] = {
      {0x000000, 0xFFFFFF, 100.0}, // L* from 0 to 100
      {0x808080, 0x808080, 0.0},
      {0xFF0000, 0x00FF00, 170.6}, // CIE76 of the sRGB primaries
  };
  for (const Row &r : rows)
    EXPECT_NEAR(worm_looks::delta_e(r.a, r.b), r.expected, 0.2) << std::hex << r.a << " " << r.b;
}

} // namespace
