// The contact sheet: every sprite sheet enlarged and every level reduced, labelled, in one PNG.
#include "contact_sheet.h"

#include "content/level.h"
#include "core/config.h"
#include "image.h"
#include "layout.h"
#include "text_draw.h"

#include <allegro.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Collects labelled pictures and stacks them in one column on a single PNG. Sprite sheets are read
// from the folder's data directory and enlarged; levels are loaded one at a time into the global
// level and drawn as a view beside a colour-coded material map. Both kinds end up as Blocks in one
// list, which is walked twice, first to size the sheet and then to draw it. Loading levels changes
// the process's working directory for a while, so paths are sensitive to when they are used.
constexpr int SHEET_WIDTH = 1320;
constexpr uint32_t PAPER = 0x28282E;

struct Block {
  std::string label;
  Image picture;
};

// Transparent pixels as a grey checker so that the sprite shapes read.
Image on_checker(const Image &src) {
  Image out(src.w, src.h);
  for (int y = 0; y < src.h; y++)
    for (int x = 0; x < src.w; x++) {
      uint32_t c = src.get(x, y);
      // The comparison ignores the top byte, so only the colour decides what is transparent.
      // Squares are 4 px: (0,0) gets the darker grey, (4,0) the lighter, (4,4) the darker again.
      out.set(x, y, (c & 0xFFFFFF) == MASK ? ((((x / 4) + (y / 4)) & 1) ? 0x58585E : 0x48484E) : (c & 0xFFFFFF));
    }
  return out;
}

// A strip of equal cells wrapped into rows that fit the sheet, enlarged by `factor`.
Image wrapped(const Image &strip, int cell_w, int cell_h, int factor, bool numbers) {
  int cells = strip.w / cell_w;
  // Each cell takes 2 px of gap: 16 px cells at factor 4 need 66, so 19 fit in 1300. The floor of
  // 1 keeps the division below valid for a cell wider than the sheet.
  int per_row = std::max(1, (SHEET_WIDTH - 20) / (cell_w * factor + 2));
  // Rounds up, so a partly filled last row still gets its space: 34 cells at 19 a row make 2 rows.
  int rows = (cells + per_row - 1) / per_row;
  int label_h = numbers ? 14 : 0;
  Image out(std::min(cells, per_row) * (cell_w * factor + 2), rows * (cell_h * factor + 2 + label_h), PAPER);
  for (int n = 0; n < cells; n++) {
    Image cell = on_checker(strip.crop(n * cell_w, 0, cell_w, cell_h)).enlarged(factor);
    int x = (n % per_row) * (cell_w * factor + 2), y = (n / per_row) * (cell_h * factor + 2 + label_h);
    out.draw(cell, x, y + label_h, false);
    if (numbers)
      draw_text(out, x + 1, y + 2, std::to_string(n), 2, 0xC8C8D0, MASK);
  }
  return out;
}

// Colours each pixel by its material bits, first match wins, so the order of the tests matters.
// 0xC08080 has the dig and grip bits and comes out as dirt, although it would also pass the rock
// test; 0xC00080 lacks the dig bit and becomes rock. Values that match nothing, such as grip
// alone, keep the near-black base.
Image material_view(BITMAP *m) {
  Image out(m->w, m->h);
  for (int y = 0; y < m->h; y++)
    for (int x = 0; x < m->w; x++) {
      int v = getpixel(m, x, y);
      uint32_t c = 0x101014;
      bool objects = v & 0x800000, grip = v & 0x400000, dig = v & 0x008000, worms = v & 0x80;
      if (v & 0x40)
        c = 0x40E060; // jumper
      else if (v & 0x20)
        c = 0xF09020; // kicker
      else if (dig && grip)
        c = 0x9A6A40; // dirt
      else if (dig)
        c = 0x90D0F0; // diggable without grip
      else if (objects && worms)
        c = grip ? 0x8A8A90 : 0x5A6A8A; // rock
      else if (worms)
        c = 0x3050F0; // worms only
      else if (objects)
        c = 0xF03050; // shots only
      out.set(x, y, c);
    }
  return out;
}

