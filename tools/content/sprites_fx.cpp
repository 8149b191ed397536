// "data/special.bmp" (explosions, puffs, respawn, hook), "data/holes.bmp", "data/font.bmp" and
// "data/sniper.png".
#include "glyphs.h"
#include "layout.h"
#include "paint.h"
#include "sprites.h"

using namespace paint;

namespace {

// Both sprite sheets here are a single row of 16x16 cells, so frame n begins at x = n * 16. Each
// sheet starts out filled with MASK and the painters set only the pixels they cover, so whatever
// they leave alone stays MASK. Later painters overwrite earlier ones, which makes the order of
// calls within a cell the order of its layers.
constexpr int CELL = 16;
// Pixel (8, 8) has eight pixels to its left and above but only seven to its right and below, so a
// large shape is cut one pixel sooner on those two sides.
const P MID = centre(8, 8); // the point an explosion or a hole is centred on

struct Frame {
  Image &img;
  int n;
  // Takes coordinates local to the cell and drops those outside it. Rays and the larger fireballs
  // reach past the edge and would otherwise spill into the neighbouring frame. In frame 3, x = 5
  // lands on column 53.
  void set(int x, int y, uint32_t c) const {
    if (x >= 0 && y >= 0 && x < CELL && y < CELL)
      img.set(n * CELL + x, y, opaque(c));
  }
};

// Colour ramps from hottest to coolest.
struct Ramp {
  uint32_t c[6];
};
constexpr Ramp FIRE = {
    {rgb(255, 255, 235), rgb(255, 238, 130), rgb(255, 175, 45), rgb(235, 90, 20), rgb(150, 40, 20), rgb(80, 68, 62)}};
constexpr Ramp PLASMA = {
    {rgb(250, 252, 255), rgb(170, 230, 255), rgb(80, 150, 255), rgb(50, 70, 220), rgb(60, 30, 140), rgb(50, 45, 80)}};
constexpr Ramp ACID = {
    {rgb(240, 255, 200), rgb(190, 255, 90), rgb(110, 220, 40), rgb(60, 150, 30), rgb(40, 90, 25), rgb(55, 70, 45)}};
constexpr Ramp FROST = {{rgb(255, 255, 255), rgb(220, 245, 255), rgb(160, 215, 250), rgb(100, 160, 225),
                         rgb(80, 110, 170), rgb(110, 120, 140)}};

// The first threshold exceeded wins, so the tests must stay in falling order. A heat of 200 gives
// c[1]; 35 or less gives c[5], which doubles as the smoke colour.
uint32_t ramp(const Ramp &r, int heat) {
  if (heat > 225)
    return r.c[0];
  if (heat > 175)
    return r.c[1];
  if (heat > 125)
    return r.c[2];
  if (heat > 75)
    return r.c[3];
  if (heat > 35)
    return r.c[4];
  return r.c[5];
}

// A fireball that swells, burns down and leaves smoke. rmax in tenths of a pixel.
void fireball(const Frame &f, int frame, int frames, int rmax10, uint32_t seed, const Ramp &r, int smoke) {
  // Age runs from 0 to 256: six frames give 0, 51, 102, 153, 204 and 256. A single frame stays at
  // 0, which also avoids a division by zero.
  int t = frames > 1 ? frame * 256 / (frames - 1) : 0;
  // The ball starts at 95/256 of its full radius and reaches the cap at t = 81, so the swelling is
  // over in the first third of its life.
  int grow = 95 + t * 2;
  if (grow > 256)
    grow = 256;
  int32_t radius = rmax10 * Q / 10 * grow / 256;
  for (int y = 0; y < CELL; y++)
    for (int x = 0; x < CELL; x++) {
      P p = centre(x, y);
      int32_t d = dist(p, MID);
      // Sampling up to four pixels lower as t grows makes the noise pattern drift upwards.
      int n = fx::noise(x * Q, (y + t / 64) * Q, 3 * Q, seed) >> 8;
      // Noise makes the outline ragged: n = 128 puts the edge exactly at the radius (264 / 264),
      // while n = 0 pulls it in to about three quarters.
      int32_t edge = radius * (200 + n / 2) / 264;
      if (d > edge)
        continue;
      // With n = 128 the middle starts at 332 + 70 = 402 and a pixel at the full radius at 70.
      // Both lose 332 by t = 256, so the middle ends at 70 and the outside burns out first.
      int heat = (256 - d * 256 / (radius ? radius : 1)) * 13 / 10 + (n - 128) / 2 + 70 - t * 13 / 10;
      // Burnt-out pixels stay empty without smoke. With it they take the last ramp colour, but the
      // grain limit t - 40 climbs to 216, so the smoke thins with age.
      if (heat <= 0) {
        if (!smoke || grain(x, y, seed, frame) < t - 40)
          continue;
        heat = 0;
      }
      f.set(x, y, ramp(r, heat));
    }
}

// The outer limit is inclusive and the inner one exclusive, so rings that touch share no pixel.
// Only pixels whose grain is below density are set, which lets callers fade a ring by lowering
// density from frame to frame.
void ring(const Frame &f, int32_t radius, int32_t width, uint32_t col, int density, uint32_t seed) {
  for (int y = 0; y < CELL; y++)
    for (int x = 0; x < CELL; x++) {
      int32_t d = dist(centre(x, y), MID);
      if (d <= radius && d > radius - width && grain(x, y, seed) < density)
        f.set(x, y, col);
    }
}

// Spreads count rays evenly round the circle, then shifts each by a jitter that depends only on k
// and seed. An unchanged seed therefore keeps the same uneven spacing over all frames, while turn
// rotates the whole set. Both count and ncols must be above zero.
void rays(const Frame &f, int count, int32_t r0, int32_t r1, const uint32_t *cols, int ncols, int32_t turn,
          uint32_t seed) {
  for (int k = 0; k < count; k++) {
    P d = dir(k * fx::TURN / count + turn + static_cast<int32_t>(fx::hash(k, 0, seed) % 2000));
    // Half-pixel steps keep the ray free of gaps; the colour moves on once per whole pixel.
    for (int32_t s = r0; s <= r1; s += Q / 2) {
      P q = MID + mul(d, s, Q);
      f.set(q.x / Q, q.y / Q, cols[(k + s / Q) % ncols]);
    }
  }
}

// Grows from r0 to r1, both in tenths of a pixel, while its grain limit falls from 250 to 58, so
// the cloud gets wider and thinner at once.
void puff(const Frame &f, int frame, int frames, int r0, int r1, uint32_t inner, uint32_t outer, uint32_t seed) {
  int t = frames > 1 ? frame * 256 / (frames - 1) : 0;
  int32_t radius = (r0 + (r1 - r0) * t / 256) * Q / 10;
  for (int y = 0; y < CELL; y++)
    for (int x = 0; x < CELL; x++) {
      // Measuring from a point below the pixel lifts the cloud, by a little over one pixel at t =
      // 256.
      P p = centre(x, y) + P{0, t * Q / 200};
      int32_t d = dist(p, MID);
      int n = fx::noise(x * Q, y * Q, 2 * Q, seed) >> 8;
      if (d > radius * (210 + n / 3) / 256)
        continue;
      if (grain(x, y, seed, frame) > 250 - t * 3 / 4)
        continue;
      f.set(x, y, d < radius / 2 ? inner : outer);
    }
}

void hook(const Frame &f) {
  // The hook's point is the cell's pixel (1, 1): the game draws the cell one pixel up and left.
  const uint32_t metal = rgb(200, 205, 215), dark = rgb(90, 92, 100), hi = rgb(250, 252, 255);
  f.set(1, 1, hi);
  f.set(0, 0, metal);
  f.set(2, 0, metal);
  f.set(0, 2, metal);
  f.set(2, 2, dark);
  f.set(1, 0, dark);
  f.set(0, 1, dark);
  f.set(3, 0, dark);
  f.set(0, 3, dark);
}

} // namespace

