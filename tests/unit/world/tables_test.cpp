// The fixed world tables: random numbers and their cursor, sine and cosine, aim frames, muzzles.
#include "world/game_state.h"
#include "world/random_table.h"
#include "world/trig_tables.h"

#include "fixtures.h"

#include <cmath>
#include <vector>

namespace {

// The generator, written out again here so the table is checked against its definition:
// s = (s * 214013 + 2531011) mod 2^32, output (s >> 16) & 0x7FFF, entry (r mod 2001) - 1000.
std::vector<int> table_from_generator() {
  std::vector<int> t;
  // Seed 1 gives s = 214013 + 2531011 = 2745024, whose upper half is 41, so entry 0 is 41 - 1000 =
  // -959. The state stays below 2^32, so the 64-bit product cannot overflow before the remainder
  // is taken.
  uint64_t s = 1;
  for (int i = 0; i < RANDOM_TABLE_SIZE; i++) {
    s = (s * 214013 + 2531011) % 4294967296ull;
    long r = static_cast<long>((s >> 16) & 0x7FFF);
    t.push_back(static_cast<int>(r % 2001 - 1000));
  }
  return t;
}

TEST(RandomTable, EveryEntryFollowsTheGenerator) {
  std::vector<int> expected = table_from_generator();
  for (int i = 0; i < RANDOM_TABLE_SIZE; i++)
    ASSERT_EQ(RandomTable[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]) << "entry " << i;
}

TEST(RandomTable, FirstEntriesAndCountedExtremes) {
  const int first[] = {-959, -542, -669, -513, 160, 717};
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(RandomTable[static_cast<size_t>(i)], first[i]) << i;
  int extremes = 0, zeros = 0;
  for (int32_t v : RandomTable) {
    ASSERT_GE(v, -1000);
    ASSERT_LE(v, 1000);
    // Remainders 0 and 2000 give -1000 and 1000, so both ends of the range can occur.
    extremes += (v == 1000 || v == -1000);
    zeros += (v == 0);
  }
  EXPECT_EQ(extremes, 4);
  EXPECT_EQ(zeros, 3);
}

class RandomDraw : public ScratchDir {};

TEST_F(RandomDraw, DrawsStartAtEntryOneAndWrapToEntryZeroAfter4999) {
  // The cursor moves before the read: starting from 0, the first draw returns entry 1, and after
  // draw n the cursor is n.
  EXPECT_EQ(random_draw(), -542);
  EXPECT_EQ(random_draw(), -669);
  EXPECT_EQ(random_draw(), -513);
  EXPECT_EQ(game.random_cursor, 3);
  // Three draws are done and this loop makes 4995 more, so the next one is the 4999th and reads
  // the last entry.
  for (int n = 4; n < 4999; n++)
    random_draw();
  EXPECT_EQ(random_draw(), RandomTable[4999]); // the 4999th draw
  EXPECT_EQ(game.random_cursor, 4999);
  EXPECT_EQ(random_draw(), -959); // the 5000th: entry 0
  EXPECT_EQ(game.random_cursor, 0);
  EXPECT_EQ(random_draw(), -542);
}

TEST_F(RandomDraw, ACursorOutsideTheTableRestartsAtZero) {
  // Stepping and wrapping alone would not pass here: -7 would become -6, and 123456 would land on
  // 3457. 5000 is the first index past the end.
  for (int32_t bad : {-7, 5000, 123456}) {
    game.random_cursor = bad;
    EXPECT_EQ(random_draw(), RandomTable[0]) << bad;
    EXPECT_EQ(game.random_cursor, 0);
  }
}

TEST(TrigTables, HoldTruncatedSineAndCosineAndZeroAt33) {
  const double pi = std::acos(-1.0);
  for (int k = 0; k <= 32; k++) {
    // Truncation goes toward zero, which matters for negative cosines: step 17 is about -98.02 and
    // must give -98, where rounding down would give -99.
    EXPECT_EQ(SineTable[k], static_cast<int32_t>(std::trunc(1000.0 * std::sin(k * pi / 32)))) << "sin " << k;
    EXPECT_EQ(CosineTable[k], static_cast<int32_t>(std::trunc(1000.0 * std::cos(k * pi / 32)))) << "cos " << k;
  }
  // Entry 33 lies past the half turn and does not follow the formula, which would give -98 for the
  // sine and -995 for the cosine.
  EXPECT_EQ(SineTable[33], 0);
  EXPECT_EQ(CosineTable[33], 0);
  // Landmarks: level at 16, straight down at 0, straight up at 32.
  EXPECT_EQ(SineTable[16], 1000);
  EXPECT_EQ(CosineTable[16], 0);
  EXPECT_EQ(CosineTable[0], 1000);
  EXPECT_EQ(CosineTable[32], -1000);
  EXPECT_EQ(CosineTable[17], -98);
}

TEST(AimFrame, MapsEveryAimStep) {
  // aim step -> sprite direction, as listed for the worm sprites.
  const int expected[33] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4,
                            4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 8, 8, 8};
  for (int aim = 0; aim <= 32; aim++)
    EXPECT_EQ(aim_frame(aim), expected[aim]) << "aim " << aim;
  // Aims above 32 stay on the last frame; 127 is the largest value a signed byte holds.
  EXPECT_EQ(aim_frame(100), 8);
  EXPECT_EQ(aim_frame(127), 8);
}

TEST(MuzzleOffsets, OnePairPerAimFrame) {
  // Positive dy points down: frame 0, aiming straight down, has 6, and frame 8, straight up, has
  // -2.
  const MuzzleOffset expected[AIM_FRAMES] = {{0, 6},  {2, 6},  {3, 5},  {4, 5}, {4, 2},
                                             {4, -1}, {3, -1}, {3, -2}, {0, -2}};
  for (int f = 0; f < AIM_FRAMES; f++) {
    EXPECT_EQ(MuzzleOffsetTable[f].dx, expected[f].dx) << f;
    EXPECT_EQ(MuzzleOffsetTable[f].dy, expected[f].dy) << f;
  }
}

TEST(MaterialBits, MasksOfTheColourBits) {
  struct Row {
    int32_t mask, expected;
  } rows[] = {{MAT_OBJECT_SOLID, 1 << 23}, {MAT_HOOK_GRIP, 1 << 22}, {MAT_DIGGABLE, 1 << 15},
              {MAT_WORM_SOLID, 1 << 7},    {MAT_JUMPER, 1 << 6},     {MAT_KICKER, 1 << 5}};
  for (const Row &r : rows)
    EXPECT_EQ(r.mask, r.expected);
}

} // namespace
