// Drawing the world into the view and the zoom window: the level, worms, ropes, projectiles,
// particles, laser dots, explosions and the crosshair, each placed by the camera or zoom corner.
#include "render_fixture.h"

#include "render/world_steps.h"
#include "render/world_view.h"

namespace {

// Neither black nor white, so a translucent pixel over it differs both from the plain colour and
// from the same blend over black.
constexpr int GREY = 0x404040;

// Background colour of level pixel (x, y): both coordinates can be read back from it.
int back_colour(int x, int y) { return (x << 12) | y; }

// Adds to the drawing fixture a level in which a pixel's colour tells which level position was
// copied there.
class DrawWorld : public DrawTest {
protected:
  // A 640x400 level: a background whose every pixel names its place, a band of rock over it in
  // rows 300 to 309, see-through elsewhere.
  void known_level() {
    // The last argument is the first row of rock. At 400, the level's height, there is none, so
    // the band below is the only rock.
    make_open_level(640, 400, 400);
    for (int y = 0; y < 400; y++)
      for (int x = 0; x < 640; x++)
        putpixel(level.background, x, y, back_colour(x, y));
    // Allegro's rectfill includes both corners, which makes the band ten rows high.
    rectfill(level.image, 0, 300, 639, 309, LEVEL_ROCK);
  }
};

TEST_F(DrawWorld, TheViewShowsTheLevelUnderTheCameraWithTheForegroundMaskedOverTheBackground) {
  known_level();
  // View pixel (x, y) shows level pixel (100 + x, 200 + y), so the rock of rows 300 to 309 appears
  // in view rows 100 to 109. The checks at rows 99 and 110 catch a band that is off by one.
  camera(100, 200);
  zoom(0, 0);
  draw_level_view();
  EXPECT_EQ(getpixel(view_buffer, 0, 0), back_colour(100, 200));
  EXPECT_EQ(getpixel(view_buffer, 319, 99), back_colour(419, 299)) << "see-through foreground";
  EXPECT_EQ(getpixel(view_buffer, 50, 100), LEVEL_ROCK) << "level row 300 is rock";
  EXPECT_EQ(getpixel(view_buffer, 319, 109), LEVEL_ROCK);
  EXPECT_EQ(getpixel(view_buffer, 319, 110), back_colour(419, 310));
  EXPECT_EQ(getpixel(view_buffer, 319, 149), back_colour(419, 349));
}

TEST_F(DrawWorld, TheZoomWindowCopiesOnlyWhatLiesInsideTheLevel) {
  known_level();
  // The zoom corner may lie outside the level. At (-10, -5) the level's first pixel appears at
  // zoom (10, 5); at (620, 390) its last one, (639, 399), appears at (19, 9).
  struct Row {
    const char *what;
    int zx, zy;
    int x, y, want; // zoom pixel and its colour (0: the cleared black)
  } rows[] = {
      {"inside", 100, 50, 0, 0, back_colour(100, 50)},
      {"inside, far corner", 100, 50, 48, 48, back_colour(148, 98)},
      {"left of the level", -10, -5, 9, 5, 0},
      {"above the level", -10, -5, 10, 4, 0},
      {"level's corner shifted in", -10, -5, 10, 5, back_colour(0, 0)},
      {"right edge", 620, 390, 19, 9, back_colour(639, 399)},
      {"right of the level", 620, 390, 20, 9, 0},
      {"below the level", 620, 390, 19, 10, 0},
      {"foreground masked in the zoom too", 100, 280, 0, 20, LEVEL_ROCK},
  };
  for (const Row &r : rows) {
    // Colours copied for the previous row could otherwise remain where this corner leaves the zoom
    // window uncovered.
    clear_bitmap(zoom_buffer); // as the frame does
    zoom(r.zx, r.zy);
    draw_level_view();
    EXPECT_EQ(getpixel(zoom_buffer, r.x, r.y), r.want) << r.what;
  }
}

TEST_F(DrawWorld, ALevelSmallerThanTheViewLeavesTheUncoveredPartBlack) {
  // 200x100 with rock from row 90 down, hence ten rock rows of 200 pixels.
  make_open_level(200, 100, 90);
  // The view isn't cleared by the test here, unlike the zoom window above: blackening the
  // uncovered part is up to draw_level_view.
  clear_to_color(view_buffer, 0x123456); // a previous frame's picture
  camera(0, 0);
  draw_level_view();
  EXPECT_EQ(getpixel(view_buffer, 0, 0), 0);
  EXPECT_EQ(getpixel(view_buffer, 199, 99), LEVEL_ROCK);
  EXPECT_EQ(pixels_other_than(view_buffer, 0), 200 * 10) << "only the level's rock rows are not black";
}

TEST_F(DrawWorld, WithoutALevelTheViewIsBlack) {
  clear_to_color(view_buffer, 0x123456);
  draw_level_view();
  EXPECT_EQ(pixels_other_than(view_buffer, 0), 0);
}

// Walk frame 1, aim 16 (sprite direction 4), team 2: column 13, row 2 of the worm image.
constexpr int WORM_CELL_ID = WORM_IDS + 2 * 27 + 13;

// The sprite's left column is px - 8 and its top row py, less the corner of the window drawn into.
// With the camera at (37, 21) the worm at (100, 80) goes to (55, 59), and with the zoom corner at
// (90, 70) to (2, 10). Facing left flips the cell without moving it.
TEST_F(DrawWorld, AWormIsPlacedByTheCameraAndTheZoomCornerAndMirroredWhenFacingLeft) {
  struct Row {
    const char *what;
    int facing, cam_x, cam_y, zoom_x, zoom_y;
  } rows[] = {
      {"facing right, camera at the origin", 0, 0, 0, 80, 60},
      {"facing left, camera at the origin", 1, 0, 0, 80, 60},
      {"facing right, camera moved", 0, 37, 21, 90, 70},
      {"facing left, camera moved", 1, 37, 21, 90, 70},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_bitmap(view_buffer);
    clear_bitmap(zoom_buffer);
    Worm &w = seat(0, 100, 80);
    // The worm image has nine columns per walk frame, one for each aim direction: 1 * 9 + 4 is
    // column 13. The team picks the row.
    w.walk_frame = 1;
    w.team = 2;
    w.facing = static_cast<int8_t>(r.facing);
    camera(r.cam_x, r.cam_y);
    zoom(r.zoom_x, r.zoom_y);
    draw_worms();
    // px is the sprite's centre, py its top row.
    EXPECT_TRUE(cell_at(view_buffer, WORM_CELL_ID, 16, 100 - r.cam_x - 8, 80 - r.cam_y, r.facing == 1));
    EXPECT_TRUE(cell_at(zoom_buffer, WORM_CELL_ID, 16, 100 - r.zoom_x - 8, 80 - r.zoom_y, r.facing == 1));
    // Fifteen visible columns of sixteen rows make 240 pixels; a second copy or a stray pixel
    // would raise the count.
    EXPECT_EQ(pixels_other_than(view_buffer, 0), 15 * 16) << "nothing but the worm (its column 0 is masked)";
  }
}

// The muzzle offset counts from the point four rows below py, and the 16x16 cone is centred on the
// result. For a worm at (100, 80) facing right the cell's corner is (100 + 4 - 8, 80 + 4 + 2 - 8)
// = (96, 78). Facing left negates the x offset, which gives 88.
TEST_F(DrawWorld, TheFireConeSitsAtTheMuzzleOffsetAndAtMinusDxMirroredWhenFacingLeft) {
  // Aim 16 is sprite direction 4, whose muzzle offset is (4, 2).
  struct Row {
    int facing;
    int cone_x; // left column of the cone cell for a worm at px 100 with the camera at 0
  } rows[] = {{0, 100 + 4 - 8}, {1, 100 - 4 - 8}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.facing ? "facing left" : "facing right");
    clear_bitmap(view_buffer);
    clear_bitmap(zoom_buffer);
    game.frame_counter = 50;
    Worm &w = seat(0, 100, 80);
    w.facing = static_cast<int8_t>(r.facing);
    // The cone shows while frame_counter is below this value: at 50 it is there, at 51 it is not.
    w.fire_cone_until = 51;
    camera(0, 0);
    zoom(70, 60);
    draw_worms();
    // The cone's cell overlaps the worm, so its masked pixels may show worm or background;
    // ANYTHING leaves them open.
    EXPECT_TRUE(cell_at(view_buffer, FIRE_IDS + 4, 16, r.cone_x, 80 + 4 + 2 - 8, r.facing == 1, ANYTHING));
    EXPECT_TRUE(cell_at(zoom_buffer, FIRE_IDS + 4, 16, r.cone_x - 70, 80 + 4 + 2 - 8 - 60, r.facing == 1, ANYTHING));
    // Once fire_cone_until is reached the cone is gone.
    game.frame_counter = 51;
    clear_bitmap(view_buffer);
    draw_worms();
    // This pixel is in row 79, one above the worm's top row, so the worm drawn again can't colour
    // it and black means that the cone is gone.
    EXPECT_EQ(getpixel(view_buffer, r.cone_x + 8, 80 + 4 + 2 - 8 + 1), 0);
  }
}