// Goes through Allegro's 32-bit channel getters because the channel order inside a bitmap pixel is
// set at run time; the bitmap has to be 32 bits deep.
Image to_image(BITMAP *b) {
  Image out(b->w, b->h);
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) {
      int c = getpixel(b, x, y);
      out.set(x, y, rgb(getr32(c), getg32(c), getb32(c)));
    }
  return out;
}

void mark(Image &img, int x, int y, uint32_t c) {
  for (int d = -3; d <= 3; d++) {
    img.set(x + d, y, c);
    img.set(x, y + d, c);
  }
}

std::vector<Block> level_blocks(const std::string &folder) {
  std::vector<Block> blocks;
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code passed in, a missing lev directory gives an empty loop instead of an
  // exception.
  for (const auto &e : fs::directory_iterator(fs::path(folder) / "lev", ec))
    if (e.is_directory())
      names.push_back(e.path().filename().string());
  // Directory iteration has no defined order; sorting keeps the sheet the same from run to run.
  std::sort(names.begin(), names.end());
  char previous[1024];
  if (!getcwd(previous, sizeof previous))
    return blocks;
  // load_level gets only a name, so the folder must be current by then. The listing above comes
  // first because a relative folder would no longer resolve after this.
  if (chdir(folder.c_str()) != 0)
    return blocks;
  config_set_main("Grubo!.cfg");
  for (const std::string &name : names) {
    if (load_level(name.c_str()) != 0) {
      // A level that fails to load still gets a labelled blank strip, so it shows up on the sheet
      // and the rest carry on.
      Image oops(200, 20, PAPER);
      blocks.push_back({name + ": cannot be loaded", oops});
      continue;
    }
    Image back = to_image(level.background), fore = to_image(level.image);
    Image view = back;
    view.draw(fore, 0, 0, true);
    for (int i = 0; i < level.start_point_count; i++) {
      mark(view, level.start_points[i].x, level.start_points[i].y + 4, 0xFF2020);
      draw_text(view, level.start_points[i].x + 3, level.start_points[i].y - 8, std::to_string(i), 1, 0xFFFFFF);
    }
    Image mat = material_view(level.material);
    // Halving starts above 640 px because two 640 px pictures and the 8 px gap make 1288, which
    // still fits the sheet width. A 1000x400 level becomes two 500x200 pictures, 1008 px across.
    int factor = view.w > 640 ? 2 : 1;
    Image both(view.w / factor * 2 + 8, view.h / factor, PAPER);
    both.draw(factor > 1 ? view.reduced(factor) : view, 0, 0, false);
    both.draw(factor > 1 ? mat.reduced(factor) : mat, view.w / factor + 8, 0, false);
    char label[160];
    snprintf(label, sizeof label, "lev/%s  %dx%d  %d start points  jumper %d kicker %d", name.c_str(), view.w, view.h,
             level.start_point_count, level.JumperForce, level.KickerForce);
    blocks.push_back({label, both});
    free_level();
  }
  // The caller saves to its output path after this, and a relative one must mean what it did at
  // the start.
  if (chdir(previous) != 0)
    return blocks;
  return blocks;
}

} // namespace

