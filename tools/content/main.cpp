// make_content: regenerates the game's whole content set, verifies it, draws the contact sheet.
#include "contact_sheet.h"
#include "definitions.h"
#include "image.h"
#include "levels.h"
#include "sounds.h"
#include "sprites.h"
#include "verify.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage() {
  fprintf(stderr, "usage: make_content all|images|levels|sounds|config <output folder>\n"
                  "       make_content verify <content folder>\n"
                  "       make_content sheet <game folder> <output.png> [all|sprites|levels]\n"
                  "       make_content zoom <image> <x> <y> <w> <h> <factor> <output.png>\n");
  return 2;
}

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
  if (cmd == "verify")
    return verify_content(argv[2], [](const std::string &dir) { return generate("all", dir); });
  if (cmd == "sheet" && argc >= 4)
    return write_contact_sheet(argv[2], argv[3], argc >= 5 ? argv[4] : "all");
  if (cmd == "zoom" && argc >= 9) {
    Image src = load_image(argv[2]);
    if (!src.w) {
      fprintf(stderr, "make_content: cannot read %s\n", argv[2]);
      return 1;
    }
    Image part = src.crop(atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]));
    return save_png(argv[8], part.enlarged(atoi(argv[7]) > 0 ? atoi(argv[7]) : 1));
  }
  return usage();
}
