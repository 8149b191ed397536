// The worm sheet (20 appearances x 3 walking frames x 9 aims), the crosshair and the fire cones.
#include "sprites.h"

#include "layout.h"
#include "paint.h"

using namespace paint;

namespace {

// Aim frame 0 points down, 4 level, 8 up (degrees from straight down, facing right).
constexpr int AIM_DEGREES[9] = {0, 25, 45, 63, 90, 116, 135, 157, 180};

// Where the fire cone cell sits relative to the worm's point (px, py + 4), per aim frame.
constexpr int MUZZLE_OFFSET[9][2] = {{0, 6}, {2, 6}, {3, 5}, {4, 5}, {4, 2}, {4, -1}, {3, -1}, {3, -2}, {0, -2}};

struct Scheme {
  uint32_t body, second; // the second colour bands segments 1 and 3
};

// A body colour with a slightly darker band.
constexpr Scheme plain(int r, int g, int b) { return {rgb(r, g, b), scale(rgb(r, g, b), 220)}; }

// Twenty looks told apart at a glance: chosen so that the main colours (the mean of each look's
// own pixels, outline and highlights included) are at least 31 Delta E apart (CIE L*a*b*), none
// too dark to see against a cave; teammates share a row. `make_content looks` reports them.
constexpr Scheme SCHEMES[layout::WORM_ROWS] = {
    plain(255, 0, 0),     // red
    plain(210, 0, 75),    // crimson
    plain(255, 120, 0),   // orange
    plain(255, 135, 120), // salmon
    plain(255, 225, 0),   // yellow
    plain(255, 255, 165), // cream
    plain(150, 120, 0),   // mustard
    plain(165, 255, 90),  // lime
    plain(0, 255, 0),     // green
    plain(30, 120, 0),    // forest
    plain(0, 255, 165),   // mint
    plain(120, 135, 105), // sage
    plain(0, 210, 210),   // turquoise
    plain(0, 120, 255),   // azure
    plain(0, 90, 135),    // petrol
    plain(135, 0, 255),   // violet
    plain(135, 45, 180),  // purple
    plain(255, 0, 195),   // magenta
    plain(255, 165, 255), // lilac
    plain(255, 240, 255), // white
};

struct Seg {
  P c;
  int32_t r;
};

// Six body segments from tail to head for each walking frame (tenths of a pixel).
constexpr int BODY[3][6][3] = {
    {{25, 78, 13}, {41, 77, 16}, {57, 74, 18}, {70, 65, 20}, {78, 50, 21}, {86, 31, 29}},
    {{29, 78, 13}, {44, 76, 16}, {59, 72, 18}, {71, 63, 20}, {78, 49, 21}, {86, 30, 29}},
    {{34, 78, 13}, {46, 70, 16}, {59, 66, 18}, {71, 60, 20}, {78, 48, 21}, {86, 29, 29}},
};

uint32_t outline_of(uint32_t c) { return scale(c, 95); }
uint32_t light_of(uint32_t c) { return mix(c, 0xFFFFFF, 95); }
uint32_t dark_of(uint32_t c) { return scale(c, 185); }

void draw_worm(Image &img, int ox, int oy, const Scheme &s, int walk, int aim) {
  Seg seg[6];
  for (int i = 0; i < 6; i++)
    seg[i] = {tenths(BODY[walk][i][0], BODY[walk][i][1]), BODY[walk][i][2] * Q / 10};

  // Which segment owns each pixel (-1 outside).
  int owner[16][16];
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      owner[y][x] = -1;
      int64_t best = 0;
      for (int i = 0; i < 6; i++) {
        int32_t d = dist(centre(x, y), seg[i].c);
        if (d <= seg[i].r) {
          int64_t depth = int64_t{seg[i].r - d} * 256 / seg[i].r;
          if (owner[y][x] < 0 || depth > best || i == 5) {
            owner[y][x] = i;
            best = depth;
          }
        }
      }
    }

  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < 16 && y < 16 && owner[y][x] >= 0; };
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      int i = owner[y][x];
      if (i < 0)
        continue;
      uint32_t base = i == 1 || i == 3 ? s.second : s.body;
      P n = centre(x, y) - seg[i].c;
      int lit = static_cast<int>((-int64_t{n.x} * 100 - int64_t{n.y} * 180) / seg[i].r);
      uint32_t c = base;
      if (lit > 95)
        c = light_of(base);
      else if (lit < -70)
        c = dark_of(base);
      bool edge_low = !inside(x, y + 1) || !inside(x + 1, y) || !inside(x - 1, y + 1) || !inside(x + 1, y + 1);
      // The head stands out from the neck by a darker chin line.
      if (i == 5 && y + 1 < 16 && owner[y + 1][x] >= 0 && owner[y + 1][x] != 5 && n.y > 0)
        edge_low = true;
      bool edge_high = !inside(x, y - 1) || !inside(x - 1, y);
      if (edge_low && lit < 60)
        c = outline_of(base);
      else if (edge_high)
        c = light_of(base);
      img.set(ox + x, oy + y, opaque(c));
    }

  // Eye: a 2x2 white with the pupil looking along the aim.
  int ex = BODY[walk][5][0] / 10 + 1, ey = BODY[walk][5][1] / 10 - 1;
  img.set(ox + ex, oy + ey, 0xF8F8F8);
  img.set(ox + ex + 1, oy + ey, 0xF8F8F8);
  img.set(ox + ex, oy + ey + 1, 0xE8E8EC);
  img.set(ox + ex + 1, oy + ey + 1, 0xE8E8EC);
  int pupil_y = aim <= 3 ? 1 : (aim >= 5 ? 0 : (walk == 1 ? 0 : 1));
  img.set(ox + ex + 1, oy + ey + pupil_y, 0x141018);

  // The gun, from 2 to 6 pixels along the aim from the worm's point.
  P d = dir_from_down(AIM_DEGREES[aim]);
  P o = centre(8, 4);
  P a = o + mul(d, 3, 2), b = o + mul(d, 6);
  auto gun = [&](int x, int y) { return segment_dist(centre(x, y), a, b) <= 215; };
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      if (!gun(x, y))
        continue;
      uint32_t c = rgb(78, 80, 90);
      if (!gun(x, y - 1))
        c = rgb(160, 165, 178);
      else if (!gun(x, y + 1))
        c = rgb(38, 38, 46);
      if (dist(centre(x, y), b) < 110)
        c = rgb(24, 24, 28); // the bore
      img.set(ox + x, oy + y, c);
    }
}

} // namespace

