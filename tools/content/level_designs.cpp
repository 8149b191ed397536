// The shipped levels: their shapes, materials and looks.
#include "level_kit.h"
#include "level_paint.h"

namespace lvl {

namespace {

// Floors are held level until the ground has risen or fallen this much: a worm walking downhill
// drops off a short steep ramp now and then instead of hovering over a gentle slope all the way,
// where a Jump press finds it a pixel above the ground and is lost.
constexpr int FLOOR_STEP = 6;

// Paints the level image and the background of a built grid. `fore` gives the colour of a
// solid pixel; `outside` and `inside` give the scenery behind open air and behind the ground.
template <class Fore, class Outside, class Inside>
void paint(Built &b, const std::vector<uint8_t> &open, Fore fore, Outside outside, Inside inside) {
  const Grid &g = b.grid;
  // Depth, light and distance are measured once here, so the grid must be final before painting; a
  // later change would leave the shading out of step with the ground.
  Surface s = analyse(g);
  // Air is left as MASK, so the background shows through it.
  b.fore = Image(g.w, g.h, MASK);
  b.back = Image(g.w, g.h);
  for (int y = 0; y < g.h; y++)
    for (int x = 0; x < g.w; x++) {
      size_t i = static_cast<size_t>(y * g.w + x);
      // The scenery is chosen by `open`, not by the material: a solid pixel in the open region has
      // sky behind it, and an enclosed cave has inner ground. `open` needs one entry per pixel,
      // row by row.
      b.back.set(x, y, open[i] ? outside(x, y) : inside(x, y));
      Mat m = g.at(x, y);
      // A computed colour equal to MASK would turn solid ground see-through, so opaque() shifts it
      // slightly.
      if (m != AIR)
        b.fore.set(x, y, opaque(fore(x, y, m, s)));
    }
}

// A bump of height `height` (negative raises) and half-width `half` centred on `cx`.
int bump(int x, int cx, int half, int height) {
  int d = x - cx;
  // Outside the half-width the parabola would change sign and push the ground the other way, so it
  // is cut to zero.
  if (d <= -half || d >= half)
    return 0;
  // Full height at the centre, falling to nothing at the edges. With half 120 and height -55, the
  // centre gives -55 and 60 pixels to the side gives -55 * 10800 / 14400 = -41.
  return height * (half * half - d * d) / (half * half);
}

// A floating island: a flat-ish top and a tapering underside.
void island(Grid &g, int cx, int top, int half, int depth, uint32_t seed, Mat body, Mat core) {
  for (int x = cx - half; x <= cx + half; x++) {
    int d = x - cx;
    // Noise centred on zero moves the top by -3 to +2 rows. Feeding x * 8 into a cell of 160 puts
    // a lattice point every 20 pixels.
    int t = top + (fx::noise1(x * 8, 160, seed) - 32768) * 3 / 32768;
    // The depth term is zero at both tips, so there the noise alone decides; a column whose
    // underside lands above its top is left empty.
    int under =
        top + depth * (half * half - d * d) / (half * half) + (fx::noise1(x * 8, 90, seed + 1) - 32768) * 6 / 32768;
    for (int y = t; y <= under; y++)
      g.set(x, y, body);
  }
  // The core overwrites the body, so it comes second. For half 72 and depth 28 its radii are 28
  // and 9, centred 9 rows below the top.
  g.ellipse(cx, top + depth / 3, half * 2 / 5, depth / 3, core);
}

const Ramp3 SOIL = {rgb(165, 116, 72), rgb(128, 86, 53), rgb(82, 54, 34)};
const Ramp3 GREY_STONE = {rgb(168, 166, 170), rgb(118, 116, 124), rgb(70, 70, 80)};

// Returns the turf colour at a depth below the surface, or 0 for no turf; 0 can serve as that
// signal because no colour in the table is black. The thickness, 3 to 5 pixels, depends on x
// alone, so a column's blades hang together.
uint32_t grass(int x, int depth) {
  static const uint32_t G[5] = {rgb(150, 222, 80), rgb(110, 192, 58), rgb(82, 158, 46), rgb(62, 126, 40),
                                rgb(74, 96, 40)};
  int thick = 3 + static_cast<int>(fx::hash(x, 0, 51) % 3);
  if (depth >= thick)
    return 0;
  // Spreads the tones over the thickness: at thickness 3, depths 0, 1 and 2 take entries 0, 1 and
  // 2; at thickness 5, depths 0 to 4 take 0, 0, 1, 2 and 3.
  return G[depth * 4 / thick];
}

// Whether the surface above a solid pixel `depth` deep faces the open sky.
bool under_sky(const std::vector<uint8_t> &open, const Grid &g, int x, int y, int depth) {
  // Steps up past the solid pixels to the one just above the surface: y 100 at depth 2 looks at
  // row 97. Ground touching the top of the level has no such row and counts as not under the sky.
  int ay = y - depth - 1;
  return ay >= 0 && open[static_cast<size_t>(ay * g.w + x)];
}

} // namespace

// Fills the hills, turns parts of them into boulders and caves, carves the passages, then adds the
// islands. The later steps depend on the finished grid: clean and level it, find the open region,
// paint, and last search for starts.
Built build_default() {
  Built b;
  b.name = "Default";
  const int W = 640, H = 400;
  const uint32_t seed = 1000;
  b.grid = Grid(W, H, AIR);
  Grid &g = b.grid;
  std::vector<int> ground(W);
  for (int x = 0; x < W; x++) {
    // Rows count downwards, so the negative bumps raise hills around columns 450 and 60. The
    // heights are kept because the boulder test, the cave test and the tunnel mouths are measured
    // from them.
    ground[x] = ridge(x, 238, 48, 200, seed) + bump(x, 450, 120, -55) + bump(x, 60, 70, -30);
    for (int y = ground[x]; y < H; y++)
      g.set(x, y, DIRT);
    // The bedrock's top wanders between rows 358 and 381 and overwrites the dirt already there.
    int bed = 370 + (fx::fbm1(x, 60, 3, seed + 1) - 32768) * 12 / 32768;
    for (int y = bed; y < H; y++)
      g.set(x, y, ROCK);
  }
  // Boulders and caves inside the hills.
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      // Restricting the pass to dirt keeps the bedrock whole and the sky empty.
      if (g.at(x, y) != DIRT)
        continue;
      // Boulders start more than 8 rows down and caves more than 24, which leaves a crust under
      // the surface. The boulder test comes first, so a pixel that passes both becomes rock.
      if (y > ground[x] + 8 && f8(x, y, 34, 2, seed + 2) > 188)
        g.set(x, y, ROCK);
      else if (y > ground[x] + 24 && y < 352 && f8(x, y, 56, 3, seed + 3) < 72)
        g.set(x, y, AIR);
    }
  g.ellipse(150, 305, 72, 26, AIR);
  g.ellipse(505, 318, 60, 22, AIR);
  g.rect(80, 329, 220, 333, ROCK); // a stone floor in the west cave
  g.tunnel(150, 305, 505, 318, 8, 30, seed + 4);
  // Starting 4 rows above the ground line makes the tunnel break through to the sky. This one ends
  // inside the west cave, the next inside the east cave, and the third close to the passage
  // between them.
  g.tunnel(92, ground[92] - 4, 140, 300, 7, 18, seed + 5);
  g.tunnel(585, ground[585] - 4, 540, 312, 7, 18, seed + 6);
  g.tunnel(330, ground[330] - 4, 330, 300, 6, 14, seed + 7);
  // Floating islands with stone hearts, and a stone ledge up high.
  island(g, 170, 118, 72, 28, seed + 8, DIRT, ROCK);
  island(g, 470, 92, 56, 22, seed + 9, DIRT, ROCK);
  island(g, 322, 66, 26, 10, seed + 10, ROCK, ROCK);
  // Cleaning and levelling follow the last shape and precede everything that reads the grid. A
  // shape added below this point would miss both passes.
  g.clean(40);
  g.even_floors(FLOOR_STEP);

