// "data/loading.png": the 320x200 title picture with the game's name over a dusk battlefield.
#include "fixed_math.h"
#include "layout.h"
#include "paint.h"
#include "sprites.h"
#include "text_draw.h"

#include <vector>

using namespace paint;

namespace {

// The name in a chunky hand-set face: 7 rows, '#' set.
struct BigGlyph {
  // Number of cells in each row string; on() in make_loading reads no column at or past it.
  int w;
  const char *rows[7];
};
// Letters without an ascender leave their top two rows empty, so all six stand on one baseline.
constexpr BigGlyph TITLE[] = {
    {6, {".####.", "##..##", "##....", "##.###", "##..##", "##..##", ".####."}},
    {6, {"......", "......", "##.##.", "###.##", "##....", "##....", "##...."}},
    {6, {"......", "......", "##..##", "##..##", "##..##", "##..##", ".#####"}},
    {6, {"##....", "##....", "#####.", "##..##", "##..##", "##..##", "#####."}},
    {6, {"......", "......", ".####.", "##..##", "##..##", "##..##", ".####."}},
    {2, {"##", "##", "##", "##", "##", "..", "##"}},
};

// 4x4 ordered dither threshold, 0..15.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Takes t256 from 0 to 256. For t256 = 100 the step is 6 and the remainder 4, so 4 pixels in each
// 4x4 block use step 7 (weight 112) and 12 use step 6 (weight 96), which averages 100.
uint32_t dithered_mix(uint32_t a, uint32_t b, int t256, int x, int y) {
  // Blend in 16 steps, choosing between neighbouring steps by the dither pattern.
  int step = t256 * 16 / 256, frac = t256 * 16 % 256 / 16;
  // The strict comparison makes a remainder of n raise exactly n of the 16 thresholds; at t256 =
  // 256 the remainder is 0, so the step never passes 16.
  if (frac > BAYER[y & 3][x & 3])
    step++;
  return mix(a, b, step * 16);
}

} // namespace