Image make_special_sheet() {
  using namespace layout;
  // Every effect fills consecutive cells from its sf constant, one for each pass of its loop. The
  // loop counts must agree with the layout, since an effect with too many frames would paint over
  // the next one.
  Image img(sf::COUNT * CELL, CELL, MASK);
  auto F = [&](int n) { return Frame{img, n}; };

  hook(F(sf::HOOK));
  for (int i = 0; i < 6; i++)
    fireball(F(sf::EXPL_SMALL + i), i, 6, 48, 11, FIRE, 1);
  for (int i = 0; i < 8; i++)
    fireball(F(sf::EXPL_MEDIUM + i), i, 8, 66, 23, FIRE, 1);
  for (int i = 0; i < 10; i++)
    fireball(F(sf::EXPL_LARGE + i), i, 10, 80, 37, FIRE, 1);
  for (int i = 0; i < 12; i++) {
    Frame f = F(sf::EXPL_HUGE + i);
    // The radii are 5, 7, 9 and 11 pixels. The ring goes down before the fireball, which covers
    // whatever part of it lies inside the flames.
    if (i >= 1 && i <= 4) // a shock ring racing out first
      ring(f, Q * (3 + i * 12 / 10) + Q * i, Q * 12 / 10, rgb(255, 250, 220), 200, 5 + i);
    fireball(f, i, 12, 84, 41, FIRE, 1);
    if (i >= 3 && i <= 8) {
      const uint32_t cols[3] = {rgb(255, 245, 170), rgb(255, 190, 60), rgb(255, 120, 30)};
      rays(f, 7, Q * (2 + i / 2), Q * (4 + i / 2), cols, 3, i * 900, 99 + i);
    }
  }
  for (int i = 0; i < 6; i++)
    puff(F(sf::SMOKE + i), i, 6, 25, 62, rgb(175, 172, 170), rgb(125, 122, 122), 61);
  for (int i = 0; i < 8; i++) { // the respawn shimmer: a beam, a ring and sparkles
    Frame f = F(sf::RESPAWN + i);
    // The beam is four pixels wide in frames 0 and 1 and two in frame 2; from frame 3 on the loop
    // condition keeps it from being drawn.
    int beam = 3 - i;
    for (int y = 0; y <= 8; y++)
      for (int x = 8 - beam / 2 - 1; x <= 8 + beam / 2 && beam > 0; x++)
        f.set(x, y, y < 3 ? rgb(200, 250, 255) : rgb(120, 230, 255));
    ring(f, Q * (2 + i) - Q / 2 + Q, Q * 11 / 10, i < 5 ? rgb(150, 245, 255) : rgb(80, 170, 230), 255 - i * 20, 3);
    for (int k = 0; k < 10 - i; k++) {
      uint32_t h = fx::hash(k, i, 4242);
      // Remainders of 14 plus 1 give 1 to 14, so sparkles keep off the cell's outermost pixels.
      f.set(static_cast<int>(h % 14) + 1, static_cast<int>((h >> 8) % 14) + 1, k & 1 ? 0xFFFFFF : rgb(190, 255, 255));
    }
  }
  for (int i = 0; i < 4; i++) {
    const uint32_t spark_cols[2] = {rgb(255, 240, 150), rgb(255, 170, 50)};
    Frame sp = F(sf::SPARKS + i);
    // Integer division makes i * 3 / 2 run 0, 1, 3, 4, so the streaks span 1-2, 2-3, 3-5 and 4-6
    // pixels from the middle.
    rays(sp, 6, Q * (1 + i), Q * (2 + i * 3 / 2), spark_cols, 2, i * 1500, 7);
    if (i < 2)
      sp.set(8, 8, 0xFFFFFF);

    fireball(F(sf::PLASMA + i), i, 4, 50, 13, PLASMA, 0);
    ring(F(sf::PLASMA + i), Q * (3 + i * 3 / 2), Q, rgb(190, 235, 255), 220, 17);

    Frame ac = F(sf::ACID + i);
    // Starting at frame 1 of 5 skips the smallest ball, so the first cell already shows a splash
    // at t = 64.
    fireball(ac, i + 1, 5, 38, 19, ACID, 0);
    for (int k = 0; k < 7; k++) {
      P d = dir(k * fx::TURN / 7 + 1000);
      // Each droplet keeps its angle and flies out to 2, 3, 5 and 6 pixels, sinking half a pixel
      // more per frame.
      P q = MID + mul(d, Q * (2 + i * 3 / 2), Q) + P{0, i * Q / 2};
      ac.set(q.x / Q, q.y / Q, k & 1 ? rgb(180, 255, 80) : rgb(100, 200, 40));
    }

    puff(F(sf::TRAIL + i), i, 4, 12, 30, rgb(205, 200, 195), rgb(150, 148, 148), 71);

    Frame lz = F(sf::LASER + i);
    // The glow shrinks through 2.5, 1.9, 1.3 and 0.7 pixels.
    int32_t lr = Q * (25 - i * 6) / 10;
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        int32_t d = dist(centre(x, y), MID);
        if (d <= lr)
          lz.set(x, y, d < lr / 2 ? 0xFFFFFF : rgb(255, 90, 70));
      }

    Frame fr = F(sf::FROST + i);
    fireball(fr, i, 4, 55, 29, FROST, 0);
    const uint32_t ice_cols[2] = {rgb(235, 250, 255), rgb(150, 210, 250)};
    // Turn and seed are the same in all four frames, so the shards lengthen in place instead of
    // spinning.
    rays(fr, 5, Q * (2 + i), Q * (3 + i * 3 / 2), ice_cols, 2, 600, 31);

    Frame zp = F(sf::ZAP + i);
    for (int k = 0; k < 4; k++) { // forked arcs that jitter every frame
      P q = MID;
      int32_t heading = static_cast<int32_t>(fx::hash(k, i, 555) % fx::TURN);
      for (int step = 0; step < 7; step++) {
        // The cast must come before the subtraction: the hash is reduced to 0..11999 first, and
        // only a signed value can then become a bend of -6000 to 5999.
        heading += static_cast<int32_t>(fx::hash(k, step, 556 + i) % 12000) - 6000;
        q = q + dir(heading);
        zp.set(q.x / Q, q.y / Q, step < 3 ? 0xFFFFFF : rgb(130, 190, 255));
      }
    }
  }
  for (int i = 0; i < 6; i++) {
    Frame fb = F(sf::FIRE + i);
    fireball(fb, i, 6, 46, 47, FIRE, 0);
    puff(F(sf::DUST + i), i, 6, 30, 70, rgb(170, 145, 110), rgb(125, 105, 80), 83);
    Frame sw = F(sf::SHOCKWAVE + i);
    // The radii run 3, 4, 5, 6, 7 and 9 pixels while the density drops from 255 to 105.
    ring(sw, Q * (2 + i * 6 / 5) + Q, Q * 14 / 10, i < 3 ? rgb(245, 250, 255) : rgb(160, 200, 240), 255 - i * 30, 9);
    if (i < 2)
      ring(sw, Q * 2, Q * 2, rgb(255, 255, 220), 180, 10);
  }
  for (int i = 0; i < 5; i++) {
    Frame st = F(sf::STARBURST + i);
    const uint32_t cols[4] = {rgb(255, 90, 200), rgb(120, 255, 140), rgb(110, 170, 255), rgb(255, 240, 90)};
    rays(st, 10, Q * (1 + i * 3 / 2), Q * (2 + i * 3 / 2), cols, 4, i * 500, 3);
    if (i == 0)
      ring(st, Q * 2, Q * 2, 0xFFFFFF, 256, 1);
  }
  return img;
}

