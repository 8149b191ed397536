// Allegro without a display.
#include "core/headless.h"

#include <allegro.h>
#include <loadpng.h>

#include <cerrno>
#include <cstdlib>

int install_allegro_as_bytes(int system_id) {
  // Our files and names are bytes (a name in Latin-1, as the launcher writes it). Read as UTF-8,
  // an accented letter swallows the line end after it, and some six-byte sequences hang
  // Allegro's text functions for ever; one byte, one character, avoids both. File names stay
  // the bytes the file system holds (a level folder in UTF-8 is found); the library sets its
  // file name encoding when it starts, so ours comes after.
  set_uformat(U_ASCII);
  if (install_allegro(system_id, &errno, atexit) != 0)
    return 1;
  set_filename_encoding(U_ASCII);
  return 0;
}

int start_allegro_headless() {
  if (install_allegro_as_bytes(SYSTEM_NONE) != 0)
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
