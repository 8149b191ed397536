// "data/weapons.bmp": the 7x7 frames of projectiles and particles.
#include "layout.h"
#include "paint.h"
#include "sprites.h"

using namespace paint;

namespace {

// The sheet is one row of 7x7 cells, filled with MASK before painting. Each projectile or particle
// is built up in layers in its own cells, and later calls overwrite earlier ones, so details such
// as lamps, pupils and highlights have to come after the body they sit on.
constexpr int CELL = 7;

// One 7x7 frame of the sheet being painted.
struct Frame {
  Image &img;
  int n;
  // Clips to the cell, so tilted rockets and outlying details cannot reach the next frame.
  void set(int x, int y, uint32_t c) const {
    if (x >= 0 && y >= 0 && x < CELL && y < CELL)
      img.set(n * CELL + x, y, opaque(c));
  }
  uint32_t get(int x, int y) const { return img.get(n * CELL + x, y, MASK); }
};

// Seven is odd, so this is the exact middle, with three whole pixels on every side.
const P MID = centre(3, 3);

// A shaded ball: highlight up-left, shadow down-right, darker rim.
void sphere(const Frame &f, P c, int32_t r, uint32_t base, bool rim = true) {
  for (int y = 0; y < CELL; y++)
    for (int x = 0; x < CELL; x++) {
      P p = centre(x, y);
      int32_t d = dist(p, c);
      if (d > r)
        continue;
      P n = p - c;
      // Dividing by the radius makes the light the same for balls of any size: straight up at the
      // edge gives 150, straight left 110. With r = 2.5 pixels, the pixel two above the middle
      // gets 120 and is highlighted.
      int lit = r ? static_cast<int>((-int64_t{n.x} * 110 - int64_t{n.y} * 150) / r) : 0;
      uint32_t col = lit > 80 ? mix(base, 0xFFFFFF, 110) : (lit < -60 ? scale(base, 170) : base);
      // The rim starts from base again and so replaces the shadow tone. The limit on lit leaves
      // the bright side without an outline.
      if (rim && d > r - Q * 3 / 4 && lit < 40)
        col = scale(base, 110);
      f.set(x, y, col);
    }
}

void disc(const Frame &f, P c, int32_t r, uint32_t col) {
  for (int y = 0; y < CELL; y++)
    for (int x = 0; x < CELL; x++)
      if (dist(centre(x, y), c) <= r)
        f.set(x, y, col);
}

// Direction of fixed-direction frame k: 0 down, 4 left, 8 up, 12 right, 16 down again.
P fixed_direction(int k) {
  // The minus sign makes the frames go clockwise on screen, since y grows downwards: k = 4 is a
  // quarter turn back, where the sine is -1 and x points left.
  int32_t a = -k * (fx::TURN / 16);
  return {fx::sin(a) / 256, fx::cos(a) / 256};
}

// Works in the rocket's own axes: al is the distance ahead of the middle, negative towards the
// tail, and ac the distance to the side. The same limits therefore draw the rocket at any angle,
// and its shaded side turns with it.
void rocket(const Frame &f, int k) {
  P d = fixed_direction(k);
  for (int y = 0; y < CELL; y++)
    for (int x = 0; x < CELL; x++) {
      P p = centre(x, y);
      int32_t al = along(p, MID, d), ac = across(p, MID, d);
      int32_t aac = ac < 0 ? -ac : ac;
      // MASK stands for "no part here". The tests run from exhaust to fins, body and nose, and
      // where parts overlap the last match wins.
      uint32_t c = MASK;
      if (al >= -Q * 36 / 10 && al < -Q * 22 / 10 && aac <= Q * 6 / 10)
        c = rgb(255, 215, 90);
      if (al >= -Q * 28 / 10 && al <= -Q * 12 / 10 && aac <= Q * 19 / 10 && aac >= Q * 8 / 10)
        c = rgb(150, 30, 25);
      if (al >= -Q * 22 / 10 && al <= Q * 12 / 10 && aac <= Q * 9 / 10)
        c = ac > Q / 4 ? rgb(150, 152, 160) : rgb(215, 218, 225);
      // The nose narrows towards its tip: the allowed half-width is 1 pixel at al = 2.1 and 0.2 at
      // al = 3.1.
      if (al > Q * 10 / 10 && al <= Q * 31 / 10 && aac <= (Q * 31 / 10 - al) * 8 / 10 + Q / 5)
        c = rgb(225, 45, 30);
      if (c != MASK)
        f.set(x, y, c);
    }
}

// Built like the rocket, from shaft, flights and point, with the point tested last so that it
// covers the front of the shaft.
void dart(const Frame &f, int k) {
  P d = fixed_direction(k);
  for (int y = 0; y < CELL; y++)
    for (int x = 0; x < CELL; x++) {
      P p = centre(x, y);
      int32_t al = along(p, MID, d), ac = across(p, MID, d);
      int32_t aac = ac < 0 ? -ac : ac;
      uint32_t c = MASK;
      if (al >= -Q * 30 / 10 && al <= Q * 20 / 10 && aac <= Q * 6 / 10)
        c = rgb(150, 105, 55);
      if (al >= -Q * 35 / 10 && al <= -Q * 17 / 10 && aac <= Q * 16 / 10 && aac >= Q * 4 / 10)
        c = rgb(230, 60, 45);
      // The half-width falls from 1.7 pixels at the back of the point to 0.3 at its tip, and the
      // last 0.8 pixels are brighter.
      if (al >= Q * 14 / 10 && al <= Q * 34 / 10 && aac <= (Q * 34 / 10 - al) * 7 / 10 + Q * 3 / 10)
        c = al > Q * 26 / 10 ? rgb(245, 248, 255) : rgb(185, 192, 205);
      if (c != MASK)
        f.set(x, y, c);
    }
}

void spin_marks(const Frame &f, int frame, int frames, uint32_t col, int32_t r) {
  // The frames share half a turn, not a whole one. The two marks are opposite and alike, so half a
  // turn brings back the first picture and the animation loops smoothly; four frames stand at 0,
  // 45, 90 and 135 degrees.
  P d = dir(frame * fx::TURN / (frames * 2));
  for (int s = -1; s <= 1; s += 2) {
    P q = MID + mul(d, s * r, Q);
    int x = q.x / Q, y = q.y / Q;
    f.set(x, y, col);
  }
}

} // namespace