// Gathers the blocks that part selects ("all", "sprites" or "levels"), lays them out and saves the
// PNG. Any other part selects nothing and ends in the "nothing found" error. A sprite file whose
// image has zero width is left out without a message. Returns 0 on success, 1 when there are no
// blocks or the PNG cannot be written.
int write_contact_sheet(const std::string &folder, const std::string &out_path, const std::string &part) {
  std::vector<Block> blocks;
  auto data = [&](const char *file) { return load_image((fs::path(folder) / "data" / file).string()); };
  bool sprites = part == "all" || part == "sprites", levels = part == "all" || part == "levels";
  if (sprites) {
    Image worms = data("worm.bmp");
    if (worms.w)
      blocks.push_back(
          {"data/worm.bmp x2  (rows: appearances 0-19; columns: walk x 9 + aim)", on_checker(worms).enlarged(2)});
    Image cross = data("crosshair.bmp"), fire = data("fire.bmp"), holes = data("holes.bmp");
    if (cross.w)
      blocks.push_back({"data/crosshair.bmp x6", on_checker(cross).enlarged(6)});
    if (fire.w)
      blocks.push_back({"data/fire.bmp x4 (aim frames 0-8)", wrapped(fire, 16, 16, 4, true)});
    if (holes.w)
      blocks.push_back({"data/holes.bmp x4 (white digs, others scorch)", wrapped(holes, 16, 16, 4, true)});
    Image weapons = data("weapons.bmp"), special = data("special.bmp");
    if (weapons.w)
      blocks.push_back({"data/weapons.bmp x4", wrapped(weapons, 7, 7, 4, true)});
    if (special.w)
      blocks.push_back({"data/special.bmp x3", wrapped(special, 16, 16, 3, true)});
    Image glyph_sheet = data("font.bmp");
    if (glyph_sheet.w) {
      // Each cell holds 32 glyphs of 4 px, so the font wraps as runs of 32 characters rather than
      // single letters.
      blocks.push_back({"data/font.bmp x3", wrapped(glyph_sheet, 4 * 32, 6, 3, false)});
      // The font as the game uses it, over a light and a dark ground.
      const std::string sample = "Player was killed by Player 2's Rocket Tube. Loaded 34 weapons... 0123456789";
      Image demo(sample.size() * 4 + 8, 22, 0x000000);
      demo.fill_rect(0, 11, demo.w - 1, 21, 0x8CC8F0);
      for (int line = 0; line < 2; line++)
        for (size_t i = 0; i < sample.size(); i++) {
          // The unsigned cast keeps bytes above 127 from giving a negative index, and the modulo
          // folds them into 128 glyphs: 'A' is 65 and is cut at x = 260, byte 200 becomes 72.
          int g = static_cast<unsigned char>(sample[i]) % 128;
          Image cell = glyph_sheet.crop(g * 4, 0, 4, 6);
          demo.draw(cell, 4 + static_cast<int>(i) * 4, 3 + line * 11, true);
        }
      blocks.push_back({"font in use x3", demo.enlarged(3)});
    }
    Image sniper = data("sniper.png");
    if (sniper.w) {
      Image scene(49, 49);
      for (int y = 0; y < 49; y++)
        for (int x = 0; x < 49; x++) {
          // Sky only reaches y = 30, so the blend weight stops at 240.
          uint32_t under = y > 30 ? 0x7A5230 : mix(0x80B8F0, 0xD0E8FF, y * 8);
          uint32_t c = sniper.get(x, y);
          scene.set(x, y, mix(under, c, alpha(c)));
        }
      blocks.push_back({"data/sniper.png x4 (over a scene)", scene.enlarged(4)});
    }
    Image loading = data("loading.png");
    if (loading.w)
      blocks.push_back({"data/loading.png x2", loading.enlarged(2)});
  }
  if (levels)
    for (Block &b : level_blocks(folder))
      blocks.push_back(b);
  if (blocks.empty()) {
    fprintf(stderr, "contact sheet: nothing found under %s\n", folder.c_str());
    return 1;
  }
  int width = 0, height = 10;
  for (const Block &b : blocks) {
    width = std::max(width, b.picture.w + 20);
    // These amounts must match the steps of the drawing loop below, or blocks would run off the
    // sheet. Pictures 100 and 50 px high give 10 + 136 + 86 = 232.
    height += 22 + b.picture.h + 14;
  }
  Image sheet(std::max(width, 400), height, PAPER);
  int y = 10;
  for (const Block &b : blocks) {
    draw_text(sheet, 10, y, b.label, 2, 0xF0E6C8);
    y += 22;
    sheet.draw(b.picture, 10, y, false);
    y += b.picture.h + 14;
  }
  if (save_png(out_path, sheet) != 0) {
    fprintf(stderr, "contact sheet: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}