TEST_F(DrawWorld, OnlyLivingWormsInTheGameAndInsideTheSlotCountAreDrawn) {
  // Slots 3 and 4 are filled but lie outside the count. The first three are inside it, and each
  // has a different reason not to be drawn.
  game.player_count = 3;
  seat(0, 40, 40).health = 0;      // dead
  seat(1, 100, 40).join_state = 0; // empty slot
  seat(2, 160, 40).team = 9;       // a team row beyond the worm image
  seat(3, 220, 40);                // beyond player_count
  seat(4, 280, 40).walk_frame = 7; // not counted either
  camera(0, 0);
  draw_worms();
  EXPECT_EQ(pixels_other_than(view_buffer, 0), 0);
  // Raising the count by one brings in slot 3 with nothing else changed, which shows that the
  // count alone had kept it out.
  game.player_count = 4;
  draw_worms();
  EXPECT_TRUE(cell_at(view_buffer, WORM_IDS + 4, 16, 220 - 8, 40, false));
}

TEST_F(DrawWorld, AWalkFrameBeyondTheWormImageDrawsNothing) {
  // 3 * 9 + 4 = 31, while the columns end at 26.
  seat(0, 100, 40).walk_frame = 3; // column 31 of a 27-column image
  draw_worms();
  EXPECT_EQ(pixels_other_than(view_buffer, 0), 0);
}

