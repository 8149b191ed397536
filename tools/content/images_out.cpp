// Writing the nine images into a game folder's "data" directory.
#include "sprites.h"

#include <filesystem>

// Builds each image and writes it straight away. Errors from creating the folder are not thrown;
// an unusable folder shows up as failed saves instead.
int write_images(const std::string &dir) {
  std::filesystem::path data = std::filesystem::path(dir) / "data";
  std::error_code ec;
  std::filesystem::create_directories(data, ec);
  auto at = [&](const char *name) { return (data / name).string(); };
  int failed = 0;
  // OR-ing the results lets the later images be written after a failure, while one failure is
  // enough to return 1.
  failed |= save_bmp(at("worm.bmp"), make_worm_sheet());
  failed |= save_bmp(at("crosshair.bmp"), make_crosshair());
  failed |= save_bmp(at("weapons.bmp"), make_weapons_sheet());
  failed |= save_bmp(at("special.bmp"), make_special_sheet());
  failed |= save_bmp(at("fire.bmp"), make_fire_sheet());
  failed |= save_bmp(at("holes.bmp"), make_holes_sheet());
  failed |= save_bmp(at("font.bmp"), make_font());
  failed |= save_png_alpha(at("sniper.png"), make_sniper());
  failed |= save_png(at("loading.png"), make_loading());
  return failed ? 1 : 0;
}