Image make_holes_sheet() {
  using namespace layout;
  Image img(hole::COUNT * CELL, CELL, MASK);
  const uint32_t dig = 0xFFFFFF;
  const uint32_t burnt = rgb(36, 26, 18), singed = rgb(72, 54, 38);
  // White inside `white10`, scorch outside it up to `scorch10`, ragged by `rough`.
  auto stamp = [&](int n, int white10, int scorch10, int rough, uint32_t seed, uint32_t inner, uint32_t outer) {
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        P p = centre(x, y);
        int32_t d = dist(p, MID);
        // The wobble is in tenths of a pixel and moves both limits together, so the scorched band
        // keeps its width where the outline is ragged. A rough of 18 shifts it by up to about 1.8
        // pixels.
        int wob = ((fx::noise(x * Q, y * Q, 3 * Q, seed) >> 8) - 128) * rough / 128;
        int32_t w = (white10 + wob) * Q / 10, s = (scorch10 + wob) * Q / 10;
        if (d <= w)
          img.set(n * CELL + x, y, dig);
        else if (d <= s && grain(x, y, seed) < 215)
          img.set(n * CELL + x, y, d <= (w + s) / 2 ? inner : outer);
      }
  };
  // A scorch limit of 0 lies inside the white disc, so the scorch branch is never reached and the
  // two zero colours are unused. BORE works the same way.
  stamp(hole::DIG, 55, 0, 0, 1, 0, 0);
  stamp(hole::TINY, 16, 27, 0, 2, burnt, singed);
  stamp(hole::SMALL, 35, 50, 4, 3, burnt, singed);
  stamp(hole::MEDIUM, 55, 71, 6, 4, burnt, singed);
  stamp(hole::LARGE, 70, 80, 6, 5, burnt, singed);
  stamp(hole::HUGE, 78, 100, 3, 6, burnt, singed);
  stamp(hole::CRATER, 60, 76, 18, 7, burnt, singed);
  stamp(hole::BORE, 60, 0, 0, 8, 0, 0);
  stamp(hole::SCORCH, 0, 42, 10, 9, rgb(28, 20, 14), rgb(60, 45, 32));
  stamp(hole::ACID, 36, 52, 8, 10, rgb(50, 85, 20), rgb(85, 110, 40));
  return img;
}

