// Allegro without a display.
#include "core/headless.h"

#include <allegro.h>
#include <loadpng.h>

#include <cerrno>
#include <cstdlib>

int start_allegro_headless() {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
    return 1;
  _rgb_r_shift_32 = 16;
  _rgb_g_shift_32 = 8;
  _rgb_b_shift_32 = 0;
  _rgb_a_shift_32 = 24;
  set_color_depth(32);
  set_color_conversion(COLORCONV_TOTAL);
  _png_screen_gamma = 0.0;
  register_png_file_type();
  return 0;
}