int aim_degrees(int aim_frame) { return AIM_DEGREES[aim_frame]; }

Image make_worm_sheet() {
  Image img(layout::WORM_CELL * layout::WORM_COLUMNS, layout::WORM_CELL * layout::WORM_ROWS, MASK);
  for (int row = 0; row < layout::WORM_ROWS; row++)
    for (int walk = 0; walk < 3; walk++)
      for (int aim = 0; aim < 9; aim++)
        draw_worm(img, (walk * 9 + aim) * layout::WORM_CELL, row * layout::WORM_CELL, SCHEMES[row], walk, aim);
  return img;
}

Image make_crosshair() {
  // The aim point is the cell's pixel (1, 1): the game draws the cell one pixel up and left.
  Image img(7, 7, MASK);
  const uint32_t hot = rgb(255, 70, 40), rim = rgb(90, 10, 5);
  img.set(1, 0, hot);
  img.set(0, 1, hot);
  img.set(2, 1, hot);
  img.set(1, 2, hot);
  img.set(0, 0, rim);
  img.set(2, 0, rim);
  img.set(0, 2, rim);
  img.set(2, 2, rim);
  img.set(1, 1, rgb(255, 235, 200));
  return img;
}

Image make_fire_sheet() {
  Image img(16 * 9, 16, MASK);
  for (int f = 0; f < 9; f++) {
    P d = dir_from_down(AIM_DEGREES[f]);
    P side{-d.y, d.x};
    // The gun's tip in the worm cell, moved into the fire cell's coordinates.
    P tip = centre(8, 4) + mul(d, 13, 2);
    P apex{tip.x - MUZZLE_OFFSET[f][0] * Q, tip.y - MUZZLE_OFFSET[f][1] * Q + 4 * Q};
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 16; x++) {
        P p = centre(x, y);
        int32_t al = along(p, apex, d), ac = across(p, apex, d);
        int32_t aac = ac < 0 ? -ac : ac;
        int heat = -1;
        // A spike along the aim, two short side spikes and a round flash at the muzzle.
        if (al >= -Q / 2 && al <= 7 * Q && aac * 5 <= (7 * Q - al) * 1 + Q / 2)
          heat = 255 - al * 150 / (7 * Q) - aac * 120 / Q;
        for (int sgn = -1; sgn <= 1; sgn += 2) {
          P sd = mul(d, 3, 4) + mul(side, sgn * 2, 3);
          int32_t l = length(sd);
          sd = {sd.x * Q / l, sd.y * Q / l};
          int32_t sal = along(p, apex, sd), sac = across(p, apex, sd);
          sac = sac < 0 ? -sac : sac;
          if (sal >= 0 && sal <= 4 * Q && sac * 3 <= (4 * Q - sal) / 2 + Q / 3) {
            int h = 200 - sal * 130 / (4 * Q);
            if (h > heat)
              heat = h;
          }
        }
        int32_t r = dist(p, apex);
        if (r <= Q * 3 / 2 && 250 - r * 60 / Q > heat)
          heat = 250 - r * 60 / Q;
        if (heat < 0)
          continue;
        heat += grain(x, y, 901, f) / 8 - 16;
        uint32_t c = heat > 205   ? rgb(255, 255, 225)
                     : heat > 160 ? rgb(255, 235, 110)
                     : heat > 110 ? rgb(255, 170, 40)
                                  : rgb(225, 80, 20);
        img.set(f * 16 + x, y, c);
      }
  }
  return img;
}