Image make_font() {
  // 128 glyphs of 4x6: a light face with a dark shadow one pixel down and right.
  Image img(128 * 4, 6, MASK);
  const uint32_t face[6] = {rgb(255, 255, 255), rgb(250, 250, 252), rgb(236, 238, 245),
                            rgb(225, 228, 238), rgb(212, 216, 230), rgb(205, 210, 226)};
  const uint32_t shadow = rgb(22, 22, 30);
  for (int c = 32; c < 127; c++) {
    const glyphs::Glyph *g = glyphs::find(static_cast<char>(c));
    // A character without a glyph keeps its cell at MASK, as do the codes below 32.
    if (!g)
      continue;
    // The bounds test lets the shadow lookup ask for column or row -1, and lets the loops run one
    // past the glyph's three columns.
    auto on = [&](int x, int y) { return x >= 0 && x < 3 && y >= 0 && y < glyphs::ROWS && g->rows[y][x] == '#'; };
    for (int y = 0; y < 6; y++)
      for (int x = 0; x < 4; x++) {
        // The face is tested first, so a shadow never covers a lit pixel. Column 3 can hold only
        // shadow, which also keeps neighbouring letters apart.
        if (on(x, y))
          img.set(c * 4 + x, y, face[y]);
        else if (on(x - 1, y - 1))
          img.set(c * 4 + x, y, shadow);
      }
  }
  // 127 (delete) shows as a small box so that a stray one is visible.
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 3; x++)
      if (y == 0 || y == 4 || x != 1)
        img.set(127 * 4 + x, y, face[2]);
  return img;
}

