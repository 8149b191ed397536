// Test entry: Allegro without a display, 32-bit colours laid out as the game sees them.
#include <allegro.h>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
    return 1;
  // Without a graphics mode Allegro lays 32-bit pixels out as 0x00BBGGRR; the game's colours
  // and material bits assume 0x00RRGGBB, as on screen.
  _rgb_r_shift_32 = 16;
  _rgb_g_shift_32 = 8;
  _rgb_b_shift_32 = 0;
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL);
  return RUN_ALL_TESTS();
}
