// The world's 32-bit arithmetic helpers where C++ alone would trap or be undefined.
#include "world/arith.h"

#include <gtest/gtest.h>

#include <cstdint>

// Checks rem32 as the remainder of a division that truncates toward zero, including INT32_MIN by
// -1, whose quotient does not fit in 32 bits.
TEST(WorldArith, RemainderTruncatesWithTheSignOfTheDividend) {
  struct Case {
    const char *what;
    // Dividend, divisor and expected remainder: -13 by 6 truncates to -2, and -13 + 12 leaves -1.
    int32_t a, b, want;
  } cases[] = {
      {"positive by positive", 13, 6, 1},
      {"positive by negative keeps the dividend's sign", 13, -6, 1},
      {"negative by positive", -13, 6, -1},
      {"negative by negative", -13, -6, -1},
      {"a multiple of a negative divisor", 12, -6, 0},
      {"a negative multiple of a negative divisor", -12, -6, 0},
      {"by -1 there is never a remainder", 7, -1, 0},
      {"INT32_MIN by -1, which C++ would trap on", INT32_MIN, -1, 0},
      {"INT32_MIN by INT32_MIN", INT32_MIN, INT32_MIN, 0},
      {"anything smaller than INT32_MIN's size by it is itself", 542, INT32_MIN, 542},
      {"INT32_MAX by INT32_MIN", INT32_MAX, INT32_MIN, INT32_MAX},
  };
  // The row's label in the message tells which pair failed.
  for (const Case &c : cases)
    EXPECT_EQ(rem32(c.a, c.b), c.want) << c.what;
}