// For types other than 1 the frame is FirstFrame + (anim / FrameDelay) % NumFrames; a zero delay
// or count falls back to FirstFrame, where the division would fail. Type 1 adds anim directly,
// without wrapping at NumFrames: 2 + 5 = 7 although there are three frames. The sum is then read
// as a signed byte, so 127 + 1 becomes -128 and draws nothing, and 250 + 10 = 260 becomes 4.
TEST_F(DrawWorld, ProjectileSpritesFollowTheirAnimationAndAreMirroredWhenMovingLeft) {
  struct Row {
    const char *what;
    int first, frames, delay, type, anim, vx;
    int frame; // -1: nothing drawn
  } rows[] = {
      {"anim 9 / delay 4 = 2, mod 3", 2, 3, 4, 0, 9, 5, 4},
      {"anim 13 / delay 4 = 3, mod 3 = 0", 2, 3, 4, 0, 13, 5, 2},
      {"moving left: mirrored", 2, 3, 4, 0, 9, -5, 4},
      {"type 1: anim is the frame offset", 2, 3, 4, 1, 5, 5, 7},
      {"type 1 moving left: never mirrored", 2, 3, 4, 1, 5, -5, 7},
      {"frame delay 0: the first frame", 6, 3, 0, 0, 9, 5, 6},
      {"frame count 0: the first frame", 6, 0, 4, 0, 9, 5, 6},
      {"frame beyond the image", 18, 3, 1, 0, 2, 5, -1},
      {"frame 128 reads as -128", 127, 3, 1, 1, 1, 5, -1},
      {"250 + 10 keeps its low byte: frame 4", 250, 3, 1, 1, 10, 5, 4},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_bitmap(view_buffer);
    clear_bitmap(zoom_buffer);
    WeaponDef &d = weapon(0);
    d.FirstFrame = r.first;
    d.NumFrames = r.frames;
    d.FrameDelay = r.delay;
    d.WeaponType = static_cast<int8_t>(r.type);
    WeaponObject &o = game.weapon_objects[300];
    // Starts from a zeroed slot, so that no field carries over from the previous row.
    o = WeaponObject{};
    o.alive = 1;
    o.px = 50;
    o.py = 60;
    o.vx = r.vx;
    o.anim = r.anim;
    // The 7x7 cell is centred on the projectile: in the view its corner is 50 - 10 - 3 = 37 and 60
    // - 20 - 3 = 37, in the zoom window 17 and 17.
    camera(10, 20);
    zoom(30, 40);
    draw_weapon_objects();
    if (r.frame < 0) {
      EXPECT_EQ(pixels_other_than(view_buffer, 0), 0);
      EXPECT_EQ(pixels_other_than(zoom_buffer, 0), 0);
      continue;
    }
    // Type 1 is the exception because its frame comes straight from anim; its direction of
    // movement doesn't flip it.
    bool mirrored = r.vx < 0 && r.type != 1;
    EXPECT_TRUE(cell_at(view_buffer, WEAPON_IDS + r.frame, 7, 50 - 10 - 3, 60 - 20 - 3, mirrored));
    EXPECT_TRUE(cell_at(zoom_buffer, WEAPON_IDS + r.frame, 7, 50 - 30 - 3, 60 - 40 - 3, mirrored));
  }
}

