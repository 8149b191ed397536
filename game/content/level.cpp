// Loading a level directory.
#include "content/level.h"

#include "core/bitmaps.h"
#include "core/config.h"
#include "core/settings.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>

// Holds the one loaded level and replaces it on request. A load releases the old pictures, checks
// the name, puts the level's own configuration file in front, loads the three pictures it names,
// and then reads forces and start points through the same lookup. A failure leaves no picture
// loaded.
Level level;

namespace {

PALETTE level_palette;

// The file name comes from the "Map" section, so the level's configuration must already be the
// override.
BITMAP *load_level_image(const char *name, const char *key, const char *def) {
  char file[256];
  config_text("Map", key, def, file, sizeof file);
  char path[600];
  snprintf(path, sizeof path, "lev/%s/%s", name, file);
  char resolved[600];
  config_resolve_path(path, resolved, sizeof resolved);
  return load_bitmap(resolved, level_palette);
}

} // namespace

// The name becomes one directory under "lev/", so separators are refused, and so are names made
// only of dots: ".." fails while "a..b" passes.
bool level_name_is_safe(const char *name) {
  if (!name || !name[0] || strlen(name) > LEVEL_NAME_CHARS)
    return false;
  bool only_dots = true;
  for (const char *p = name; *p; p++) {
    if (*p == '/' || *p == '\\')
      return false;
    if (*p != '.')
      only_dots = false;
  }
  return !only_dots;
}

int load_level(const char *name) {
  // Comes before the name check, so even a refused name unloads the current level.
  free_level();
  if (!level_name_is_safe(name))
    return 1;
  char cfg[64];
  snprintf(cfg, sizeof cfg, "lev/%s/level.cfg", name);
  config_set_override(cfg);

  level.background = load_level_image(name, "Back", "back.bmp");
  if (!level.background)
    return 1;
  level.image = load_level_image(name, "Level", "level.bmp");
  if (!level.image) {
    destroy_bitmap_once(level.background);
    return 1;
  }
  level.material = load_level_image(name, "Material", "material.bmp");
  if (!level.material) {
    destroy_bitmap_once(level.image);
    destroy_bitmap_once(level.background);
    return 1;
  }
  // The background alone sets the level's size; the other two pictures are not compared with it.
  level.Width = level.background->w;
  level.Height = level.background->h;
  read_level_config();
  return 0;
}

void read_level_config() {
  level.JumperForce = config_int("Physics", "JumperForce", 1000);
  level.KickerForce = config_int("Physics", "KickerForce", 1000);
  // Only 16 points fit; more are not read.
  int count = config_int("Map", "NumStartPoints", 1);
  level.start_point_count = count < 0 ? 0 : (count > MAX_START_POINTS ? MAX_START_POINTS : count);
  // Entries from start_point_count on are not cleared and may hold an earlier level's points.
  for (int n = 0; n < level.start_point_count; n++) {
    char kx[32], ky[32];
    snprintf(kx, sizeof kx, "StartX%d", n);
    snprintf(ky, sizeof ky, "StartY%d", n);
    level.start_points[n].x = config_int("Map", kx, 10);
    level.start_points[n].y = config_int("Map", ky, 10);
  }
}

void free_level() {
  destroy_bitmap_once(level.material);
  destroy_bitmap_once(level.image);
  destroy_bitmap_once(level.background);
}