  std::vector<uint8_t> open = outside_region(g, 12, true);
  auto fore = [&](int x, int y, Mat m, const Surface &s) {
    uint32_t c;
    if (m == ROCK) {
      c = stone(x, y, GREY_STONE, seed + 20);
    } else {
      c = earth(x, y, SOIL, rgb(150, 118, 90), seed + 21);
      // Turf is tried on dirt that faces the sky, so cave floors keep plain earth; a result of 0
      // leaves the earth colour in place.
      uint32_t gr = under_sky(open, g, x, y, s.depth_at(x, y)) ? grass(x, s.depth_at(x, y)) : 0;
      if (gr)
        c = add(gr, (h8(x, y, seed + 22) - 128) / 12);
    }
    return lit(c, s.light_at(x, y), s.dist_at(x, y));
  };
  auto outside = [&](int x, int y) {
    uint32_t c = sky(x, y, H, rgb(62, 118, 214), rgb(140, 192, 242), rgb(226, 238, 246));
    // Halving x and tripling y stretches the noise sideways into flat clouds. The y / 4 term lifts
    // the value lower down, so clouds grow denser towards the horizon.
    int cloud = f8(x / 2 + y, y * 3, 90, 4, seed + 30) - 150 + y / 4;
    if (cloud > 0 && y < 220)
      c = mix(c, rgb(250, 252, 255), cloud * 3 > 220 ? 220 : cloud * 3);
    // The farther ridge is painted first and the nearer one over it; swapping the two tests would
    // put the distant hills in front.
    int far = ridge(x, 215, 40, 160, seed + 31), nearr = ridge(x, 250, 34, 110, seed + 32);
    if (y > far)
      c = dither_mix(rgb(128, 168, 190), rgb(104, 150, 168), (y - far) * 6, x, y);
    if (y > nearr)
      c = dither_mix(rgb(98, 152, 112), rgb(70, 122, 86), (y - nearr) * 5, x, y);
    return c;
  };
  auto inside = [&](int x, int y) {
    uint32_t c = earth(x, y, SOIL, rgb(150, 140, 130), seed + 40);
    // Tinted towards dark brown and cut to 120/256 of its brightness, the wall behind a hole stays
    // clearly darker than the ground in front.
    return scale(mix(c, rgb(60, 50, 45), 90), 120);
  };
  paint(b, open, fore, outside, inside);
  b.starts = find_starts(g, 12, seed, b.jumper_force, b.kicker_force);
  return b;
}

// A small arena built in layers: a bowl of soil over bedrock, rock walls at the sides, then a
// pillar and ledges. Where shapes overlap the later one wins, so the order of these calls is part
// of the design.
Built build_pit() {
  Built b;
  b.name = "Pit";
  const int W = 320, H = 200;
  const uint32_t seed = 2000;
  b.grid = Grid(W, H, AIR);
  Grid &g = b.grid;
  for (int x = 0; x < W; x++) {
    // The parabola makes the floor rise towards the walls: about row 178 in the middle, and 22500
    // / 700 = 32 rows higher at column 10, before the noise of -4 to +3.
    int floor_y = 178 - (x - 160) * (x - 160) / 700 + (fx::noise1(x * 8, 200, seed) - 32768) * 4 / 32768;
    for (int y = floor_y; y < H; y++)
      g.set(x, y, DIRT);
    int bed = 188 + (fx::noise1(x * 8, 100, seed + 1) - 32768) * 4 / 32768;
    for (int y = bed; y < H; y++)
      g.set(x, y, ROCK);
    int wall = 12 + (fx::noise1(x * 8 + 7, 80, seed + 2) - 32768) * 4 / 32768;
    (void)wall;
  }
  for (int y = 24; y < H; y++) { // quarry walls
    // The noise runs along y here, so the wall's thickness drifts between 5 and 14 pixels from row
    // to row.
    int lw = 10 + (fx::noise1(y * 8, 120, seed + 3) - 32768) * 5 / 32768;
    int rw = 310 + (fx::noise1(y * 8, 120, seed + 4) - 32768) * 5 / 32768;
    for (int x = 0; x < lw; x++)
      g.set(x, y, ROCK);
    for (int x = rw; x < W; x++)
      g.set(x, y, ROCK);
  }
  g.rect(150, 108, 170, 178, ROCK); // the central pillar with its cap of soil
  g.ellipse(160, 104, 34, 6, DIRT);
  g.rect(126, 104, 194, 112, DIRT, AIR);
  g.ellipse(160, 110, 30, 4, ROCK);
  g.ellipse(58, 96, 38, 7, DIRT);
  // Soil goes first and stone second, a little lower: soil spans rows 89 to 103 and stone 97 to
  // 107, which leaves a soft top on a hard base. The ledge on the right follows the same pattern.
  g.ellipse(58, 102, 30, 5, ROCK);
  g.ellipse(264, 88, 36, 7, DIRT);
  g.ellipse(264, 94, 28, 5, ROCK);
  g.ellipse(160, 40, 26, 5, DIRT);
  g.rect(154, 40, 166, 46, ROCK);
  g.tunnel(40, 160, 120, 182, 6, 6, seed + 5);
  g.clean(20);
  g.even_floors(FLOOR_STEP);

  const Ramp3 clay = {rgb(190, 120, 80), rgb(150, 88, 58), rgb(96, 54, 38)};
  const Ramp3 quarry = {rgb(176, 160, 150), rgb(128, 114, 108), rgb(78, 68, 66)};
  std::vector<uint8_t> open = outside_region(g, 8, true);
  auto fore = [&](int x, int y, Mat m, const Surface &s) {
    uint32_t c = m == ROCK ? stone(x, y, quarry, seed + 10) : earth(x, y, clay, rgb(170, 130, 100), seed + 11);
    int d = s.depth_at(x, y);
    // The moss is 2 to 4 pixels thick, fixed per column, and grows on dirt alone, so the rock
    // walls stay bare.
    if (m == DIRT && under_sky(open, g, x, y, d) && d < 2 + static_cast<int>(fx::hash(x, 1, seed) % 3))
      c = d == 0 ? rgb(130, 170, 70) : rgb(96, 130, 52); // moss
    return lit(c, s.light_at(x, y), s.dist_at(x, y));
  };
  auto outside = [&](int x, int y) {
    uint32_t c = sky(x, y, H, rgb(40, 30, 80), rgb(150, 70, 110), rgb(250, 160, 90));
    if (h8(x, y, seed + 20) == 7 && y < 80)
      c = rgb(255, 240, 220);
    // The cliffs come after the stars and cover those that fall behind them.
    int cliff = ridge(x, 120, 30, 70, seed + 21);
    if (y > cliff)
      c = dither_mix(rgb(90, 55, 90), rgb(60, 38, 66), (y - cliff) * 4, x, y);
    return c;
  };
  auto inside = [&](int x, int y) { return scale(earth(x, y, clay, rgb(140, 110, 90), seed + 30), 105); };
  paint(b, open, fore, outside, inside);
  b.starts = find_starts(g, 8, seed, b.jumper_force, b.kicker_force);
  return b;
}

