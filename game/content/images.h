// The nine images beside the program, loaded once at start-up and kept for the whole run.
#pragma once

#include <cstdint>

struct BITMAP;

constexpr int FIRE_FRAMES = 9;
constexpr int MAX_HOLE_STAMPS = 255;
constexpr int HOLE_SIZE = 16;
// Hole stamp colours: magenta leaves the level alone, white digs, any other colour scorches.
constexpr int32_t HOLE_KEEP = 0xFF00FF;
constexpr int32_t HOLE_DIG = 0xFFFFFF;

// The pixels of one hole stamp that act, made when the stamps load so that a cut looks only at
// these: first the white ones, which dig, row by row and each row from left to right (the order
// a cut takes their draws in), then the others, which scorch. Magenta ones do nothing and are left
// out. A scorched pixel is never a dug one and takes no draw, so a cut may take the scorching
// after all the digging.
struct StampPixel {
  uint8_t x, y;   // within the stamp
  int32_t colour; // HOLE_DIG, or the scorch colour
};
struct StampPixels {
  int digs, count; // pixels[0, digs) dig, pixels[digs, count) scorch
  StampPixel pixels[HOLE_SIZE * HOLE_SIZE];
};

extern BITMAP *loading_image;
extern BITMAP *worm_image;
extern BITMAP *crosshair_image;
extern BITMAP *weapons_image;
extern BITMAP *special_image;
extern BITMAP *fire_frames[FIRE_FRAMES];
extern BITMAP *hole_stamps[MAX_HOLE_STAMPS];
extern int hole_stamp_count;
extern BITMAP *font_image;
extern BITMAP *sniper_image;

// The directory of the running program, from its first command-line word; the images are
// looked for there. Empty means the current directory.
void images_set_program_path(const char *argv0);
// Looks for the images in `directory` instead (tests and tools); empty means the current
// directory. A directory too long for a 255-character path finds no image.
void images_set_directory(const char *directory);
// Joins the program's directory and `relative` into `out`; result 0, or 1 when longer than 255.
int image_path(const char *relative, char *out, int out_size);

// One loader per file: 0 on success, 1 when the file cannot be read (nothing is kept then).
int load_loading_image();
int load_worm_image();
int load_crosshair_image();
int load_weapons_image();
int load_special_image();
int load_fire_frames();
int load_hole_stamps();
int load_font_image();
int load_sniper_image();

// Releases every image, each at most once.
void free_images();

// A hole stamp by number, or null when no stamp was cut for that number.
BITMAP *hole_stamp(int number);
// The acting pixels of a hole stamp, or null when no stamp was cut for that number.
const StampPixels *hole_stamp_pixels(int number);
// Makes the acting pixels of stamps 0 to hole_stamp_count - 1 from their bitmaps again: the
// stamps' loader does it; code that puts stamps in place by hand (tests) calls it after.
void index_hole_stamps();