// Paints from back to front, each layer overwriting the one before, so the order of the blocks
// decides what hides what.
Image make_loading() {
  const int W = 320, H = 200;
  Image img(W, H);
  // Dusk sky: deep blue to a warm horizon.
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      uint32_t top = rgb(24, 30, 80), midc = rgb(120, 60, 120), low = rgb(250, 150, 80);
      // Rows 0 to 89 run from top to midc and rows 90 to 150 from midc to low; below that the
      // weight is held at 256.
      uint32_t c = y < 90 ? dithered_mix(top, midc, y * 256 / 90, x, y)
                          : dithered_mix(midc, low, (y - 90) * 256 / 60 > 256 ? 256 : (y - 90) * 256 / 60, x, y);
      img.set(x, y, c);
    }
  // Stars in the upper sky.
  for (int i = 0; i < 60; i++) {
    uint32_t h = fx::hash(i, 0, 404);
    // Column and row come from different bits of one hash; the remainder by 70 keeps stars above
    // the warm part of the sky.
    int x = static_cast<int>(h % W), y = static_cast<int>((h >> 12) % 70);
    img.set(x, y, (h >> 24) & 1 ? rgb(255, 255, 255) : rgb(180, 190, 230));
  }
  // A banded setting sun.
  const P sun = centre(236, 128);
  for (int y = 96; y < 160; y++)
    for (int x = 200; x < 272; x++) {
      int32_t d = dist(centre(x, y), sun);
      // The gaps widen downwards: 12 rows below the centre one row is left out, at 18 and 19 two,
      // at 24 to 26 three.
      if (d <= 30 * Q && !(y > 128 && ((y - 128) % 6) < (y - 128) / 8))
        img.set(x, y, mix(rgb(255, 245, 170), rgb(255, 150, 80), (y - 98) * 256 / 60));
    }
  // Two ranges of hills, far and near.
  for (int x = 0; x < W; x++) {
    // A noise value of 32768 puts the ridge at row 128; every 32768 away from that moves it 40
    // rows.
    int far = 128 + (fx::fbm1(x * 4, 160, 4, 71) - 32768) * 40 / 32768;
    int nearh = 156 + (fx::fbm1(x * 4, 220, 4, 72) - 32768) * 36 / 32768;
    for (int y = far; y < H; y++)
      img.set(x, y, mix(rgb(90, 60, 120), rgb(60, 45, 95), (y - far) * 8));
    for (int y = nearh; y < H; y++)
      img.set(x, y, mix(rgb(40, 70, 60), rgb(25, 45, 40), (y - nearh) * 6));
  }
  // The battlefield ground: grass over dirt.
  for (int x = 0; x < W; x++) {
    int g = 172 + (fx::fbm1(x * 4, 300, 3, 73) - 32768) * 10 / 32768;
    for (int y = g; y < H; y++) {
      int depth = y - g;
      int n = fx::fbm(x, y, 8, 3, 74) >> 8;
      // The three grass rows get weights 0, 85 and 170; below them noise and depth together darken
      // the dirt.
      uint32_t c = depth < 3 ? mix(rgb(120, 200, 60), rgb(70, 150, 40), depth * 85)
                             : mix(rgb(130, 90, 55), rgb(95, 62, 38), n + depth * 3);
      if (depth >= 3 && grain(x, y, 75) < 12)
        c = rgb(165, 130, 95);
      img.set(x, y, c);
    }
  }
  // Two worms and the explosion between them, from the game's own sheets.
  Image worms = make_worm_sheet(), specials = make_special_sheet();
  // A sheet column is walk * 9 + aim, so this is column 15 of row 0, enlarged from 16 to 48
  // pixels.
  img.draw(worms.crop((1 * 9 + 6) * 16, 0, 16, 16).enlarged(3), 40, 124);
  Image blue = worms.crop((0 * 9 + 5) * 16, 13 * 16, 16, 16).enlarged(3); // the azure look
  // The sheet holds worms facing right, so the second one is flipped to face the first.
  Image mirrored(blue.w, blue.h, MASK);
  for (int y = 0; y < blue.h; y++)
    for (int x = 0; x < blue.w; x++)
      mirrored.set(blue.w - 1 - x, y, blue.get(x, y));
  img.draw(mirrored, 232, 126);
  img.draw(specials.crop((layout::sf::EXPL_LARGE + 3) * 16, 0, 16, 16).enlarged(3), 138, 120);
  img.draw(specials.crop((layout::sf::SMOKE + 2) * 16, 0, 16, 16).enlarged(2), 186, 104);

  // The name: rounded letters with an outline, a drop shadow and a warm gradient.
  const int S = 7, rows = 7;
  int cols = 0;
  for (const BigGlyph &g : TITLE)
    cols += g.w + 1;
  // Drops the gap after the last letter: 37 columns of 7 pixels make 259, which puts the left edge
  // at 30.
  cols -= 1;
  const int tw = cols * S, tx = (W - tw) / 2, ty = 22;
  // The whole name goes into a mask first, because shadow, outline and bevel all need to know
  // which neighbouring pixels belong to letters.
  std::vector<uint8_t> mask(static_cast<size_t>(W * H), 0);
  int at = 0;
  for (const BigGlyph &g : TITLE) {
    auto on = [&](int cx, int cy) { return cx >= 0 && cy >= 0 && cx < g.w && cy < rows && g.rows[cy][cx] == '#'; };
    for (int cy = 0; cy < rows; cy++)
      for (int cx = 0; cx < g.w; cx++) {
        if (!on(cx, cy))
          continue;
        for (int v = 0; v < S; v++)
          for (int u = 0; u < S; u++) {
            // Round a corner whose two outer neighbours are empty.
            int qx = u < S / 2 ? -1 : (u > S / 2 ? 1 : 0), qy = v < S / 2 ? -1 : (v > S / 2 ? 1 : 0);
            // Folding all four corners onto one quadrant lets a single circle test serve them.
            // With S = 7 the limit is 10, so offsets (3,3), (3,2) and (2,3) are cut and (3,1)
            // stays: three pixels per corner.
            if (qx && qy && !on(cx + qx, cy) && !on(cx, cy + qy) && !on(cx + qx, cy + qy)) {
              int ex = qx < 0 ? S - 1 - u : u, ey = qy < 0 ? S - 1 - v : v; // 0 at the cell's middle
              int rx = ex - S / 2, ry = ey - S / 2;
              if (rx * rx + ry * ry > (S / 2) * (S / 2) + 1)
                continue;
            }
            int x = tx + (at + cx) * S + u, y = ty + cy * S + v;
            if (x >= 0 && x < W && y >= 0 && y < H)
              mask[static_cast<size_t>(y * W + x)] = 1;
          }
      }
    at += g.w + 1;
  }
  auto in_mask = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < W && y < H && mask[static_cast<size_t>(y * W + x)];
  };
  // The + 1 rounds the disc outwards: radius 1 takes in the diagonal neighbours, radius 3 reaches
  // offsets such as (3,1).
  auto near_mask = [&](int x, int y, int r) {
    for (int j = -r; j <= r; j++)
      for (int i = -r; i <= r; i++)
        if (i * i + j * j <= r * r + 1 && in_mask(x + i, y + j))
          return true;
    return false;
  };
  // The shadow is the outlined shape moved 4 pixels down and right; it must come before the
  // letters, which then cover part of it.
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      if (!in_mask(x, y) && near_mask(x - 4, y - 4, 3))
        img.blend(x, y, rgb(20, 8, 30), 170);
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      if (in_mask(x, y)) {
        // Runs from 0 on the top row to 250 on the last, and each half is doubled to span its own
        // pair of colours.
        int t = (y - ty) * 256 / (rows * S);
        uint32_t c = t < 128 ? mix(rgb(255, 250, 170), rgb(255, 190, 40), t * 2)
                             : mix(rgb(255, 190, 40), rgb(230, 70, 25), (t - 128) * 2);
        if (!in_mask(x, y - 2))
          c = mix(c, 0xFFFFFF, 150); // bevel light along the tops
        else if (!in_mask(x, y + 2))
          c = scale(c, 170);
        img.set(x, y, c);
      } else if (near_mask(x, y, 3)) {
        img.set(x, y, near_mask(x, y, 1) ? rgb(60, 20, 10) : rgb(25, 10, 20));
      }
    }
  draw_text(img, (W - text_width("Worms. Weapons. Rope.", 2)) / 2, 84, "Worms. Weapons. Rope.", 2, rgb(255, 235, 200));
  draw_text(img, W - text_width("Loading...", 1) - 6, H - 10, "Loading...", 1, rgb(255, 255, 255));
  return img;
}