// Works the other way round from the open-air levels: the grid starts solid and space is cut out
// of it. Chambers are carved first, then the links between them, then the spikes and pads that
// need a finished ceiling or floor to attach to, and finally the frame.
Built build_cavern() {
  Built b;
  b.name = "Cavern";
  const int W = 800, H = 600;
  const uint32_t seed = 3000;
  b.grid = Grid(W, H, DIRT);
  Grid &g = b.grid;
  // Undiggable ribbons running through the earth.
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      int v = f8(x, y, 110, 3, seed);
      // A narrow band of values in smooth noise follows its contour lines, so 120 to 130 gives
      // long winding ribbons instead of blobs. Widening the band thickens them.
      if (v > 119 && v < 131)
        g.set(x, y, ROCK);
      else if (f8(x, y, 60, 3, seed + 1) < 58)
        g.set(x, y, AIR);
    }
  struct Chamber {
    int x, y, rx, ry;
  };
  // Centre and radii of each chamber. The links below refer to these entries by position and the
  // decorating loop counts on eight of them, so reordering or adding one affects both.
  const Chamber rooms[] = {{130, 110, 95, 55},  {420, 95, 120, 48}, {690, 130, 85, 70},  {250, 300, 110, 60},
                           {560, 310, 120, 70}, {120, 470, 90, 60}, {400, 490, 130, 55}, {690, 470, 90, 70}};
  // Chambers with ragged walls and flatter floors.
  for (const Chamber &c : rooms)
    for (int y = c.y - c.ry - 20; y <= c.y + c.ry + 20; y++)
      for (int x = c.x - c.rx - 20; x <= c.x + c.rx + 20; x++) {
        int64_t dx = x - c.x, dy = y - c.y;
        // The lower half uses three quarters of the height, which flattens the floor: a radius of
        // 60 becomes 45 below the centre.
        int64_t ry = dy > 0 ? c.ry * 3 / 4 : c.ry;
        // Squared distance scaled so that 1024 lies exactly on the ellipse.
        int64_t e = dx * dx * 1024 / (int64_t{c.rx} * c.rx) + dy * dy * 1024 / (ry * ry);
        // Noise shifts that limit to make the walls ragged: a value of 168 gives 1224, about 9
        // percent farther out than the plain ellipse.
        int64_t edge = 1024 + (f8(x, y, 28, 3, seed + 5) - 128) * 5;
        if (e < edge)
          g.set(x, y, AIR);
      }
  // Pairs of chamber numbers. Together they connect all eight rooms, with several loops; the pair
  // 4-6, for example, could go without cutting a room off, but 0-1 and 1-2 together are what
  // connect room 1.
  const int links[][2] = {{0, 1}, {1, 2}, {0, 3}, {3, 4}, {2, 4}, {3, 5}, {4, 6}, {5, 6}, {6, 7}, {4, 7}};
  int k = 0;
  for (const auto &l : links) {
    const Chamber &a = rooms[l[0]], &c = rooms[l[1]];
    // Both ends sit a third of the radius below the centre, so passages open nearer the floor than
    // the ceiling. Counting k gives each link its own seed.
    g.tunnel(a.x, a.y + a.ry / 3, c.x, c.y + c.ry / 3, 9 + k % 3, 40, seed + 10 + static_cast<uint32_t>(k));
    k++;
  }
  // Hanging and standing spikes of stone, crystal clusters and glowing mushroom pads.
  for (int i = 0; i < 8; i++) {
    const Chamber &c = rooms[i];
    for (int j = -1; j <= 1; j++) {
      int x = c.x + j * c.rx / 2 + static_cast<int>(fx::hash(i, j, seed + 20) % 15) - 7;
      int top = c.y - c.ry;
      // Walks down from the nominal roof to the first air. Reaching the chamber's centre means
      // solid ground was left here, and the spike is skipped for lack of a ceiling.
      while (top < c.y && g.at(x, top) != AIR)
        top++;
      if (top >= c.y)
        continue;
      int len = 10 + static_cast<int>(fx::hash(i, j, seed + 21) % 14),
          half = 4 + static_cast<int>(fx::hash(i, j, seed + 22) % 3);
      // The base starts 2 rows above the first air row, so the spike is rooted in the ceiling
      // instead of touching it along one edge.
      g.polygon({x - half, top - 2, x + half, top - 2, x, top + len}, ROCK);
    }
    int x = c.x + c.rx / 3, floor_y = c.y;
    // Searches for the floor from the centre down; stopping at the last row ends the loop even
    // over a bottomless gap.
    while (floor_y < H - 1 && g.at(x, floor_y) == AIR)
      floor_y++;
    if (i % 3 == 1)
      g.polygon({x - 5, floor_y + 2, x + 5, floor_y + 2, x, floor_y - 12}, CRYSTAL);
    int mx = c.x - c.rx / 3, my = c.y;
    while (my < H - 1 && g.at(mx, my) == AIR)
      my++;
    // Chambers 0, 2, 4 and 6 get a pad. Its top row replaces the first solid row, so it lies flush
    // with the floor at its middle.
    if (i % 2 == 0)
      g.rect(mx - 7, my, mx + 7, my + 2, JUMPER);
    g.polygon({c.x + c.rx - 14, c.y - 4, c.x + c.rx + 4, c.y - 10, c.x + c.rx + 4, c.y + 6}, CRYSTAL, DIRT);
  }
  for (int y = 0; y < H; y++) // the stone frame around the world
    for (int x = 0; x < W; x++) {
      // The thickness, 7 to 11 pixels, is chosen per 6x6 block for a rough inner edge. Drawn after
      // all carving, the frame closes any opening that reached the border.
      int edge = 7 + (fx::hash(x / 6, y / 6, seed + 30) % 5);
      if (x < edge || y < edge || x >= W - edge || y >= H - edge)
        g.set(x, y, ROCK);
    }
  g.clean(40);
  g.even_floors(FLOOR_STEP);

  const Ramp3 cave_earth = {rgb(128, 100, 82), rgb(96, 74, 62), rgb(60, 46, 42)};
  const Ramp3 cave_stone = {rgb(118, 122, 140), rgb(82, 86, 104), rgb(46, 48, 62)};
  // All zero means that no pixel faces the sky, so the backdrop comes entirely from `inside`, and
  // `outside` is there because paint() requires it.
  std::vector<uint8_t> open(static_cast<size_t>(W * H), 0);
  auto fore = [&](int x, int y, Mat m, const Surface &s) {
    uint32_t c;
    if (m == ROCK)
      c = stone(x, y, cave_stone, seed + 40);
    else if (m == CRYSTAL) {
      // Slanted strips of x and y pick one of four tones, and a small hash per block breaks them
      // up into facets. At (12, 4) the strip is 44 / 4 = 11; a hash of 1 makes 12, which wraps to
      // tone 0.
      int facet = ((x * 3 + y * 2) / 4 + static_cast<int>(fx::hash(x / 4, y / 5, seed + 41) % 3)) % 4;
      const uint32_t tones[4] = {rgb(150, 240, 255), rgb(90, 190, 240), rgb(60, 130, 210), rgb(200, 250, 255)};
      c = tones[facet];
    } else if (m == JUMPER) {
      int d = s.depth_at(x, y);
      c = d == 0 ? rgb(255, 170, 240) : (d == 1 ? rgb(230, 90, 200) : rgb(160, 50, 150));
      if (h8(x / 3, y, seed + 42) < 60 && d < 2)
        c = rgb(255, 245, 255);
      // Returning before lit() keeps the pads at full colour, so they seem to glow in the dark
      // cave.
      return c;
    } else {
      c = earth(x, y, cave_earth, rgb(130, 120, 115), seed + 43);
      if (s.depth_at(x, y) < 2 && h8(x, 0, seed + 44) < 150)
        c = s.depth_at(x, y) == 0 ? rgb(110, 150, 90) : rgb(80, 110, 70); // moss on ledges
    }
    return lit(c, s.light_at(x, y), s.dist_at(x, y));
  };
  auto outside = [&](int, int) { return 0u; };
  auto inside = [&](int x, int y) {
    uint32_t c = stone(x, y, {rgb(70, 66, 78), rgb(48, 44, 56), rgb(28, 26, 34)}, seed + 50);
    int glow = f8(x, y, 120, 2, seed + 51);
    if (glow > 160)
      c = mix(c, rgb(40, 110, 120), (glow - 160) * 2);
    if (h8(x, y, seed + 52) < 2)
      c = rgb(120, 220, 210); // glow-worms on the far wall
    return c;
  };
  paint(b, open, fore, outside, inside);
  // Both forces must be set before find_starts(), which receives them; set afterwards, the search
  // would work with other values than the level ships with.
  b.jumper_force = 1700;
  b.kicker_force = 1000;
  b.starts = find_starts(g, 12, seed, b.jumper_force, b.kicker_force);
  return b;
}