TEST_F(DrawWorld, ProjectilesWithoutASpriteAreADotOrATranslucentStreak) {
  struct Row {
    const char *what;
    int type, from_x, from_y;
    int lit; // pixels drawn from (from_x, from_y) to (50, 60)
  } rows[] = {
      {"a dot", 0, 50, 60, 1},
      {"a streak that did not move: one translucent pixel", 3, 50, 60, 1},
      {"a streak along this frame's way", 3, 45, 60, 6},
  };
  const int colour = 0x00FF77;
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_to_color(view_buffer, GREY);
    clear_bitmap(zoom_buffer);
    WeaponDef &d = weapon(1);
    // A negative first frame means that there is no sprite, which leads to the dot or, for type 3,
    // the streak.
    d.FirstFrame = -1;
    d.WeaponType = static_cast<int8_t>(r.type);
    d.BulletColor = colour;
    WeaponObject &o = game.weapon_objects[0];
    o = WeaponObject{};
    o.alive = 1;
    o.def = 1;
    o.px = 50;
    o.py = 60;
    // The streak runs from here to the current position with both ends included: 45 to 50 is six
    // pixels. When the two are equal, one pixel is left.
    o.frame_px = r.from_x;
    o.frame_py = r.from_y;
    camera(0, 0);
    zoom(40, 50);
    draw_weapon_objects();
    // Each streak pixel may be blended just once; a second pass over the same pixel would bring it
    // nearer to the projectile's colour than this.
    int want = r.type == 3 ? blend(colour, GREY, 128) : colour;
    for (int x = r.from_x; x <= 50; x++)
      EXPECT_EQ(getpixel(view_buffer, x, 60), want) << x;
    EXPECT_EQ(pixels_other_than(view_buffer, GREY), r.lit);
    // World (50, 60) less the corner (40, 50) is (10, 10). The zoom window was cleared to black
    // and not to grey, so the translucent colour is mixed with 0 here.
    EXPECT_EQ(getpixel(zoom_buffer, 10, 10), r.type == 3 ? blend(colour, 0, 128) : colour);
  }
}

