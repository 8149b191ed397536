// Drawing tests: the four buffers, image sheets whose every pixel tells which cell and which
// pixel of it was drawn, a font whose glyphs read back as text, and a level of known colours.
#pragma once

#include "world_fixture.h"

#include "content/game_rules.h"
#include "content/images.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"
#include "core/settings.h"
#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/laser_trace.h"
#include "world/view_state.h"

#include <allegro.h>

#include <cstring>
#include <string>

constexpr int MAGENTA = 0xFF00FF;

// Cell ids of each sheet, so a pixel names the sheet it came from.
constexpr int WORM_IDS = 0;       // 27 columns x 4 team rows
constexpr int FIRE_IDS = 200;     // 9 cones
constexpr int WEAPON_IDS = 300;   // 20 frames of 7x7
constexpr int SPECIAL_IDS = 400;  // 12 frames of 16x16
constexpr int CROSSHAIR_ID = 500; // one 7x7 cell
constexpr int WEAPON_FRAMES = 20;
constexpr int SPECIAL_FRAMES = 12;

// Pixel (i, j) of cell `id`: the id (from 1) in bits 8-23, i in bits 4-7, j in bits 0-3. Column 0
// of every cell is the mask colour, so masking and mirroring both show.
inline int sheet_colour(int id, int i, int j) { return ((id + 1) << 8) | (i << 4) | j; }

// The library's trans blender for 32-bit pixels, as it computes: red and blue together in one
// word, then green, in unsigned long arithmetic (so a channel that falls can borrow from its
// neighbour). Alpha 0 leaves dst; 255 gives src.
inline int blend(int src, int dst, int alpha) {
  uint64_t x = static_cast<uint32_t>(src), y = static_cast<uint32_t>(dst), n = alpha ? alpha + 1 : 0;
  uint64_t rb = ((x & 0xFF00FF) - (y & 0xFF00FF)) * n / 256 + y;
  uint64_t g = ((x & 0xFF00) - (y & 0xFF00)) * n / 256 + (y & 0xFF00);
  return static_cast<int>((rb & 0xFF00FF) | (g & 0xFF00));
}

// Glyph g is a solid 4x6 block of its own colour, so drawn text can be read back exactly.
inline int glyph_colour(int g) { return 0x100000 + g * 0x000101; }

// `n` characters drawn with their top-left corner at (x, y); '~' where no glyph is.
inline std::string read_text(BITMAP *b, int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; i++) {
    int c = getpixel(b, x + 4 * i, y);
    int g = (c - 0x100000) / 0x101;
    s += (g >= 0 && g < 128 && glyph_colour(g) == c) ? static_cast<char>(g) : '~';
  }
  return s;
}

constexpr int ANYTHING = -2; // what shows through a cell's masked pixels is not checked

// Whether the size x size cell `id` is drawn with its top-left at (x, y) of `b` (mirrored or
// not): every pixel inside `b` shows the cell's pixel, or `under` where the cell is masked.
inline testing::AssertionResult cell_at(BITMAP *b, int id, int size, int x, int y, bool mirrored, int under = 0) {
  for (int a = 0; a < size; a++)
    for (int c = 0; c < size; c++) {
      int px = x + a, py = y + c;
      if (px < 0 || py < 0 || px >= b->w || py >= b->h)
        continue;
      int i = mirrored ? size - 1 - a : a;
      if (i == 0 && under == ANYTHING)
        continue;
      int want = i == 0 ? under : sheet_colour(id, i, c);
      int got = getpixel(b, px, py);
      if (got != want)
        return testing::AssertionFailure()
               << "cell " << id << " at (" << x << "," << y << ")" << (mirrored ? " mirrored" : "") << ": pixel (" << px
               << "," << py << ") is 0x" << std::hex << got << ", want 0x" << want;
    }
  return testing::AssertionSuccess();
}

// The number of pixels of `b` that are not `colour`.
inline int pixels_other_than(BITMAP *b, int colour) {
  int n = 0;
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++)
      n += getpixel(b, x, y) != colour;
  return n;
}

class DrawTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    back_buffer = create_bitmap(FRAME_W, FRAME_H);
    view_buffer = create_bitmap(VIEW_W, VIEW_H);
    log_buffer = create_bitmap(FRAME_W, LOG_STRIP_H);
    zoom_buffer = create_bitmap(ZOOM_SIZE, ZOOM_SIZE);
    for (BITMAP *b : {back_buffer, view_buffer, log_buffer, zoom_buffer})
      clear_bitmap(b);
    worm_image = sheet(27, 4, 16, WORM_IDS);
    for (int f = 0; f < FIRE_FRAMES; f++)
      fire_frames[f] = sheet(1, 1, 16, FIRE_IDS + f);
    weapons_image = sheet(WEAPON_FRAMES, 1, 7, WEAPON_IDS);
    special_image = sheet(SPECIAL_FRAMES, 1, 16, SPECIAL_IDS);
    crosshair_image = sheet(1, 1, 7, CROSSHAIR_ID);
    font_image = create_bitmap(512, 6);
    for (int g = 0; g < 128; g++)
      rectfill(font_image, 4 * g, 0, 4 * g + 3, 5, glyph_colour(g));
    game.player_count = 2;
    for (int s = 0; s < MAX_PLAYERS; s++)
      for (int c = 0; c < WEAPON_SLOTS; c++)
        game.worms[s].weapons[c] = 0;
  }
  void TearDown() override {
    free_images(); // the images, the level and the buffers made above
    WorldTest::TearDown();
  }

  // A sheet of columns x rows cells of size x size, ids from `first` row by row.
  static BITMAP *sheet(int columns, int rows, int size, int first) {
    BITMAP *b = create_bitmap(columns * size, rows * size);
    for (int r = 0; r < rows; r++)
      for (int c = 0; c < columns; c++)
        for (int j = 0; j < size; j++)
          for (int i = 0; i < size; i++)
            putpixel(b, c * size + i, r * size + j, i == 0 ? MAGENTA : sheet_colour(first + r * columns + c, i, j));
    return b;
  }

  // A living worm in the game.
  Worm &seat(int slot, int px, int py) {
    Worm &w = game.worms[slot];
    w.join_state = JOIN_IN_GAME;
    w.health = rules.MaxHealth;
    w.px = px;
    w.py = py;
    w.x = px * 1000;
    w.y = py * 1000;
    w.aim = 16;
    return w;
  }
  void camera(int x, int y) {
    view.worms[view.local_slot].camera_x = x;
    view.worms[view.local_slot].camera_y = y;
  }
  void zoom(int x, int y) {
    view.worms[view.local_slot].zoom_x = x;
    view.worms[view.local_slot].zoom_y = y;
  }
  static void name(int slot, const char *text) { snprintf(game.worms[slot].name, NAME_BYTES, "%s", text); }
  // Weapon `n` with the given fields; the table counts it.
  static WeaponDef &weapon(int n) {
    if (weapon_count <= n)
      weapon_count = n + 1;
    return weapon_defs[n];
  }
  static ObjectDef &object(int n) {
    if (object_count <= n)
      object_count = n + 1;
    return object_defs[n];
  }
  static SpecialDef &special(int n) {
    if (special_count <= n)
      special_count = n + 1;
    return special_defs[n];
  }
};