// Lays down frozen hills and a pond, then cuts three galleries joined by shafts, and adds icicles
// and an ice cave. The gallery table serves twice: it shapes the grid here and places the props
// and lamps in the background painter.
Built build_frozen_mine() {
  Built b;
  b.name = "FrozenMine";
  const int W = 1000, H = 640;
  const uint32_t seed = 4000;
  b.grid = Grid(W, H, AIR);
  Grid &g = b.grid;
  std::vector<int> ground(W);
  for (int x = 0; x < W; x++) {
    ground[x] = ridge(x, 196, 42, 240, seed) + bump(x, 140, 120, -50) + bump(x, 930, 90, -40);
    // A level stretch over exactly the columns of the ice sheet below, whose top row is also 226,
    // so the ice lies flush with its banks. Change the two together.
    if (x >= 630 && x <= 810)
      ground[x] = 226; // the frozen pond
    for (int y = ground[x]; y < H; y++)
      g.set(x, y, DIRT);
    int bed = 596 + (fx::fbm1(x, 70, 3, seed + 1) - 32768) * 14 / 32768;
    for (int y = bed; y < H; y++)
      g.set(x, y, ROCK);
  }
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      if (g.at(x, y) == DIRT && y > ground[x] + 10 && f8(x, y, 44, 2, seed + 2) > 186)
        g.set(x, y, ROCK);
  g.rect(630, 226, 810, 240, ICE);
  g.ellipse(720, 244, 70, 8, ICE);
  // Shafts and galleries of the mine.
  struct Gallery {
    int x0, x1, y0, y1;
  };
  // Each entry holds both columns first, then both rows; the planks take the 4 rows just beneath
  // the opening.
  const Gallery galleries[] = {{60, 560, 330, 356}, {250, 940, 450, 476}, {40, 700, 540, 566}};
  for (const Gallery &gl : galleries) {
    g.rect(gl.x0, gl.y0, gl.x1, gl.y1, AIR);
    g.rect(gl.x0, gl.y1 + 1, gl.x1, gl.y1 + 4, WOOD); // plank floors
  }
  // Left column, right column and bottom row. Each bottom equals the lowest open row of a gallery.
  // Shafts are cut after the plank floors, so they pass through those of the galleries they cross.
  const int shafts[][3] = {{300, 330, 566}, {860, 890, 476}, {90, 116, 356}};
  for (const auto &sh : shafts) {
    int top = ground[(sh[0] + sh[1]) / 2] - 2;
    g.rect(sh[0], top, sh[1], sh[2], AIR);
    // Ledges are 13 pixels wide, 46 rows apart and switch sides each time. In the first shaft,
    // columns 300 to 330, a ledge covers 300 to 312 and leaves 18 pixels to pass; the next covers
    // 318 to 330.
    for (int y = top + 40, side = 0; y < sh[2] - 20; y += 46, side ^= 1) // ledges to climb on
      g.rect(side ? sh[1] - 12 : sh[0], y, side ? sh[1] : sh[0] + 12, y + 3, WOOD);
  }
  for (const Gallery &gl : galleries) // icicles
    for (int x = gl.x0 + 20; x < gl.x1 - 10; x += 37 + static_cast<int>(fx::hash(x, gl.y0, seed) % 30)) {
      // Where a shaft or cave has removed the ceiling, an icicle would hang in mid-air, so the
      // position is skipped.
      if (g.at(x, gl.y0 - 1) == AIR)
        continue;
      int len = 6 + static_cast<int>(fx::hash(x, 3, seed) % 8);
      g.polygon({x - 3, gl.y0 - 2, x + 3, gl.y0 - 2, x, gl.y0 + len}, ICE);
    }
  g.ellipse(150, 460, 75, 42, ICE, DIRT); // a frozen cave with a hollow heart
  // Hollowing the ice ellipse after it is drawn leaves a shell, 23 pixels thick at the sides. The
  // tunnel below then leads from the hollow to the left end of the middle gallery.
  g.ellipse(150, 462, 52, 26, AIR);
  g.tunnel(150, 462, 250, 462, 9, 8, seed + 3);
  g.ellipse(560, 250, 40, 18, AIR);
  g.ellipse(480, 560, 0, 0, AIR);
  g.clean(40);
  g.even_floors(FLOOR_STEP);

  std::vector<uint8_t> open = outside_region(g, 12, true);
  const Ramp3 frozen = {rgb(132, 118, 116), rgb(100, 88, 90), rgb(64, 56, 62)};
  const Ramp3 slate = {rgb(150, 160, 176), rgb(104, 112, 130), rgb(60, 66, 84)};
  auto fore = [&](int x, int y, Mat m, const Surface &s) {
    uint32_t c;
    if (m == ROCK)
      c = stone(x, y, slate, seed + 10);
    else if (m == ICE)
      c = ice(x, y, seed + 11);
    else if (m == WOOD)
      c = timber(x, y, seed + 12);
    else
      c = earth(x, y, frozen, rgb(150, 150, 160), seed + 13);
    int d = s.depth_at(x, y);
    // Snow lies 4 to 7 pixels deep where the ground faces the sky, so the galleries stay bare. Ice
    // is left out to keep the pond visible.
    if (m != ICE && under_sky(open, g, x, y, d) && d < 4 + static_cast<int>(fx::hash(x, 2, seed) % 4)) {
      c = d == 0 ? rgb(255, 255, 255) : mix(rgb(235, 244, 255), rgb(180, 200, 230), d * 40); // snow
      if (h8(x, y, seed + 14) < 20)
        c = rgb(200, 220, 245);
    }
    return lit(c, s.light_at(x, y), s.dist_at(x, y));
  };
  auto outside = [&](int x, int y) {
    uint32_t c = sky(x, y, 300, rgb(6, 10, 34), rgb(22, 40, 84), rgb(60, 90, 140));
    // The gradient is spread over 300 rows; below that its last colour is held.
    if (y > 300)
      c = rgb(60, 90, 140);
    // Aurora curtains.
    int wave = 70 + (fx::sin(x * 90 + f8(x, 0, 200, 2, seed + 20) * 60) >> 11) + (f8(x, y, 80, 2, seed + 21) - 128) / 4;
    int band = y - wave;
    if (band > -6 && band < 60) {
      // The glow weakens down the curtain and with the noise across it: 20 rows below the edge at
      // a noise of 128, it is 40 * 2 * 128 / 256 = 40 out of 256. The cap of 150 keeps the night
      // sky visible behind it.
      int strength = (60 - band) * 2 * f8(x * 3, 0, 40, 2, seed + 22) / 256;
      c = mix(c, band < 10 ? rgb(120, 255, 190) : rgb(60, 200, 150), strength > 150 ? 150 : strength);
    }
    if (h8(x, y, seed + 23) == 3 && y < 200)
      c = rgb(240, 245, 255);
    // Stars and aurora are already drawn, so the peaks and then the nearer hills cover them.
    int peak = ridge(x, 170, 60, 150, seed + 24);
    if (y > peak) {
      c = dither_mix(rgb(150, 165, 200), rgb(90, 105, 140), (y - peak) * 4, x, y);
      if (y < peak + 6 + (h8(x, 0, seed + 25) & 3))
        c = rgb(225, 235, 250);
    }
    int hill = ridge(x, 205, 24, 100, seed + 26);
    if (y > hill)
      c = dither_mix(rgb(170, 190, 220), rgb(120, 140, 175), (y - hill) * 5, x, y);
    return c;
  };
  auto inside = [&](int x, int y) {
    uint32_t c = scale(stone(x, y, slate, seed + 30), 95);
    for (const Gallery &gl : galleries)
      if (y >= gl.y0 - 4 && y <= gl.y1 && x >= gl.x0 && x <= gl.x1) {
        // Position within a 64-pixel bay. The prop takes the first 4 columns, and the lamp hangs
        // at column 32, midway to the next prop.
        int post = (x - gl.x0) % 64;
        if (post < 4)
          c = mix(timber(x, y * 3, seed + 31), rgb(30, 20, 12), 100); // timber props
        if (y < gl.y0 + 2)
          c = mix(timber(x, y, seed + 32), rgb(30, 20, 12), 90);
        if (post == 32 && y == gl.y0 + 8) // a lamp on each prop
          c = rgb(255, 230, 150);
        // Offset from the lamp of the same bay: 100 columns into a gallery the lamp is at 96, so
        // lx is 4. The glow reaches about 9 pixels and therefore does not spill into the
        // neighbouring bay.
        int lx = x - (gl.x0 + (x - gl.x0) / 64 * 64 + 32), ly = y - (gl.y0 + 8);
        int r2 = lx * lx + ly * ly;
        if (r2 < 90)
          c = mix(c, rgb(255, 200, 110), (90 - r2) * 2);
      }
    return c;
  };
  paint(b, open, fore, outside, inside);
  b.starts = find_starts(g, 14, seed, b.jumper_force, b.kicker_force);
  return b;
}