Image make_weapons_sheet() {
  using namespace layout;
  Image img(wf::COUNT * CELL, CELL, MASK);
  auto F = [&](int n) { return Frame{img, n}; };

  // Sixteen directions need 17 frames here because both ends are drawn: frame 16 repeats frame 0.
  for (int k = 0; k < 17; k++) {
    rocket(F(wf::ROCKET + k), k);
    dart(F(wf::DART + k), k);
  }
  { // a brass slug and a lead pellet
    Frame f = F(wf::BULLET);
    f.set(2, 3, rgb(200, 140, 50));
    f.set(3, 3, rgb(255, 225, 120));
    f.set(4, 3, rgb(255, 250, 200));
    f.set(3, 2, rgb(230, 180, 80));
    Frame g = F(wf::PELLET);
    g.set(3, 3, rgb(200, 200, 210));
    g.set(4, 3, rgb(120, 120, 130));
    g.set(3, 4, rgb(90, 90, 100));
  }
  for (int i = 0; i < 4; i++) {
    Frame g = F(wf::GRENADE + i);
    sphere(g, tenths(35, 38), Q * 22 / 10, rgb(70, 120, 50));
    // A quarter turn per frame. The cap sits 2.5 pixels out and the lever 1.5 on the same line,
    // both lowered by a third of a pixel because the ball is centred below the middle too.
    P d = dir(i * fx::TURN / 4 - fx::TURN / 4);
    P top = MID + mul(d, 5, 2) + P{0, Q / 3};
    g.set(top.x / Q, top.y / Q, rgb(200, 200, 210));
    P lever = MID + mul(d, 3, 2) + P{0, Q / 3};
    g.set(lever.x / Q, lever.y / Q, rgb(120, 120, 130));

    Frame c = F(wf::CLUSTER + i);
    sphere(c, MID, Q * 25 / 10, rgb(200, 70, 30));
    spin_marks(c, i, 4, rgb(255, 220, 80), Q * 15 / 10);
  }
  for (int i = 0; i < 2; i++) {
    Frame m = F(wf::MINE + i);
    for (int x = 1; x <= 5; x++)
      m.set(x, 5, rgb(60, 62, 70));
    for (int x = 2; x <= 4; x++)
      m.set(x, 4, rgb(95, 98, 108));
    m.set(2, 4, rgb(140, 145, 155));
    m.set(0, 5, rgb(40, 40, 45));
    m.set(6, 5, rgb(40, 40, 45));
    // The lamp is lit in frame 0, with a glow pixel above it, and dark in frame 1, so the mine
    // blinks.
    m.set(3, 3, i == 0 ? rgb(255, 40, 30) : rgb(90, 20, 20));
    if (i == 0)
      m.set(3, 2, rgb(255, 150, 120));

    Frame s = F(wf::SHRAPNEL + i);
    s.set(3, 3, rgb(110, 110, 115));
    // The light and dark pixels swap to the opposite sides in frame 1, which reads as half a turn.
    s.set(i ? 2 : 4, 3, rgb(170, 170, 175));
    s.set(3, i ? 4 : 2, rgb(70, 70, 75));

    Frame b = F(wf::BLOOD + i);
    b.set(3, 3, rgb(200, 20, 20));
    b.set(3, i ? 2 : 4, rgb(150, 10, 10));
    if (i)
      b.set(4, 3, rgb(230, 60, 60));

    Frame p = F(wf::PLASMA + i);
    // The discs go from largest to smallest, since each one overwrites the middle of the one
    // before.
    disc(p, MID, Q * (i ? 28 : 24) / 10, rgb(60, 110, 255));
    disc(p, MID, Q * 17 / 10, rgb(140, 200, 255));
    disc(p, MID, Q * 8 / 10, rgb(240, 250, 255));

    Frame bl = F(wf::BOMBLET + i);
    sphere(bl, MID, Q * 15 / 10, rgb(60, 60, 66));
    bl.set(i ? 2 : 4, 3, rgb(255, 80, 40));

    Frame a = F(wf::ACID + i);
    // The blob rises by 0.3 pixels and swells from 1.8 to 2.0 between the frames. It is drawn
    // without a rim.
    sphere(a, tenths(35, 37 - i * 3), Q * (18 + i * 2) / 10, rgb(110, 220, 40), false);
    a.set(3, 1 + i, rgb(200, 255, 140));

    Frame ic = F(wf::ICE + i);
    // The two frames lean an eighth of a turn to either side, so the crystals stand at right
    // angles to each other.
    P d = dir(i ? fx::TURN / 8 : -fx::TURN / 8);
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        int32_t al = along(centre(x, y), MID, d), ac = across(centre(x, y), MID, d);
        // This is a rhombus 2.8 pixels long each way from the middle. Its half-width is 1.4 there
        // and falls to nothing at the points.
        if ((al < 0 ? -al : al) <= Q * 28 / 10 && (ac < 0 ? -ac : ac) <= (Q * 28 / 10 - (al < 0 ? -al : al)) / 2)
          ic.set(x, y, ac < 0 ? rgb(235, 250, 255) : rgb(150, 205, 245));
      }

    Frame sh = F(wf::SHELL + i);
    sphere(sh, tenths(35, 40), Q * 19 / 10, rgb(95, 100, 75));
    sh.set(3, 1, rgb(200, 60, 40)); // fuse cap
    sh.set(i ? 2 : 4, 6, rgb(60, 62, 50));
    sh.set(i ? 4 : 2, 6, rgb(60, 62, 50));

    Frame nk = F(wf::NUKE + i);
    sphere(nk, MID, Q * 30 / 10, rgb(230, 200, 40));
    // Bit 1 of x + y + i gives diagonal stripes two pixels wide that move by one pixel in frame 1:
    // where x + y = 3 the pixel is yellow first and dark next. The distance limits keep them off
    // the core and the outer rim.
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++)
        if (dist(centre(x, y), MID) <= Q * 25 / 10 && ((x + y + i) & 2) == 0 && dist(centre(x, y), MID) > Q)
          nk.set(x, y, rgb(40, 35, 20));
    nk.set(3, 3, i ? rgb(120, 255, 90) : rgb(60, 200, 40));

    Frame sk = F(wf::SHOCK + i);
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        int32_t d2 = dist(centre(x, y), MID);
        // The hollow ring grows from 2.0 to 2.8 pixels and keeps a thickness of 0.9.
        int32_t r = Q * (20 + i * 8) / 10;
        if (d2 <= r && d2 >= r - Q * 9 / 10)
          sk.set(x, y, i ? rgb(170, 220, 255) : rgb(235, 245, 255));
      }

    Frame lm = F(wf::LIMPET + i);
    sphere(lm, MID, Q * 20 / 10, rgb(90, 80, 110));
    for (int k = 0; k < 4; k++) {
      // The extra eighth of a turn puts the feet on the diagonals. At 2.7 pixels out they land on
      // (1, 1), (5, 1), (1, 5) and (5, 5), clear of the ball.
      P d3 = dir(k * fx::TURN / 4 + fx::TURN / 8);
      P q = MID + mul(d3, 27, 10);
      lm.set(q.x / Q, q.y / Q, rgb(60, 55, 75));
    }
    lm.set(3, 3, i == 0 ? rgb(120, 255, 120) : rgb(30, 90, 30));
  }
  for (int i = 0; i < 4; i++) {
    Frame fl = F(wf::FLESH + i);
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        P p = centre(x, y);
        int32_t d2 = dist(p, MID);
        // A lumpy chunk that tumbles: its outline comes from noise turned with the frame.
        int rx = (i & 1) ? y : x, ry = (i & 1) ? x : y;
        if (i & 2) {
          rx = 6 - rx;
          ry = 6 - ry;
        }
        // Only the noise lookup uses the turned coordinates. Colour below depends on the real
        // position, so the lump tumbles while the light stays at the upper left.
        int n = fx::noise(rx * Q, ry * Q, 2 * Q, 58) >> 8;
        // The outline lies 1.4 pixels out where the noise is 0, and one tenth further for each 24
        // steps of it.
        if (d2 > Q * (14 + n / 24) / 10)
          continue;
        P nn = p - MID;
        uint32_t c =
            (nn.x + nn.y < -Q) ? rgb(245, 140, 145) : ((nn.x + nn.y > Q) ? rgb(140, 20, 30) : rgb(200, 45, 55));
        fl.set(x, y, c);
      }
    fl.set(i & 1 ? 2 : 4, i & 2 ? 4 : 2, rgb(245, 235, 215)); // a fleck of bone

    Frame sm = F(wf::SMOKE + i);
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        int32_t d2 = dist(centre(x, y), MID);
        // The radius grows through 1.2, 1.8, 2.4 and 3.0 pixels while the grain limit falls from
        // 230 to 125, so the puff spreads and breaks up.
        int32_t r = Q * (12 + i * 6) / 10;
        if (d2 <= r && grain(x, y, 31, i) < 230 - i * 35)
          sm.set(x, y, d2 < r / 2 ? rgb(170 - i * 10, 170 - i * 10, 175 - i * 10) : rgb(120, 120, 125));
      }

    Frame sp = F(wf::SPARK + i);
    // The arms are 3, 2, 1 and 0 pixels long, so the last frame is the core alone.
    int arm = 3 - i;
    sp.set(3, 3, rgb(255, 255, 230));
    for (int a = 1; a <= arm; a++) {
      uint32_t c = a == arm ? rgb(255, 160, 40) : rgb(255, 230, 120);
      sp.set(3 + a, 3, c);
      sp.set(3 - a, 3, c);
      sp.set(3, 3 + a, c);
      sp.set(3, 3 - a, c);
    }

    Frame bb = F(wf::BALL + i);
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        P p = centre(x, y);
        int32_t d2 = dist(p, MID);
        if (d2 > Q * 28 / 10)
          continue;
        // Four coloured panels turning with the frame.
        int32_t t = i * fx::TURN / 16;
        P rd = dir(t);
        // The two signs tell which quarter of the ball a pixel is in. Equal signs mark two
        // opposite quarters, so the colours alternate round the ball, turning by a sixteenth per
        // frame.
        bool half1 = cross(rd, p - MID) > 0, half2 = dot(rd, p - MID) > 0;
        uint32_t c = (half1 == half2) ? rgb(235, 40, 45) : rgb(250, 245, 235);
        P n = p - MID;
        // The highlight and the shade below use the unturned offset, so they stay in place while
        // the panels move.
        if (-n.x - n.y > Q * 2)
          c = mix(c, 0xFFFFFF, 120);
        if (d2 > Q * 20 / 10 && n.x + n.y > Q / 2)
          c = scale(c, 150);
        bb.set(x, y, c);
      }

    Frame nap = F(wf::NAPALM + i);
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        P p = centre(x, y);
        int32_t d2 = dist(p, tenths(35, 42));
        int g = grain(x, y, 55, i);
        // The last term cools the rows above the middle and warms those below: row 0 loses 54 and
        // row 6 gains 54. Grain adds a flicker that differs in each frame.
        int h = 256 - d2 * 256 / (Q * 3) + (g - 128) / 3 - (3 - y) * 18;
        if (h < 40)
          continue;
        nap.set(x, y, h > 190 ? rgb(255, 240, 150) : (h > 120 ? rgb(255, 160, 30) : rgb(210, 60, 15)));
      }

    Frame ey = F(wf::EYE + i);
    sphere(ey, MID, Q * 28 / 10, rgb(235, 235, 240));
    int look[4][2] = {{4, 3}, {4, 2}, {3, 3}, {4, 4}};
    ey.set(look[i][0], look[i][1], rgb(40, 120, 200));
    ey.set(look[i][0] + (look[i][0] < 4 ? 1 : 0), look[i][1] + 1, rgb(30, 80, 160));
    // The pupil is set after the iris. In frame 1 it goes one row lower, so the iris pixel at (4,
    // 2) stays visible; in the others it covers that first iris pixel.
    ey.set(look[i][0], look[i][1] + (i == 1 ? 1 : 0), rgb(10, 10, 20));
    // The lid must come last, as it hides the pupil at (3, 3).
    if (i == 2) // a blink
      for (int x = 1; x <= 5; x++)
        ey.set(x, 3, rgb(150, 110, 100));

    Frame dr = F(wf::DRILL + i);
    sphere(dr, MID, Q * 20 / 10, rgb(170, 175, 185));
    for (int k = 0; k < 6; k++) {
      // Six equal teeth stand 60 degrees apart and each frame turns them by 15, so a fifth frame
      // would equal the first and the loop has no jump.
      P d3 = dir(k * fx::TURN / 6 + i * fx::TURN / 24);
      P q = MID + mul(d3, 29, 10);
      dr.set(q.x / Q, q.y / Q, rgb(230, 235, 245));
    }
    dr.set(3, 3, rgb(60, 60, 70));

    Frame em = F(wf::EMBER + i);
    // Both coordinates lie between 2 and 4, so the neighbours at ex + 1 and eyy - 1 are still
    // inside the cell.
    int ex = 2 + static_cast<int>(fx::hash(i, 1, 3) % 3), eyy = 2 + static_cast<int>(fx::hash(i, 2, 3) % 3);
    em.set(ex, eyy, i & 1 ? rgb(255, 200, 60) : rgb(255, 120, 20));
    em.set(ex + 1, eyy, rgb(200, 60, 10));
    if (i < 2)
      em.set(ex, eyy - 1, rgb(255, 240, 160));

    Frame rk = F(wf::ROCK + i);
    P rd = dir(i * fx::TURN / 4 + 3000);
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        P p = centre(x, y);
        int32_t al = along(p, MID, rd), ac = across(p, MID, rd);
        // Counting sideways distance one and a half times gives a rhombus 3 pixels long and 2 wide
        // from the middle. The shading follows ac, so it turns with the stone.
        int32_t r2 = (al < 0 ? -al : al) + (ac < 0 ? -ac : ac) * 3 / 2;
        if (r2 <= Q * 30 / 10) {
          uint32_t c = ac < -Q / 2 ? rgb(160, 140, 115) : (ac > Q / 2 ? rgb(85, 70, 55) : rgb(125, 105, 85));
          rk.set(x, y, c);
        }
      }
    rk.set(3, 3, rgb(230, 120, 40)); // glowing core of a falling stone

    Frame st = F(wf::STAR + i);
    const uint32_t star_colours[4] = {rgb(255, 90, 200), rgb(120, 255, 140), rgb(110, 170, 255), rgb(255, 240, 90)};
    uint32_t sc = star_colours[i];
    st.set(3, 3, 0xFFFFFF);
    st.set(2, 3, sc);
    st.set(4, 3, sc);
    st.set(3, 2, sc);
    st.set(3, 4, sc);
    // Odd frames fill in the diagonals and even frames lengthen the arms to two pixels. Each frame
    // also has its own colour.
    if (i & 1) {
      st.set(2, 2, scale(sc, 160));
      st.set(4, 4, scale(sc, 160));
      st.set(4, 2, scale(sc, 160));
      st.set(2, 4, scale(sc, 160));
    } else {
      st.set(1, 3, scale(sc, 160));
      st.set(5, 3, scale(sc, 160));
      st.set(3, 1, scale(sc, 160));
      st.set(3, 5, scale(sc, 160));
    }
  }
  for (int i = 0; i < 6; i++) { // a flame tongue dying down
    Frame fl = F(wf::FLAME + i);
    // The radius shrinks from 3.0 to 1.0 pixels while the centre moves up from 4.0 to 3.0.
    int32_t r = Q * (30 - i * 4) / 10;
    P c = tenths(35, 40 - i * 2);
    for (int y = 0; y < CELL; y++)
      for (int x = 0; x < CELL; x++) {
        P p = centre(x, y);
        // Distance upwards counts for less than distance downwards, which stretches the flame into
        // a tongue: three pixels above the centre count as 1.25, three below as 2.25.
        P q{p.x - c.x, (p.y - c.y) * 3 / 4 + (p.y < c.y ? (c.y - p.y) / 3 : 0)};
        int32_t d2 = length(q);
        int g = grain(x, y, 77, i);
        // Each frame takes off another 22, so even the centre drops from 256 to 146 before grain
        // and the white tone is gone by the end.
        int h = 256 - d2 * 256 / (r ? r : 1) + (g - 128) / 3 - i * 22;
        if (d2 > r + Q / 3 || h < 30)
          continue;
        fl.set(x, y,
               h > 200 ? rgb(255, 250, 200)
                       : (h > 140 ? rgb(255, 210, 70) : (h > 80 ? rgb(255, 130, 25) : rgb(200, 50, 15))));
      }
  }
  return img;
}
