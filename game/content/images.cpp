// Loading the nine images beside the program file and releasing them with everything else.
#include "content/images.h"

#include "content/level.h"
#include "core/bitmaps.h"
#include "core/config.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

BITMAP *loading_image;
BITMAP *worm_image;
BITMAP *crosshair_image;
BITMAP *weapons_image;
BITMAP *special_image;
BITMAP *fire_frames[FIRE_FRAMES];
BITMAP *hole_stamps[MAX_HOLE_STAMPS];
int hole_stamp_count;
namespace {
StampPixels hole_stamp_lists[MAX_HOLE_STAMPS];
} // namespace
BITMAP *font_image;
BITMAP *sniper_image;

namespace {

constexpr int MAX_IMAGE_PATH = 255;
char program_dir[MAX_IMAGE_PATH + 1];
bool program_dir_too_long; // no image path can be formed then
PALETTE image_palette;     // only 8-bit images use it

// The directory part of `path`, with its trailing slash; empty when there is none.
// Result false when it does not fit into `out`.
bool directory_of(const char *path, char *out, size_t out_size) {
  out[0] = 0;
  const char *slash = strrchr(path, '/');
  if (!slash)
    return true;
  size_t n = static_cast<size_t>(slash - path) + 1;
  if (n >= out_size)
    return false;
  memcpy(out, path, n);
  out[n] = 0;
  return true;
}

BITMAP *load_image(const char *relative) {
  char path[MAX_IMAGE_PATH + 1];
  if (image_path(relative, path, sizeof path))
    return nullptr;
  return load_bitmap(path, image_palette);
}

// Cuts a 16x16 block at (x, 0); the part the source does not cover leaves the level alone.
BITMAP *cut_cell(BITMAP *source, int x) {
  BITMAP *cell = create_bitmap(HOLE_SIZE, HOLE_SIZE);
  if (!cell)
    return nullptr;
  clear_to_color(cell, bitmap_mask_color(cell));
  blit(source, cell, x, 0, 0, 0, HOLE_SIZE, HOLE_SIZE);
  return cell;
}

// A loader run again replaces what it loaded before, so nothing is lost unreleased.
int load_whole(BITMAP *&into, const char *relative) {
  destroy_bitmap_once(into);
  into = load_image(relative);
  return into ? 0 : 1;
}

} // namespace

void images_set_program_path(const char *argv0) {
  // The running program's real file first: a program started through PATH has no directory
  // in its first word. The first word is the fallback where /proc is missing.
  program_dir_too_long = false;
  char exe[MAX_IMAGE_PATH + 1];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
  // readlink does not terminate, and a result that fills the buffer may have been cut.
  if (n > 0 && n < static_cast<ssize_t>(sizeof exe)) {
    exe[n] = 0;
    program_dir_too_long = !directory_of(exe, program_dir, sizeof program_dir);
    return;
  }
  program_dir_too_long = !directory_of(argv0 ? argv0 : "", program_dir, sizeof program_dir);
}

void images_set_directory(const char *directory) {
  if (!directory)
    directory = "";
  size_t n = strlen(directory);
  bool slash = n == 0 || directory[n - 1] == '/';
  int w = snprintf(program_dir, sizeof program_dir, "%s%s", directory, slash ? "" : "/");
  program_dir_too_long = w < 0 || static_cast<size_t>(w) >= sizeof program_dir;
  if (program_dir_too_long)
    program_dir[0] = 0;
}

int image_path(const char *relative, char *out, int out_size) {
  if (program_dir_too_long)
    return 1;
  char joined[MAX_IMAGE_PATH + 2];
  int n = snprintf(joined, sizeof joined, "%s%s", program_dir, relative);
  if (n < 0 || n > MAX_IMAGE_PATH)
    return 1;
  return config_resolve_path(joined, out, out_size);
}

int load_loading_image() { return load_whole(loading_image, "data/loading.png"); }
int load_worm_image() { return load_whole(worm_image, "data/worm.bmp"); }
int load_crosshair_image() { return load_whole(crosshair_image, "data/crosshair.bmp"); }
int load_weapons_image() { return load_whole(weapons_image, "data/weapons.bmp"); }
int load_special_image() { return load_whole(special_image, "data/special.bmp"); }
int load_font_image() { return load_whole(font_image, "data/font.bmp"); }
int load_sniper_image() { return load_whole(sniper_image, "data/sniper.png"); }

int load_fire_frames() {
  for (BITMAP *&b : fire_frames)
    destroy_bitmap_once(b);
  BITMAP *source = load_image("data/fire.bmp");
  if (!source)
    return 1;
  for (int n = 0; n < FIRE_FRAMES; n++)
    fire_frames[n] = cut_cell(source, HOLE_SIZE * n);
  destroy_bitmap(source);
  return 0;
}

int load_hole_stamps() {
  for (BITMAP *&b : hole_stamps)
    destroy_bitmap_once(b);
  hole_stamp_count = 0;
  BITMAP *source = load_image("data/holes.bmp");
  if (!source)
    return 1;
  for (int n = 0; HOLE_SIZE * n < source->w && n < MAX_HOLE_STAMPS; n++) {
    hole_stamps[n] = cut_cell(source, HOLE_SIZE * n);
    hole_stamp_count = n + 1;
  }
  destroy_bitmap(source);
  index_hole_stamps();
  return 0;
}

BITMAP *hole_stamp(int number) { return (number >= 0 && number < hole_stamp_count) ? hole_stamps[number] : nullptr; }

const StampPixels *hole_stamp_pixels(int number) { return hole_stamp(number) ? &hole_stamp_lists[number] : nullptr; }

void index_hole_stamps() {
  for (int n = 0; n < hole_stamp_count && n < MAX_HOLE_STAMPS; n++) {
    StampPixels &list = hole_stamp_lists[n];
    list.digs = list.count = 0;
    BITMAP *b = hole_stamps[n];
    // getpixel reads -1 outside a smaller bitmap: a colour that scorches, as a cut would read it.
    for (int pass = 0; pass < 2; pass++)
      for (int y = 0; b && y < HOLE_SIZE; y++)
        for (int x = 0; x < HOLE_SIZE; x++) {
          const int32_t colour = getpixel(b, x, y);
          if (colour != HOLE_KEEP && (colour == HOLE_DIG) == (pass == 0))
            list.pixels[list.count++] = StampPixel{static_cast<uint8_t>(x), static_cast<uint8_t>(y), colour};
        }
    for (int k = 0; k < list.count && list.pixels[k].colour == HOLE_DIG; k++)
      list.digs = k + 1;
  }
}

void free_images() {
  destroy_bitmap_once(loading_image);
  destroy_bitmap_once(worm_image);
  destroy_bitmap_once(crosshair_image);
  destroy_bitmap_once(weapons_image);
  destroy_bitmap_once(special_image);
  for (BITMAP *&b : fire_frames)
    destroy_bitmap_once(b);
  for (BITMAP *&b : hole_stamps)
    destroy_bitmap_once(b);
  hole_stamp_count = 0;
  destroy_bitmap_once(font_image);
  destroy_bitmap_once(sniper_image);
}