// Dunes come first, then mesas, gateway, temple, columns and buried rooms, each built solid and
// hollowed afterwards. The background is decided from the ground line and copies of the temple and
// tunnel shapes, so moving those structures means changing the tests for `open` too.
Built build_desert_ruin() {
  Built b;
  b.name = "DesertRuin";
  const int W = 960, H = 540;
  const uint32_t seed = 5000;
  b.grid = Grid(W, H, AIR);
  Grid &g = b.grid;
  std::vector<int> ground(W);
  for (int x = 0; x < W; x++) {
    // The first two bumps raise dunes near the ends; the last one is positive and lowers the
    // middle by up to 20 rows around the temple.
    ground[x] = ridge(x, 330, 40, 260, seed) + bump(x, 150, 140, -45) + bump(x, 820, 130, -40) + bump(x, 480, 200, 20);
    for (int y = ground[x]; y < H; y++)
      g.set(x, y, SAND);
    int bed = 482 + (fx::fbm1(x, 90, 3, seed + 1) - 32768) * 16 / 32768;
    for (int y = bed; y < H; y++)
      g.set(x, y, ROCK);
  }
  // Sandstone mesas at both ends, with a cave in the western one.
  g.polygon({0, 190, 70, 186, 96, 214, 118, 300, 126, 400, 0, 400}, ROCK);
  g.polygon({960, 168, 880, 172, 860, 200, 836, 290, 826, 400, 960, 400}, ROCK);
  g.ellipse(40, 250, 26, 14, AIR);
  g.rect(0, 244, 40, 262, AIR);
  // A ruined gateway: two pillars and a cracked lintel.
  g.rect(238, 236, 250, ground[244] + 4, STONE);
  g.rect(316, 236, 328, ground[322] + 4, STONE);
  // Columns 301 to 305 stay empty between the halves and the right half starts 2 rows lower, which
  // makes the crack.
  g.rect(230, 226, 300, 236, STONE);
  g.rect(306, 228, 336, 236, STONE);
  // The temple: a stepped pile of masonry with a hall inside and doors on both sides.
  g.rect(330, 300, 630, 360, STONE);
  g.rect(350, 268, 610, 300, STONE);
  g.rect(378, 238, 582, 268, STONE);
  g.rect(406, 212, 554, 238, STONE);
  g.rect(450, 196, 510, 212, STONE);
  // Halls are cut once all tiers stand, since a tier drawn later would fill them again; the dais
  // is then put back into the empty hall.
  g.rect(392, 246, 568, 298, AIR);
  // The doorway begins outside the second tier's edge at column 350 and ends inside the hall, so
  // it pierces the wall completely. The opposite door does the same at column 610.
  g.rect(336, 272, 400, 298, AIR);
  g.rect(560, 272, 624, 298, AIR);
  g.rect(462, 200, 498, 240, AIR);   // a shaft down from the top
  g.rect(430, 286, 530, 298, STONE); // a dais in the hall
  g.rect(440, 282, 520, 286, STONE);
  g.rect(372, 312, 588, 346, AIR); // the crypt below
  g.rect(470, 298, 490, 312, AIR);
  // Centre column, width and height. The base is sunk 6 rows into the dune, so the first one, 48
  // high, shows about 42 rows above the ground, plus a wider capital.
  const int columns[][3] = {{160, 14, 48}, {200, 12, 34}, {760, 14, 58}, {800, 12, 30}, {380, 10, 22}};
  for (const auto &c : columns) {
    int base = ground[c[0]] + 6;
    g.rect(c[0] - c[1] / 2, base - c[2], c[0] + c[1] / 2, base, STONE);
    g.rect(c[0] - c[1] / 2 - 3, base - c[2] - 4, c[0] + c[1] / 2 + 3, base - c[2], STONE);
  }
  g.rect(680, ground[700] - 4, 740, ground[700] + 6, STONE); // a fallen one
  g.rect(120, 400, 240, 440, STONE, SAND);                   // buried rooms
  g.rect(126, 406, 234, 434, AIR);
  g.rect(730, 410, 850, 446, STONE, SAND);
  g.rect(736, 416, 844, 440, AIR);
  // Ways out, so that no start point is walled in: the buried rooms' roofs have fallen in (a
  // heap of sand to dig up through), sand-filled passages lead out of the crypt on both sides, and a
  // tunnel runs down from the mesa's cave to the dunes.
  g.rect(160, 400, 196, 434, SAND);
  g.rect(772, 410, 808, 440, SAND);
  // Sand replaces the masonry from the temple's outer edge up to the crypt, whose opening starts
  // at column 372. It can be dug, yet looks closed.
  g.rect(330, 326, 371, 346, SAND);
  g.rect(589, 326, 630, 346, SAND);
  g.capsule(44, 254, 136, ground[136] - 5, 8, AIR); // the same line as in_tunnel below
  g.clean(30);
  g.even_floors(FLOOR_STEP);

  // The sky shows above the dunes, except inside the temple and the mesa's cave and tunnel.
  const int tx0 = 44, ty0 = 254, tx1 = 136, ty1 = ground[136] - 5;
  auto in_tunnel = [&](int x, int y) {
    int64_t dx = tx1 - tx0, dy = ty1 - ty0, px = x - tx0, py = y - ty0;
    // How far along the tunnel's line the pixel lies, in 1024ths. Clamping to 0 and 1024 measures
    // pixels beyond an end from that end point, which rounds it off.
    int64_t t = (px * dx + py * dy) * 1024 / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1024 ? 1024 : t);
    int64_t qx = px - dx * t / 1024, qy = py - dy * t / 1024;
    // The limit of 81 is a radius of 9, one more than the carved 8, so the tunnel's rim counts as
    // inside. Stopping at column 120 lets the mouth show the sky.
    return x < 120 && qx * qx + qy * qy <= 81;
  };
  std::vector<uint8_t> open(static_cast<size_t>(W * H));
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++) {
      bool temple = (x >= 330 && x <= 630 && y >= 300 && y <= 360) || (x >= 350 && x <= 610 && y >= 268) ||
                    (x >= 378 && x <= 582 && y >= 238) || (x >= 406 && x <= 554 && y >= 212) ||
                    (x >= 450 && x <= 510 && y >= 196);
      // The upper tiers were tested without a lower limit; this closes them at the temple's bottom
      // row.
      temple = temple && y <= 360;
      bool cave = (x < 70 && y > 234 && y < 266) || in_tunnel(x, y);
      // Working from the stored ground line makes the buried rooms count as underground although
      // they are air.
      open[static_cast<size_t>(y * W + x)] = y < ground[x] - 2 && !temple && !cave;
    }
  const Ramp3 dune = {rgb(242, 206, 140), rgb(220, 176, 110), rgb(180, 136, 80)};
  const Ramp3 bedrock = {rgb(200, 150, 100), rgb(160, 110, 72), rgb(110, 72, 48)};
  const Ramp3 blocks = {rgb(230, 196, 140), rgb(200, 160, 108), rgb(150, 112, 72)};
  auto fore = [&](int x, int y, Mat m, const Surface &s) {
    uint32_t c;
    if (m == ROCK)
      c = stone(x, y, bedrock, seed + 10);
    else if (m == STONE)
      c = bricks(x, y, blocks, rgb(120, 90, 60), 14, 7, seed + 11);
    else {
      // The sine, shifted down to -64 to 64, makes slanted ripples, and the noise bends them so
      // they do not run straight.
      int ripple = (fx::sin(x * 900 + y * 2600 + f8(x, y, 50, 2, seed + 12) * 90) >> 10);
      c = ramp3(dune, 110 + ripple + (h8(x, y, seed + 13) - 128) / 6 + y / 12);
      int d = s.depth_at(x, y);
      if (under_sky(open, g, x, y, d) && d < 2)
        c = rgb(252, 232, 180);
    }
    return lit(c, s.light_at(x, y), s.dist_at(x, y));
  };
  auto outside = [&](int x, int y) {
    uint32_t c = sky(x, y, 360, rgb(70, 50, 110), rgb(230, 110, 90), rgb(255, 200, 120));
    if (y > 360)
      c = rgb(255, 200, 120);
    // Inside radius 40 is the sun's disc. From there to radius 70 a halo fades out: its weight is
    // 100 at r2 1600 and 0 at 4900, the difference being the 3300 in the divisor.
    int dx = x - 700, dy = y - 250, r2 = dx * dx + dy * dy;
    if (r2 < 40 * 40)
      c = mix(rgb(255, 250, 200), rgb(255, 210, 120), r2 * 256 / 1600);
    else if (r2 < 70 * 70)
      c = mix(c, rgb(255, 230, 160), (4900 - r2) * 100 / 3300);
    int mesa = ridge(x, 270, 20, 60, seed + 20);
    // Rounding down to multiples of 14 turns the smooth ridge into flat steps: row 275 becomes
    // 266.
    int top = fx::floor_div(mesa, 14) * 14; // flat tops
    if (y > top)
      c = dither_mix(rgb(170, 100, 110), rgb(130, 80, 100), (y - top) * 5, x, y);
    int dunes = ridge(x, 300, 18, 120, seed + 21);
    if (y > dunes)
      c = dither_mix(rgb(220, 150, 110), rgb(190, 120, 90), (y - dunes) * 4, x, y);
    return c;
  };
  auto inside = [&](int x, int y) {
    if (!open[static_cast<size_t>(y * W + x)] && x > 330 && x < 630 && y > 196 && y < 360)
      return scale(bricks(x, y, blocks, rgb(90, 66, 44), 20, 10, seed + 30), 120);
    return scale(ramp3(dune, 140 + (h8(x, y, seed + 31) - 128) / 5), 110);
  };
  paint(b, open, fore, outside, inside);
  b.starts = find_starts(g, 14, seed, b.jumper_force, b.kicker_force);
  return b;
}