// Alpha is 255 - 2 * age: 253 at age 1, 127 at 64 and 1 at 127. At 128 it would be -1, which must
// count as nothing left; kept as a byte it would turn into 255, fully opaque. Age 500 gives -745,
// whose low byte, 23, would show faintly too.
TEST_F(DrawWorld, DirtIsOpaqueWhenBornAndFadesByTwoPerFrame) {
  rules.DirtObject = 3;
  ObjectDef &dirt = object(3);
  // A particle is dirt when its definition's Index equals rules.DirtObject.
  dirt.Index = 3;
  dirt.FirstFrame = -1;
  dirt.BulletColor = 0x00FF00; // dirt shows its own colour, never this
  struct Row {
    int age;
    int want; // over grey
  } rows[] = {
      {0, 0xFF0000}, {1, blend(0xFF0000, GREY, 253)}, {64, blend(0xFF0000, GREY, 127)}, {127, blend(0xFF0000, GREY, 1)},
      {128, GREY}, // older than 127 frames: nothing left
      {500, GREY},
  };
  for (const Row &r : rows) {
    clear_to_color(view_buffer, GREY);
    game.frame_counter = 1000;
    Particle &p = game.particles[2047];
    p = Particle{};
    p.alive = 1;
    p.def = 3;
    p.owner = -1;
    // For dirt, anim holds the colour of the particle and not an animation counter.
    p.anim = 0xFF0000;
    p.px = 20;
    p.py = 30;
    p.born_at = 1000 - r.age;
    camera(0, 0);
    draw_particles();
    EXPECT_EQ(getpixel(view_buffer, 20, 30), r.want) << "age " << r.age;
    // Counting the pixels as well shows that a faded particle leaves no trace elsewhere.
    EXPECT_EQ(pixels_other_than(view_buffer, GREY), r.want == GREY ? 0 : 1) << "age " << r.age;
  }
}

