// make_content: regenerates the game's whole content set, verifies it, draws the contact sheet.
#include "contact_sheet.h"
#include "definitions.h"
#include "image.h"
#include "levels.h"
#include "sounds.h"
#include "sprites.h"
#include "verify.h"
#include "worm_looks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Turns the command line into one action: generating content in whole or in part, verifying it,
// drawing a contact sheet or a zoomed crop, or reporting on the looks. main starts Allegro first,
// then picks the command by its name and argument count. What matches no command ends in the usage
// text and exit code 2, while a failed action gives 1.
int usage() {
  fprintf(stderr, "usage: make_content all|images|levels|sounds|config <output folder>\n"
                  "       make_content verify <content folder>\n"
                  "       make_content sheet <game folder> <output.png> [all|sprites|levels]\n"
                  "       make_content zoom <image> <x> <y> <w> <h> <factor> <output.png>\n"
                  "       make_content looks <worm.bmp>\n");
  return 2;
}

// Runs the part that `what` names, or each part for "all". A failed part does not stop the next.
// An unknown name would do nothing and return 0, so main checks names first.
int generate(const std::string &what, const std::string &dir) {
  int failed = 0;
  if (what == "all" || what == "images")
    failed |= write_images(dir);
  if (what == "all" || what == "levels")
    failed |= write_levels(dir);
  if (what == "all" || what == "sounds")
    failed |= write_sounds(dir);
  if (what == "all" || what == "config")
    failed |= write_definitions(dir);
  if (failed)
    fprintf(stderr, "make_content: could not write everything into %s\n", dir.c_str());
  return failed ? 1 : 0;
}

// Each look's main colour and the five closest pairs of looks (worm_looks.h says how).
int report_looks(const char *path) {
  Image sheet = load_image(path);
  // Refuses a sheet that is too short before main_colours reads pixels through the callback.
  if (sheet.h < worm_looks::ROWS * worm_looks::CELL) {
    fprintf(stderr, "make_content: %s is not a worm sheet of %d looks\n", path, worm_looks::ROWS);
    return 1;
  }
  std::vector<uint32_t> colours = worm_looks::main_colours([&](int x, int y) { return sheet.get(x, y); });
  for (size_t i = 0; i < colours.size(); i++)
    printf("look %2zu: main colour 0x%06X\n", i, colours[i]);
  std::vector<worm_looks::Pair> pairs = worm_looks::pairs_by_distance(colours);
  for (size_t i = 0; i < pairs.size() && i < 5; i++)
    printf("looks %2d and %2d: Delta E %.1f\n", pairs[i].first, pairs[i].second, pairs[i].distance);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3)
    return usage();
  if (start_allegro_headless() != 0) {
    fprintf(stderr, "make_content: Allegro could not start\n");
    return 1;
  }
  std::string cmd = argv[1];
  if (cmd == "all" || cmd == "images" || cmd == "levels" || cmd == "sounds" || cmd == "config")
    return generate(cmd, argv[2]);
  // verify_content gets generate as a callback, so content made through it comes from the same
  // code as `all`.
  if (cmd == "verify")
    return verify_content(argv[2], [](const std::string &dir) { return generate("all", dir); });
  if (cmd == "looks")
    return report_looks(argv[2]);
  if (cmd == "sheet" && argc >= 4)
    return write_contact_sheet(argv[2], argv[3], argc >= 5 ? argv[4] : "all");
  if (cmd == "zoom" && argc >= 9) {
    Image src = load_image(argv[2]);
    if (!src.w) {
      fprintf(stderr, "make_content: cannot read %s\n", argv[2]);
      return 1;
    }
    Image part = src.crop(atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]));
    // atoi gives 0 for text, so a factor that is not a positive number becomes 1.
    return save_png(argv[8], part.enlarged(atoi(argv[7]) > 0 ? atoi(argv[7]) : 1));
  }
  return usage();
}