// Builds loose asteroids and a crust of ground, then the station as metal boxes that are hollowed
// and fitted with doors, fields and pads. The station's outline is repeated in in_station(), which
// decides between inner wall and space, so the two must be changed together.
Built build_space_station() {
  Built b;
  b.name = "SpaceStation";
  const int W = 1200, H = 800;
  const uint32_t seed = 6000;
  b.grid = Grid(W, H, AIR);
  Grid &g = b.grid;
  // Asteroids: lumps of regolith around stony hearts.
  const int rocks[][4] = {{150, 150, 70, 45}, {1050, 140, 80, 50}, {120, 660, 95, 60}, {1080, 690, 75, 55},
                          {600, 90, 60, 26},  {380, 720, 50, 28},  {820, 730, 55, 26}, {330, 150, 30, 20}};
  int k = 0;
  for (const auto &r : rocks) {
    for (int y = r[1] - r[3] - 10; y <= r[1] + r[3] + 10; y++)
      for (int x = r[0] - r[2] - 10; x <= r[0] + r[2] + 10; x++) {
        int64_t dx = x - r[0], dy = y - r[1];
        int64_t e = dx * dx * 1024 / (r[2] * r[2]) + dy * dy * 1024 / (r[3] * r[3]);
        int wob = f8(x, y, 24, 2, seed + static_cast<uint32_t>(k)) * 3;
        // On the plain ellipse e is 1024. The noise moves the limit around it: a value of 128
        // gives 700 + 384 = 1084. Below 300, roughly the inner half of the radius, the lump is
        // stone.
        if (e < 700 + wob)
          g.set(x, y, e < 300 ? ROCK : DIRT);
      }
    k++;
  }
  // The planet's crust along the bottom: regolith over bedrock, with a slope of regolith up to
  // the hatch under the west tube, so that a worm that falls off an asteroid lands on ground it
  // can see and can walk, jump or dig its way back up into the station.
  for (int x = 0; x < W; x++) {
    int surface = ridge(x, 752, 10, 120, seed + 50);
    for (int y = surface; y < H; y++)
      g.set(x, y, y > 786 + (fx::noise1(x * 8, 90, seed + 51) - 32768) * 6 / 32768 ? ROCK : DIRT);
  }
  // The slope's flat top at row 547 lies right under the hatch, which is cut through rows 541 to
  // 546. It is drawn before the station so that the hull covers it where they overlap.
  g.polygon({10, 770, 262, 547, 298, 547, 298, 770}, DIRT);
  // The central module: hull, two decks, shafts with launch pads, doors and force fields.
  g.rect(300, 280, 900, 560, METAL);
  // Hollowing leaves walls 10 pixels thick. The fields and doors below use those wall columns and
  // rows, so they must come after this.
  g.rect(310, 290, 890, 550, AIR);
  g.rect(310, 420, 890, 427, METAL);
  g.rect(360, 420, 400, 427, AIR);
  g.rect(800, 420, 840, 427, AIR);
  // The launch pads sit under the two gaps in the upper deck and share their columns, 360 to 400
  // and 800 to 840.
  g.rect(360, 547, 400, 550, KICKER);
  g.rect(800, 547, 840, 550, KICKER);
  g.rect(592, 417, 608, 420, JUMPER);
  g.rect(560, 280, 640, 289, FIELD);
  g.rect(300, 330, 309, 372, FIELD);
  g.rect(891, 460, 900, 500, FIELD);
  g.rect(300, 500, 309, 546, AIR); // doors
  g.rect(891, 300, 900, 340, AIR);
  // Side pods joined by tubes.
  g.rect(70, 380, 240, 480, METAL);
  g.rect(78, 388, 232, 472, AIR);
  g.rect(240, 500, 300, 546, METAL);
  g.rect(232, 506, 309, 540, AIR);
  g.rect(232, 440, 240, 472, AIR);
  g.rect(266, 541, 292, 546, AIR); // the hatch down to the slope
  g.rect(960, 330, 1130, 440, METAL);
  g.rect(968, 338, 1122, 432, AIR);
  g.rect(900, 300, 960, 346, METAL);
  g.rect(891, 306, 968, 340, AIR);
  g.rect(60, 478, 90, 480, KICKER);
  // Mast, dish and solar wings.
  g.rect(596, 150, 604, 279, METAL);
  g.ellipse(600, 150, 26, 8, METAL);
  // Cutting a slightly smaller ellipse 4 rows higher leaves the lower part of the metal as an
  // upward-facing bowl.
  g.ellipse(600, 146, 22, 6, AIR);
  g.rect(430, 206, 590, 209, METAL);
  g.rect(610, 206, 770, 209, METAL);
  // Cargo crates to dig through and hide behind: x, the floor they stand on, size.
  const int crates[][3] = {{330, 550, 18}, {349, 550, 14}, {332, 532, 14},  {700, 420, 20},  {721, 420, 16},
                           {480, 550, 14}, {100, 472, 16}, {1000, 432, 18}, {1100, 432, 12}, {660, 550, 16}};
  // A crate fills the rows above its floor value. The third stands on the first: its floor, 532,
  // is 550 - 18, so it covers rows 518 to 531.
  for (const auto &c : crates)
    g.rect(c[0], c[1] - c[2], c[0] + c[2] - 1, c[1] - 1, WOOD);
  // Catwalks inside the decks.
  g.rect(450, 360, 520, 363, METAL);
  g.rect(660, 340, 740, 343, METAL);
  g.rect(500, 490, 560, 493, METAL);
  g.rect(680, 480, 760, 483, METAL);
  // Landing platforms out in the void.
  const int pads[][3] = {{40, 300, 60},  {1110, 540, 60}, {480, 640, 80},
                         {700, 610, 70}, {250, 250, 50},  {900, 220, 60}};
  for (const auto &p : pads)
    g.rect(p[0], p[1], p[0] + p[2], p[1] + 5, METAL);
  g.clean(30);
  g.even_floors(FLOOR_STEP);

  // Behind the modules and tubes lies the station's inner wall; everywhere else, space.
  auto in_station = [](int x, int y) {
    return (x >= 300 && x <= 900 && y >= 280 && y <= 560) || (x >= 70 && x <= 240 && y >= 380 && y <= 480) ||
           (x >= 232 && x <= 309 && y >= 500 && y <= 546) || (x >= 960 && x <= 1130 && y >= 330 && y <= 440) ||
           (x >= 891 && x <= 968 && y >= 300 && y <= 346);
  };
  std::vector<uint8_t> open(static_cast<size_t>(W * H));
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      open[static_cast<size_t>(y * W + x)] = !in_station(x, y);
  const Ramp3 regolith = {rgb(170, 160, 150), rgb(128, 120, 114), rgb(84, 78, 76)};
  const Ramp3 basalt = {rgb(110, 100, 110), rgb(74, 68, 78), rgb(40, 36, 46)};
  // Used twice: as the backdrop outside the station and as the colour beneath the force fields,
  // which makes those look transparent.
  auto starfield = [&](int x, int y) {
    uint32_t c = dither_mix(rgb(6, 6, 20), rgb(14, 10, 34), y * 256 / H, x, y);
    int neb = f8(x, y, 180, 4, seed + 20);
    if (neb > 140)
      c = mix(c, neb > 190 ? rgb(150, 70, 160) : rgb(70, 50, 140), (neb - 140) * 2);
    uint32_t h = fx::hash(x, y, seed + 21);
    // Nine zero bits pick about one pixel in 512, and the next bit chooses its tint; warmer stars
    // below are half as common.
    if ((h & 0x1FF) == 0)
      c = (h >> 9) & 1 ? rgb(255, 255, 255) : rgb(170, 200, 255);
    else if ((h & 0x3FF) == 1)
      c = rgb(255, 220, 170);
    // The centre lies below the level's last row, so just the upper part of the disc is visible,
    // from row 560 down.
    int dx = x - 1020, dy = y - 980, r2 = dx * dx + dy * dy; // the planet below
    if (r2 < 420 * 420) {
      int band = (y * 3 + f8(x, y, 90, 2, seed + 22) / 2) / 18;
      uint32_t p = band % 3 == 0 ? rgb(210, 140, 90) : (band % 3 == 1 ? rgb(180, 110, 70) : rgb(230, 180, 120));
      int rim = 420 * 420 - r2;
      // The bluish rim fades over a squared distance of 9000, which at this radius is about 11
      // pixels.
      p = rim < 9000 ? mix(rgb(140, 190, 255), p, rim * 256 / 9000) : p;
      int shade = (dx + dy) / 6;
      c = scale(p, 256 - (shade > 120 ? 120 : (shade < 0 ? 0 : shade)));
    }
    int mx = x - 180, my = y - 380;
    if (mx * mx + my * my < 26 * 26)
      c = mix(rgb(200, 200, 210), rgb(120, 120, 135), (mx + my + 40) * 3);
    return c;
  };
  auto fore = [&](int x, int y, Mat m, const Surface &s) {
    uint32_t c;
    // Kickers, jumpers and fields return directly and keep their full colour; the other materials
    // leave the switch and are shaded by lit().
    switch (m) {
    case METAL:
      c = plating(x, y, rgb(150, 158, 172), 16, seed + 30);
      break;
    case KICKER:
      c = (((x + y) / 3) & 1) ? rgb(250, 200, 30) : rgb(40, 36, 30);
      if (y % 4 == 0)
        c = rgb(255, 240, 140);
      return c;
    case JUMPER:
      c = ((x / 2) & 1) ? rgb(60, 230, 110) : rgb(30, 150, 70);
      return c;
    case FIELD: {
      // The sine adds -8 to 8 and even rows get 24 more, so the tint runs from 102 to 142 out of
      // 256 with faint scan lines.
      int wave = (fx::sin(x * 2000 + y * 500) >> 13) + (y & 1 ? 0 : 24);
      c = mix(starfield(x, y), rgb(80, 220, 255), 110 + wave);
      return c;
    }
    case WOOD: {
      // The frame and cross repeat on a 16-pixel grid of level coordinates, independent of a
      // crate's corner and size.
      int lx = x % 16, ly = y % 16;
      c = rgb(170, 130, 70);
      if (lx == 0 || ly == 0 || lx == 15 || ly == 15 || lx == ly || lx == 15 - ly)
        c = rgb(110, 80, 40);
      c = add(c, (h8(x, y, seed + 31) - 128) / 16);
      break;
    }
    case ROCK:
      c = stone(x, y, basalt, seed + 32);
      break;
    default: {
      c = earth(x, y, regolith, rgb(100, 95, 95), seed + 33);
      int cr = f8(x, y, 20, 1, seed + 34);
      if (cr > 200)
        c = scale(c, 200);
      break;
    }
    }
    return lit(c, s.light_at(x, y), s.dist_at(x, y));
  };
  auto inside = [&](int x, int y) {
    uint32_t c = scale(plating(x, y, rgb(88, 94, 110), 24, seed + 40), 110);
    // One row in 48 carries lights, in runs of 18 pixels with gaps of 6.
    if (y % 48 == 20 && (x / 6) % 4 != 0)
      c = rgb(150, 230, 255); // strip lights
    return c;
  };
  paint(b, open, fore, starfield, inside);
  b.jumper_force = 1500;
  // The sign is opposite to the cavern's kicker force; like there, both values must be in place
  // before the start search.
  b.kicker_force = -3400;
  b.starts = find_starts(g, 16, seed, b.jumper_force, b.kicker_force);
  return b;
}

} // namespace lvl