// Each row also meets a condition of a later case, where there is one to meet, so the order of the
// tests decides: the first has the dirt object's Index yet shows its sprite, and the dirt row has
// DrawOnGround set yet shows no stain.
TEST_F(DrawWorld, ParticlesAreTestedForSpriteThenDirtThenStainThenDot) {
  rules.DirtObject = 2;
  struct Row {
    const char *what;
    int first, index, on_ground, vx;
    int want;    // the pixel at (20, 30) over grey; -1 for a sprite
    bool mirror; // for a sprite
  } rows[] = {
      {"a sprite even for the dirt object", 5, 2, 0, 3, -1, false},
      {"a sprite moving left is mirrored", 5, 1, 0, -3, -1, true},
      {"dirt", -1, 2, 1, 0, 0x0000FF, false},
      {"a stain", -1, 1, 1, 0, blend(0xFFFF00, GREY, 128), false},
      {"a dot", -1, 1, 0, 0, 0xFFFF00, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_to_color(view_buffer, GREY);
    clear_bitmap(zoom_buffer);
    ObjectDef &d = object(4);
    d = ObjectDef{};
    d.FirstFrame = r.first;
    d.NumFrames = 1;
    d.FrameDelay = 1;
    // Differs from the definition's slot, 4, on purpose: the dirt test goes by this field and not
    // by the slot that p.def names.
    d.Index = r.index;
    d.DrawOnGround = static_cast<int8_t>(r.on_ground);
    d.BulletColor = 0xFFFF00;
    Particle &p = game.particles[7];
    p = Particle{};
    p.alive = 1;
    p.def = 4;
    // Read in two ways: as the colour in the dirt row, and as the animation counter in the sprite
    // rows, where one frame makes 255 % 1 = 0 and leaves the first frame.
    p.anim = 0x0000FF;
    p.px = 20;
    p.py = 30;
    p.vx = r.vx;
    // Age 0, so dirt is still opaque and its row can expect the pure colour.
    p.born_at = game.frame_counter;
    camera(0, 0);
    zoom(10, 20);
    draw_particles();
    if (r.want < 0) {
      EXPECT_TRUE(cell_at(view_buffer, WEAPON_IDS + 5, 7, 17, 27, r.mirror, GREY));
      EXPECT_TRUE(cell_at(zoom_buffer, WEAPON_IDS + 5, 7, 7, 7, r.mirror));
    } else {
      EXPECT_EQ(getpixel(view_buffer, 20, 30), r.want);
      EXPECT_EQ(pixels_other_than(view_buffer, GREY), 1);
      EXPECT_NE(getpixel(zoom_buffer, 10, 10), 0);
    }
  }
}

// An explosion has no counter of its own; its frame is FirstFrame + (age / FrameDelay) %
// NumFrames. Age 5 gives 3 + 2 = 5, age 7 gives 6, and age 8 wraps round to 3. The 16x16 cell is
// centred on (px, py), so in the view its corner is (60 - 5 - 8, 50 - 6 - 8) = (47, 36).
TEST_F(DrawWorld, ExplosionsAnimateByAgeAndAreNeverMirrored) {
  SpecialDef &d = special(1);
  d.FirstFrame = 3;
  d.NumFrames = 4;
  d.FrameDelay = 2;
  struct Row {
    int age, frame;
  } rows[] = {{0, 3}, {1, 3}, {5, 5}, {7, 6}, {8, 3}, {9, 3}};
  for (const Row &r : rows) {
    clear_bitmap(view_buffer);
    clear_bitmap(zoom_buffer);
    game.frame_counter = 100;
    SpecialObject &o = game.special_objects[1023];
    o.alive = 1;
    o.def = 1;
    o.px = 60;
    o.py = 50;
    o.born_at = 100 - r.age;
    camera(5, 6);
    zoom(40, 30);
    draw_explosions();
    EXPECT_TRUE(cell_at(view_buffer, SPECIAL_IDS + r.frame, 16, 60 - 5 - 8, 50 - 6 - 8, false)) << "age " << r.age;
    EXPECT_TRUE(cell_at(zoom_buffer, SPECIAL_IDS + r.frame, 16, 60 - 40 - 8, 50 - 30 - 8, false)) << "age " << r.age;
  }
}

TEST_F(DrawWorld, DeadSlotsAndUnknownDefinitionsDrawNothing) {
  // The definitions in slot 0 get real sprites, so a dead slot drawn by mistake, whose def is 0,
  // would be visible.
  weapon(0).FirstFrame = 1;
  object(0).FirstFrame = 1;
  special(0).FirstFrame = 1;
  game.weapon_objects[3] = WeaponObject{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 20, 0, 0, 0}; // not alive
  game.weapon_objects[4].alive = 1;
  game.weapon_objects[4].def = 9; // no such weapon
  game.particles[5].alive = 1;
  game.particles[5].def = -1;
  game.special_objects[6].alive = 1;
  game.special_objects[6].def = 200;
  // Moves all slots, dead ones too, to a place inside the view. Otherwise a wrongly drawn object
  // might be missed by being clipped or off screen.
  for (auto &o : game.weapon_objects)
    o.px = o.py = 20;
  for (auto &p : game.particles)
    p.px = p.py = 20;
  for (auto &s : game.special_objects)
    s.px = s.py = 20;
  camera(0, 0);
  draw_weapon_objects();
  draw_particles();
  draw_explosions();
  EXPECT_EQ(pixels_other_than(view_buffer, 0), 0);
}

// The aim point is 15 pixels from (px, py + 4), and the cell's corner is one pixel up and left of
// it: level to the right that is 15 - 1 = 14 and 4 - 1 = 3. Aim runs from 0, straight down,
// through 16, level, to 32, straight up. The offset is truncated toward zero before the corner is
// taken, so -10.6 gives -10 - 1 = -11; rounding down would give -12.
TEST_F(DrawWorld, TheCrosshairSitsFifteenPixelsAlongTheAimFromTheRopePoint) {
  struct Row {
    const char *what;
    int aim, facing;
    int dx, dy; // corner relative to (px, py)
  } rows[] = {
      {"level facing right", 16, 0, 14, 3},
      {"level facing left", 16, 1, -16, 3},
      {"straight down", 0, 0, -1, 18},
      {"straight up", 32, 1, -1, -12},
      {"aim 8 truncates 10.6 to 10", 8, 0, 9, 13},
      {"aim 24 facing left truncates -10.6 to -10", 24, 1, -11, -7},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    clear_bitmap(view_buffer);
    Worm &w = seat(0, 150, 70);
    w.aim = static_cast<int8_t>(r.aim);
    w.facing = static_cast<int8_t>(r.facing);
    camera(30, 20);
    zoom(100, 40);
    draw_crosshair();
    EXPECT_TRUE(cell_at(view_buffer, CROSSHAIR_ID, 7, 150 + r.dx - 30, 70 + r.dy - 20, false));
    // Facing left and level, the corner would be at zoom (34, 33), inside the window, so a
    // crosshair drawn there would be noticed.
    EXPECT_EQ(pixels_other_than(zoom_buffer, 0), 0) << "never in the zoom window";
  }
}

TEST_F(DrawWorld, ADeadOrAbsentLocalWormHasNoCrosshair) {
  seat(0, 150, 70).health = 0;
  draw_crosshair();
  EXPECT_EQ(pixels_other_than(view_buffer, 0), 0);
}

TEST_F(DrawWorld, ARopeRunsItsColoursFromTheHookAndContinuesThemInTheZoomWindow) {
  rules.NumColors = 4;
  const int colours[4] = {0x111111, 0x222222, 0x333333, 0x444444};
  for (int k = 0; k < 4; k++)
    rules.RopeColors[k] = colours[k];
  rules.HookImage = 6;
  // The rope is tied four rows below py: 46 + 4 = 50, level with the hook, which keeps the line in
  // a single row.
  Worm &w = seat(0, 110, 46); // the rope ends at (110, 50)
  w.rope_out = 1;
  w.hook_px = 60;
  w.hook_py = 50;
  camera(0, 0);
  // Puts the hook at zoom x -10, left of the window, and the worm's end at 40. The part outside
  // still uses up colours, so the first visible pixels depend on its being counted.
  zoom(70, 26);
  draw_ropes();
  // 51 points from the hook: point t has colour t mod 4. The hook cell covers x 59 to 74.
  for (int x = 75; x <= 110; x++)
    EXPECT_EQ(getpixel(view_buffer, x, 50), colours[(x - 60) % 4]) << x;
  // The hook cell's corner is one pixel up and left of the hook point. The rope passes behind it,
  // so masked pixels may show rope colours.
  EXPECT_TRUE(cell_at(view_buffer, SPECIAL_IDS + 6, 16, 59, 49, false, ANYTHING));
  // In the zoom window the line runs from x -10 and its colours go on from point 51.
  for (int x = 5; x <= 40; x++)
    EXPECT_EQ(getpixel(zoom_buffer, x, 24), colours[(51 + x + 10) % 4]) << x;
  EXPECT_TRUE(cell_at(zoom_buffer, SPECIAL_IDS + 6, 16, -11, 23, false, ANYTHING));
}

TEST_F(DrawWorld, EveryRopeStartsItsColoursAfreshAndDeadWormsRopesShow) {
  // A rope here has 11 points, or 22 with the zoom window's pass, and neither is a multiple of
  // three. A colour counter carried over to the next rope would therefore start it on a different
  // colour.
  rules.NumColors = 3;
  rules.RopeColors[0] = 0x0000AA;
  rules.RopeColors[1] = 0x0000BB;
  rules.RopeColors[2] = 0x0000CC;
  rules.HookImage = 100; // beyond the image: no hook cell, only the line
  game.player_count = 3;
  Worm &a = seat(0, 20, 10); // 11 points from (10, 14) to (20, 14)
  a.rope_out = 1;
  a.hook_px = 10;
  a.hook_py = 14;
  Worm &b = seat(1, 20, 30);
  b.health = 0;
  b.rope_out = 1;
  b.hook_px = 10;
  b.hook_py = 34;
  Worm &c = seat(2, 20, 50);
  // An empty slot hides its rope even with rope_out set, whereas zero health in the slot before
  // does not.
  c.join_state = 0;
  c.rope_out = 1;
  c.hook_px = 10;
  c.hook_py = 54;
  camera(0, 0);
  // Far from all three ropes, so the zoom window shows nothing of them.
  zoom(500, 500);
  draw_ropes();
  for (int x = 10; x <= 20; x++) {
    EXPECT_EQ(getpixel(view_buffer, x, 14), rules.RopeColors[(x - 10) % 3]) << x;
    EXPECT_EQ(getpixel(view_buffer, x, 34), rules.RopeColors[(x - 10) % 3]) << "dead worm's rope, " << x;
  }
  EXPECT_EQ(pixels_other_than(view_buffer, 0), 22) << "the empty slot's rope is not drawn";
}

TEST_F(DrawWorld, ARopeWithoutColoursShowsOnlyItsHook) {
  // No colour can be picked, as point number modulo 0 has no result; the line is left out and the
  // hook is still drawn.
  rules.NumColors = 0;
  rules.HookImage = 2;
  Worm &w = seat(0, 110, 46);
  w.rope_out = 1;
  w.hook_px = 30;
  w.hook_py = 50;
  draw_ropes();
  EXPECT_TRUE(cell_at(view_buffer, SPECIAL_IDS + 2, 16, 29, 49, false));
  // The hook's cell has 15 visible columns of 16 rows, and not one rope pixel is added to them.
  EXPECT_EQ(pixels_other_than(view_buffer, 0), 15 * 16);
}

TEST_F(DrawWorld, LaserDotsLightOnlyTheTracedPointsAtAlpha127ByTheTracesCamera) {
  game.player_count = 2;
  LaserTrace &t = laser_traces[1];
  t.color = 0xFF0000;
  // The trace carries the camera it was made with: world (50, 60) less (10, 20) is view (40, 40).
  // The current camera, at (0, 0), would put the dot at (50, 60) instead.
  t.camera_x = 10;
  t.camera_y = 20;
  t.dot_count = 2;
  t.dots[0] = LaserDot{50, 60};
  t.dots[1] = LaserDot{52, 60};
  // This trace has a dot that would land inside the view, so the count of two lit pixels below
  // fails if the slot is drawn.
  laser_traces[2].color = 0x00FF00; // a slot beyond player_count
  laser_traces[2].dot_count = 1;
  laser_traces[2].dots[0] = LaserDot{5, 5};
  clear_to_color(view_buffer, GREY);
  camera(0, 0); // the view moved since the trace began
  zoom(30, 40);
  draw_laser_dots();
  EXPECT_EQ(getpixel(view_buffer, 40, 40), blend(0xFF0000, GREY, 127));
  EXPECT_EQ(getpixel(view_buffer, 42, 40), blend(0xFF0000, GREY, 127));
  // The untouched pixel at 41 between the dots shows that they are not joined into a line.
  EXPECT_EQ(pixels_other_than(view_buffer, GREY), 2);
  EXPECT_EQ(pixels_other_than(zoom_buffer, 0), 0) << "no dots in the zoom window";
}

// The explosion's corner is (200 - 100 - 8, 188 - 100 - 8) = (92, 80), the same as the worm's, so
// if the worm were drawn later it would cover the explosion's pixels.
TEST_F(DrawWorld, TheWholeWorldIsDrawnInOrderWithTheExplosionOverTheWormAndTheCrosshairOverAll) {
  known_level();
  camera(100, 100);
  zoom(150, 150);
  Worm &w = seat(0, 200, 180);
  w.walk_frame = 1;
  w.team = 2;
  special(0).NumFrames = 1;
  special(0).FrameDelay = 1;
  special(0).FirstFrame = 1;
  SpecialObject &e = game.special_objects[0];
  e.alive = 1;
  e.px = 200;
  e.py = 188; // its cell covers the worm's
  e.born_at = game.frame_counter;
  draw_world_view();
  // The cell's masked pixels show the worm or the level beneath, so their colour is left open.
  EXPECT_TRUE(cell_at(view_buffer, SPECIAL_IDS + 1, 16, 200 - 100 - 8, 188 - 100 - 8, false, ANYTHING));
  EXPECT_TRUE(cell_at(zoom_buffer, SPECIAL_IDS + 1, 16, 200 - 150 - 8, 188 - 150 - 8, false, ANYTHING));
  EXPECT_TRUE(cell_at(view_buffer, CROSSHAIR_ID, 7, 200 + 14 - 100, 180 + 3 - 100, false, ANYTHING));
  // A corner away from all the sprites still shows the level, which must be drawn first, as it
  // repaints the whole view.
  EXPECT_EQ(getpixel(view_buffer, 0, 0), back_colour(100, 100));
}

} // namespace