Image make_sniper() {
  // 49x49 with alpha: an opaque dark body with a clear circular lens and a duplex reticle.
  Image img(49, 49, 0);
  // An odd size has a true middle pixel, so the one-pixel lines of the reticle sit symmetrically.
  const P c = centre(24, 24);
  const int32_t lens = 22 * Q + Q / 2;
  for (int y = 0; y < 49; y++)
    for (int x = 0; x < 49; x++) {
      P p = centre(x, y);
      int32_t d = dist(p, c);
      uint32_t col;
      int a;
      if (d > lens + Q) { // the scope body, slightly lit from the top left
        // The shade runs from 50 in the top left corner to 10 in the bottom right, so it cannot go
        // negative.
        int shade = 30 + static_cast<int>((-int64_t{p.x - c.x} - (p.y - c.y)) * 10 / (24 * Q));
        col = rgb(shade, shade + 2, shade + 6);
        a = 255;
      } else if (d > lens) { // the lens rim
        col = rgb(70, 74, 84);
        a = 255;
      } else if (d > lens - Q * 3 / 2) { // a soft dark edge inside the rim
        col = rgb(10, 12, 16);
        a = 150;
      } else {
        col = 0;
        a = 0;
      }
      int dx = x - 24 < 0 ? 24 - x : x - 24, dy = y - 24 < 0 ? 24 - y : y - 24;
      if (d <= lens) {
        // Bars three pixels wide start 12 pixels out. The thin lines start at 3, leaving a gap
        // round the centre dot.
        bool thick = (dx <= 1 && dy >= 12) || (dy <= 1 && dx >= 12);
        bool thin = (dx == 0 && dy >= 3) || (dy == 0 && dx >= 3);
        // Ticks fall at distances 4 and 8. This darkens the pixel on the line itself; the later
        // test adds one fainter pixel on either side.
        bool tick = ((dx == 0 && dy % 4 == 0 && dy >= 4 && dy < 12) && (dy != 0)) ||
                    ((dy == 0 && dx % 4 == 0 && dx >= 4 && dx < 12));
        if (thick) {
          col = rgb(8, 8, 10);
          a = 235;
        } else if (tick && (dx <= 1 || dy <= 1)) {
          col = rgb(8, 8, 10);
          a = 220;
        } else if (thin) {
          col = rgb(12, 12, 14);
          a = 190;
        }
        // Tick marks across the thin lines.
        if ((dx == 1 && dy % 4 == 0 && dy >= 4 && dy < 12) || (dy == 1 && dx % 4 == 0 && dx >= 4 && dx < 12)) {
          col = rgb(12, 12, 14);
          a = 170;
        }
        if (dx == 0 && dy == 0) {
          col = rgb(255, 40, 30);
          a = 255;
        }
      }
      img.set(x, y, with_alpha(col, a));
    }
  return img;
}
