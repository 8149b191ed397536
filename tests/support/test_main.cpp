// Test entry: Allegro without a display, 32-bit colours laid out as the game sees them.
#include "core/headless.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (start_allegro_headless() != 0)
    return 1;
  return RUN_ALL_TESTS();
}
