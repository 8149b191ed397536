// The content check on a small valid game folder, then with one fault at a time.
#include "tools/content/wav.h"
#include "tools/content_check/content_check.h"

#include "fixtures.h"

#include <allegro.h>
#include <loadpng.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The base every settings fault is cut from. References must stay inside the declared counts: with
// two weapons, one object, two specials and two sounds, only object 0 and weapons, specials and
// sounds 0 and 1 exist. Weapon 0 uses frames 0 and 1. Weapon 1, of type 1, takes 17 frames, 2 to
// 18, out of the 20 in weapons.bmp. The tests edit this by exact text, so the order of lines and
// the \r\n ends are part of what they rely on.
const char *const BASE_SETTINGS =
    "[grubo!]\r\nMap=Small\r\n\r\n"
    "[Weapons]\r\nWeaponCount=2\r\nWeapObjCount=1\r\nSpecialObjCount=2\r\nSoundCount=2\r\n\r\n"
    "[Weapon.0]\r\nName=Pea\r\nFirstFrame=0\r\nNumFrames=2\r\nExplosion=0\r\nShrapnel=0\r\n"
    "ShrapnelCount=3\r\nSpecialTrail=1\r\nObjectTrail=0\r\nSound=0\r\nReloadSound=1\r\n\r\n"
    "[Weapon.1]\r\nName=Spinner\r\nWeaponType=1\r\nFirstFrame=2\r\nSound=1\r\nReloadSound=0\r\n\r\n"
    "[Object.0]\r\nFirstFrame=1\r\nExplosion=0\r\nTimeToExplode=40\r\n\r\n"
    "[Special.0]\r\nFirstFrame=1\r\nNumFrames=3\r\nHole=1\r\nFirstSound=0\r\nNumSounds=2\r\n\r\n"
    "[Special.1]\r\nFirstFrame=0\r\n\r\n"
    "[Sound.0]\r\nFile=a.wav\r\n\r\n[Sound.1]\r\nFile=b.wav\r\n";
// BloodObject, FleshObject and DirtObject are checked against the objects, but RespawnObject
// against the specials, which is why 1 is valid there although there is only one object. The hurt
// sounds run from 0 to 0 + 2 - 1 = 1, the last sound defined.
const char *const BASE_RULES =
    "[grubo!]\r\nBloodObject=0\r\nFleshObject=0\r\nDirtObject=0\r\nRespawnObject=1\r\n"
    "DigHole=0\r\nHurtFirstSound=0\r\nHurtNumSounds=2\r\nDeathFirstSound=0\r\n"
    "DeathNumSounds=1\r\nReloadSound=0\r\nTalkSound=1\r\n\r\n[Rope]\r\nSound=0\r\nHookImage=0\r\n";
// Team has to stay the last line, and row 0 is the only one in a worm sheet 16 pixels high. Weapon
// numbers may repeat, but must be 0 or 1.
const char *const BASE_PLAYER = "[grubo!]\r\nPlayerName=Tester\r\nWeapon.0=0\r\nWeapon.1=1\r\nWeapon.2=0\r\n"
                                "Weapon.3=0\r\nWeapon.4=1\r\nTeam=0\r\n";
// The worm's feet rest on row y + 9, so 91 puts them on row 100, the first row of earth in
// level_image. A start at 95 is already inside the ground, and one at 60 has only air at row 69.
const char *const BASE_LEVEL = "[Map]\r\nNumStartPoints=1\r\nStartX0=50\r\nStartY0=91\r\n";

// Fixture that builds a complete game folder and then damages it. A test calls make_base first,
// changes files with edit, put, image or the painting helpers, and last calls check, which hands
// back the problems as lines of text. All helpers work below dir_, so changing that one field
// moves them together to another folder.
class ContentCheck : public ScratchDir {
public:
  // Lets the lambdas of the fault table, which hold only a ContentCheck reference, turn a relative
  // name into a real path.
  std::string at(const std::string &rel) const { return path(rel); }
  // Replaces the whole file, unlike edit, which needs the file to exist and keeps the rest of its
  // text.
  void put(const std::string &rel, const std::string &text) { write_file(rel, text); }

  // A plain image; `alpha` writes a 32-bit PNG with a clear middle and an opaque rim.
  void image(const std::string &rel, int w, int h, bool alpha = false) {
    // The Allegro savers do not make directories, so the parent must exist first. A directory that
    // is already there is no error.
    fs::create_directories(fs::path(path(rel)).parent_path());
    // The depth decides whether the file can carry alpha at all: a 24-bit bitmap is saved without
    // it, which is how the "sniper without alpha" case gets its fault.
    BITMAP *b = create_bitmap_ex(alpha ? 32 : 24, w, h);
    // ASSERT macros return from the function they stand in, so the helpers using them must return
    // void. A failure here ends this helper, not the calling test.
    ASSERT_NE(b, nullptr);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        // The rim is 4 pixels wide on each side. For the 49x49 sniper picture, columns and rows 4
        // to 44 are clear and the rest opaque, so both kinds of alpha occur. A side of 8 pixels or
        // fewer would leave no clear middle.
        bool rim = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
        // The colour has to be packed for the depth chosen above; without alpha the rim makes no
        // difference.
        putpixel(b, x, y, alpha ? makeacol32(20, 20, 20, rim ? 255 : 0) : makecol24(200, 120, 60));
      }
    // The length is tested first because size() - 4 is unsigned and would wrap round for a shorter
    // name. The comparison is case-sensitive, so ".PNG" would go to save_bitmap. No palette is
    // passed, as both depths are true colour.
    if (rel.size() > 4 && rel.substr(rel.size() - 4) == ".png")
      save_png(path(rel).c_str(), b, nullptr);
    else
      save_bitmap(path(rel).c_str(), b, nullptr);
    destroy_bitmap(b);
  }

  // A 320x150 level: open air above row 100, diggable earth from there down.
  void level_image(const std::string &rel, int w, int h, bool material) {
    // Fixed at 24 bits so that the makecol24 values below fit the bitmap.
    BITMAP *b = create_bitmap_ex(24, w, h);
    ASSERT_NE(b, nullptr);
    // The ground line stays at row 100 whatever the height, so a level 140 rows high differs only
    // in size. Pictures get magenta above it, Allegro's mask colour in true colour modes; the
    // material gets 0 there and the value of DIRT_BITS below.
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        putpixel(b, x, y,
                 y < 100 ? (material ? makecol24(0, 0, 0) : makecol24(255, 0, 255))
                         : (material ? makecol24(0xC0, 0x80, 0x80) : makecol24(120, 80, 40)));
    save_bitmap(path(rel).c_str(), b, nullptr);
    destroy_bitmap(b);
  }

  // Paints a rectangle (inclusive corners) of the level's material with `colour` (0xRRGGBB).
  void paint_material(const std::string &level, int x0, int y0, int x1, int y1, int colour) {
    // Loads the material, paints and saves it again, so calls add up and a later rectangle covers
    // an earlier one. The level's material must already have been written.
    std::string rel = "lev/" + level + "/material.bmp";
    PALETTE pal;
    BITMAP *b = load_bitmap(path(rel).c_str(), pal);
    ASSERT_NE(b, nullptr);
    // load_bitmap may convert to the current colour depth, so the colour is packed for the depth
    // the bitmap really has. 0xC00080, for example, splits into red 0xC0, green 0 and blue 0x80.
    rectfill(b, x0, y0, x1, y1,
             makecol_depth(bitmap_color_depth(b), colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
    // Writes over the file just loaded, so the next call starts from this result.
    save_bitmap(path(rel).c_str(), b, nullptr);
    destroy_bitmap(b);
  }
  // A room of rock (walls 5 thick) around the worm place (200, 91) of the level "Small", and a
  // second start point there.
  void rock_room() {
    // The count and the new point's coordinates go in with one replacement, so the file never
    // declares a second point without its place.
    edit("lev/Small/level.cfg", "NumStartPoints=1", "NumStartPoints=2\r\nStartX1=200\r\nStartY1=91");
    // The solid block comes first and is then hollowed out; the other way round the room would be
    // filled in again. Inside are columns 185 to 215 and rows 75 to 99. The floor of rock starts
    // at row 100, just where the feet of a worm at y = 91 rest (91 + 9), so it cannot dig out
    // downwards either.
    paint_material("Small", 180, 70, 220, 110, ROCK_BITS);
    paint_material("Small", 185, 75, 215, 99, 0);
  }
  // Material values for paint_material. The expected results of the level tests rest on a worm
  // being able to dig through DIRT_BITS but not ROCK_BITS; 0 is open air.
  static constexpr int ROCK_BITS = 0xC00080, DIRT_BITS = 0xC08080;

  void sound(const std::string &rel) {
    fs::create_directories(fs::path(path(rel)).parent_path());
    std::vector<int16_t> s(200);
    // A sawtooth of 20 samples a period, ten periods in all: it climbs from -10000 to 9000 and
    // drops back at i = 20. All values fit 16 bits.
    for (size_t i = 0; i < s.size(); i++)
      s[i] = static_cast<int16_t>((i % 20) * 1000 - 10000);
    // wav::write returns 0 on success.
    ASSERT_EQ(wav::write(path(rel), s, 22050), 0);
  }

  // The picture sizes and the numbers in the text files depend on each other: changing one here
  // can break the valid base or shift the limits quoted in the fault table.
  void make_base() {
    write_file("Grubo!.cfg", BASE_SETTINGS);
    write_file("data/grubo!.cfg", BASE_RULES);
    write_file("Player.cfg", BASE_PLAYER);
    write_file("lev/Small/level.cfg", BASE_LEVEL);
    // One row of 27 cells of 16 pixels, so Team=0 is the only valid team row.
    image("data/worm.bmp", 432, 16);
    image("data/crosshair.bmp", 7, 7);
    // Twenty frames 7 pixels wide, numbered 0 to 19.
    image("data/weapons.bmp", 7 * 20, 7);
    // Four frames, so Special.0 with frames 1 to 3 ends exactly on the last one.
    image("data/special.bmp", 16 * 4, 16);
    image("data/fire.bmp", 144, 16);
    // Two holes of 16x16, so hole numbers 0 and 1 are valid.
    image("data/holes.bmp", 32, 16);
    image("data/font.bmp", 512, 6);
    // The only base picture written with alpha, as the check wants clear and opaque parts in it.
    image("data/sniper.png", 49, 49, true);
    image("data/loading.png", 320, 200);
    // The three level images must agree in size. level_image makes no directories, so lev/Small
    // has to exist by now; level.cfg was written there above.
    level_image("lev/Small/back.bmp", 320, 150, false);
    level_image("lev/Small/level.bmp", 320, 150, false);
    level_image("lev/Small/material.bmp", 320, 150, true);
    sound("sound/a.wav");
    sound("sound/b.wav");
  }

  std::string read(const std::string &rel) {
    // Binary mode keeps the \r\n pairs, which many of the search texts contain; a text stream on
    // Windows would drop the \r.
    std::ifstream in(path(rel), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Replaces the first `from` of a file with `to`; the fault must be found.
  void edit(const std::string &rel, const std::string &from, const std::string &to) {
    std::string text = read(rel);
    // Only the first match counts, so a search text may need its neighbour to reach the right
    // section: "Explosion=0" alone would hit Weapon.0, while "Explosion=0\r\nTimeToExplode" finds
    // Object.0.
    size_t at = text.find(from);
    // Without this stop a search text that no longer matches would leave the folder valid, and the
    // test would fail later with a less clear message.
    ASSERT_NE(at, std::string::npos) << rel << " has no " << from;
    text.replace(at, from.size(), to);
    write_file(rel, text);
  }

  std::vector<std::string> check() { return content_check::check_folder(dir_); }
  // Points the helpers at another folder (each fault of the table gets its own).
  void use_folder(const std::string &dir) { dir_ = dir; }
  // This is a reference to dir_ itself, so a caller that wants the old folder back must copy it
  // before calling use_folder.
  const std::string &folder() const { return dir_; }
};

std::string joined(const std::vector<std::string> &lines) {
  std::string all;
  for (const std::string &l : lines)
    all += l + "\n";
  return all;
}

// The fault table rests on this result: a problem in the base would add itself to every case
// there, where exactly one is expected.
TEST_F(ContentCheck, SmallValidFolderHasNoProblems) {
  make_base();
  std::vector<std::string> problems = check();
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Negative values the game plays by the truncating remainder: a special trail delay of 250 (-6)
// lays every 6 frames, and a count of -2 picks among two sounds.
TEST_F(ContentCheck, NegativeTrailDelaysAndSoundCountsThatPlayAreNoProblem) {
  make_base();
  // 250 is taken as a signed 8-bit number, 250 - 256 = -6. The same delay on an object trail is a
  // fault, as the table below shows.
  edit("Grubo!.cfg", "SpecialTrail=1", "SpecialTrail=1\r\nSpecialTrailDelay=250");
  // A remainder by -2 gives 0 or 1 for a choice of zero or more, so sounds 0 and 1 are used and
  // both exist. With -3 the range would reach sound 2, which the table expects to be reported.
  edit("Grubo!.cfg", "NumSounds=2", "NumSounds=-2");
  edit("data/grubo!.cfg", "HurtNumSounds=2", "HurtNumSounds=-2");
  edit("data/grubo!.cfg", "DeathNumSounds=1", "DeathNumSounds=-1");
  std::vector<std::string> problems = check();
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Start points joined only by digging through diggable ground reach one another.
TEST_F(ContentCheck, StartPointsJoinedByDiggableGroundAreNoProblem) {
  make_base();
  rock_room();
  // Columns 180 to 184 are the full thickness of the wall, and row 99 is the last above the floor,
  // so the earth joins the outside to the room. It must follow rock_room, which would paint rock
  // over it.
  paint_material("Small", 180, 85, 184, 99, DIRT_BITS); // a door of earth in the west wall
  std::vector<std::string> problems = check();
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentCheck, RestoresTheWorkingDirectory) {
  make_base();
  fs::path before = fs::current_path();
  // The result is dropped because only the side effect matters: the working directory belongs to
  // the whole process, and a changed one would redirect relative paths in later code.
  check();
  EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ContentCheck, MissingFolderIsOneProblem) {
  std::vector<std::string> problems = content_check::check_folder(path("nowhere"));
  // Stops the test here if the list is empty, since problems[0] would then be out of bounds.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("cannot be entered"), std::string::npos);
}

// One row of the table: a single change to a valid folder and the complete text of the line it
// must produce.
struct Fault {
  const char *name;
  // Gets the fixture as an argument, so the change is made when the row runs, in the folder
  // current at that time, and not when the table is built.
  std::function<void(ContentCheck &)> apply;
  const char *expected; // the one line the check must print
};

// Each row runs on a newly built folder and must give exactly one problem, with its full text
// compared. This shows both that the fault is found and that it sets off no further message.
TEST_F(ContentCheck, EachFaultIsReportedOnItsOwnLine) {
  // These three helpers return the function that does the damage later. Capturing by value copies
  // the pointers and numbers, which must outlast the helper call; the pointers lead to string
  // literals, which live as long as the program.
  auto in = [](const char *file, const char *from, const char *to) {
    return [=](ContentCheck &c) { c.edit(file, from, to); };
  };
  auto remove = [](const char *rel) { return [=](ContentCheck &c) { fs::remove(c.at(rel)); }; };
  auto resized = [](const char *rel, int w, int h, bool alpha = false) {
    return [=](ContentCheck &c) { c.image(rel, w, h, alpha); };
  };
  // Many rows step just past a limit. FirstFrame=19 with two frames ends at 19 + 2 - 1 = 20, one
  // beyond the last frame, and ShrapnelCount=2049 is one over 2048. A new row must break one rule
  // only, so values that something else refers to need care: Object.0 is also the DirtObject, so
  // its lifetime falls under the dirt limit.
  const Fault faults[] = {
      {"weapon explosion", in("Grubo!.cfg", "Explosion=0\r\nShrapnel=0", "Explosion=5\r\nShrapnel=0"),
       "Grubo!.cfg: [Weapon.0] Explosion: special 5 does not exist (2 specials)"},
      {"weapon shrapnel", in("Grubo!.cfg", "Shrapnel=0", "Shrapnel=3"),
       "Grubo!.cfg: [Weapon.0] Shrapnel: object 3 does not exist (1 objects)"},
      {"weapon special trail", in("Grubo!.cfg", "SpecialTrail=1", "SpecialTrail=2"),
       "Grubo!.cfg: [Weapon.0] SpecialTrail: special 2 does not exist (2 specials)"},
      {"weapon object trail", in("Grubo!.cfg", "ObjectTrail=0", "ObjectTrail=1"),
       "Grubo!.cfg: [Weapon.0] ObjectTrail: object 1 does not exist (1 objects)"},
      {"weapon sound", in("Grubo!.cfg", "Sound=0\r\nReloadSound", "Sound=2\r\nReloadSound"),
       "Grubo!.cfg: [Weapon.0] Sound: sound 2 does not exist (2 sounds)"},
      {"weapon reload sound", in("Grubo!.cfg", "ReloadSound=1", "ReloadSound=7"),
       "Grubo!.cfg: [Weapon.0] ReloadSound: sound 7 does not exist (2 sounds)"},
      {"weapon frames", in("Grubo!.cfg", "FirstFrame=0\r\nNumFrames=2", "FirstFrame=19\r\nNumFrames=2"),
       "Grubo!.cfg: [Weapon.0] FirstFrame: frames 19 to 20 are not all in data/weapons.bmp (20 frames)"},
      {"fixed-direction frames", in("Grubo!.cfg", "WeaponType=1\r\nFirstFrame=2", "WeaponType=1\r\nFirstFrame=4"),
       "Grubo!.cfg: [Weapon.1] FirstFrame: frames 4 to 20 are not all in data/weapons.bmp (20 frames)"},
      {"weapon sprite without frames", in("Grubo!.cfg", "FirstFrame=0\r\nNumFrames=2", "FirstFrame=0\r\nNumFrames=0"),
       "Grubo!.cfg: [Weapon.0] NumFrames: must be at least 1 for a sprite"},
      {"object sprite without a frame delay",
       in("Grubo!.cfg", "FirstFrame=1\r\nExplosion", "FirstFrame=1\r\nFrameDelay=0\r\nExplosion"),
       "Grubo!.cfg: [Object.0] FrameDelay: must be at least 1 for a sprite"},
      {"weapon name too long", in("Grubo!.cfg", "Name=Pea", "Name=An Extremely Long Pea"),
       "Grubo!.cfg: [Weapon.0] Name: \"An Extremely Long Pea\" is longer than 19 characters"},
      {"trail without delay", in("Grubo!.cfg", "SpecialTrail=1", "SpecialTrail=1\r\nSpecialTrailDelay=0"),
       "Grubo!.cfg: [Weapon.0] SpecialTrailDelay: 0 lays no trail while SpecialTrail is set"},
      {"object trail with a negative delay",
       in("Grubo!.cfg", "ObjectTrail=0\r\nSound", "ObjectTrail=0\r\nObjectTrailDelay=250\r\nSound"),
       "Grubo!.cfg: [Weapon.0] ObjectTrailDelay: -6 lays no trail while ObjectTrail is set (a negative delay never "
       "comes due)"},
      {"object explosion", in("Grubo!.cfg", "Explosion=0\r\nTimeToExplode", "Explosion=9\r\nTimeToExplode"),
       "Grubo!.cfg: [Object.0] Explosion: special 9 does not exist (2 specials)"},
      {"object frames", in("Grubo!.cfg", "FirstFrame=1\r\nExplosion", "FirstFrame=25\r\nExplosion"),
       "Grubo!.cfg: [Object.0] FirstFrame: frames 25 to 25 are not all in data/weapons.bmp (20 frames)"},
      {"dirt lives too long", in("Grubo!.cfg", "TimeToExplode=40", "TimeToExplode=200"),
       "Grubo!.cfg: [Object.0] TimeToExplode: dirt fades by 2 alpha a frame: it must end within 127 frames"},
      {"object shrapnel speed",
       in("Grubo!.cfg", "TimeToExplode=40", "TimeToExplode=40\r\nShrapnelCount=2\r\nAffectShrapnelSpeed=1"),
       "Grubo!.cfg: [Object.0] AffectShrapnelSpeed: an object's shrapnel inherits AffectWeapons (1000) times its "
       "velocity, undivided: the pieces would fly off far too fast"},
      {"object trail speed",
       in("Grubo!.cfg", "TimeToExplode=40", "TimeToExplode=40\r\nObjectTrail=0\r\nAffectObjectSpeed=300"),
       "Grubo!.cfg: [Object.0] AffectObjectSpeed: an object's trail inherits 300 times its velocity (objects do not "
       "divide by 1000): use 0 or 1"},
      {"special hole", in("Grubo!.cfg", "Hole=1", "Hole=2"),
       "Grubo!.cfg: [Special.0] Hole: hole 2 does not exist (2 holes)"},
      {"special sounds", in("Grubo!.cfg", "NumSounds=2", "NumSounds=3"),
       "Grubo!.cfg: [Special.0] FirstSound: sounds 0 to 2 are not all defined (2 sounds)"},
      {"special sounds, a negative count", in("Grubo!.cfg", "NumSounds=2", "NumSounds=-3"),
       "Grubo!.cfg: [Special.0] FirstSound: sounds 0 to 2 are not all defined (2 sounds)"},
      {"special without a frame delay", in("Grubo!.cfg", "NumFrames=3\r\nHole", "NumFrames=3\r\nFrameDelay=0\r\nHole"),
       "Grubo!.cfg: [Special.0] FrameDelay: must be at least 1"},
      {"special frames", in("Grubo!.cfg", "NumFrames=3", "NumFrames=4"),
       "Grubo!.cfg: [Special.0] FirstFrame: frames 1 to 4 are not all in data/special.bmp (4 frames)"},
      {"rules blood", in("data/grubo!.cfg", "BloodObject=0", "BloodObject=2"),
       "data/grubo!.cfg: [grubo!] BloodObject: object 2 does not exist (1 objects)"},
      {"more bullets than weapon objects", in("Grubo!.cfg", "Name=Pea", "Name=Pea\r\nNumBullets=2000000"),
       "Grubo!.cfg: [Weapon.0] NumBullets: 2000000 is more than the 512 weapon objects the game holds at once: those "
       "beyond them are never made"},
      {"weapon shrapnel beyond the particles", in("Grubo!.cfg", "ShrapnelCount=3", "ShrapnelCount=2049"),
       "Grubo!.cfg: [Weapon.0] ShrapnelCount: 2049 is more than the 2048 particles the game holds at once: those "
       "beyond them are never made"},
      {"object shrapnel beyond the particles",
       in("Grubo!.cfg", "TimeToExplode=40", "TimeToExplode=40\r\nShrapnel=0\r\nShrapnelCount=100000"),
       "Grubo!.cfg: [Object.0] ShrapnelCount: 100000 is more than the 2048 particles the game holds at once: those "
       "beyond them are never made"},
      {"flesh beyond the particles", in("data/grubo!.cfg", "FleshObject=0", "FleshObject=0\r\nFleshCount=5000"),
       "data/grubo!.cfg: [grubo!] FleshCount: 5000 is more than the 2048 particles the game holds at once: those "
       "beyond them are never made"},
      {"rules flesh", in("data/grubo!.cfg", "FleshObject=0", "FleshObject=3"),
       "data/grubo!.cfg: [grubo!] FleshObject: object 3 does not exist (1 objects)"},
      {"rules dirt", in("data/grubo!.cfg", "DirtObject=0", "DirtObject=-1"),
       "data/grubo!.cfg: [grubo!] DirtObject: object -1 does not exist (1 objects)"},
      {"rules respawn", in("data/grubo!.cfg", "RespawnObject=1", "RespawnObject=3"),
       "data/grubo!.cfg: [grubo!] RespawnObject: special 3 does not exist (2 specials)"},
      {"rules dig hole", in("data/grubo!.cfg", "DigHole=0", "DigHole=4"),
       "data/grubo!.cfg: [grubo!] DigHole: hole 4 does not exist (2 holes)"},
      {"rules hurt sounds", in("data/grubo!.cfg", "HurtFirstSound=0", "HurtFirstSound=1"),
       "data/grubo!.cfg: [grubo!] HurtFirstSound: sounds 1 to 2 are not all defined (2 sounds)"},
      {"rules death sounds", in("data/grubo!.cfg", "DeathFirstSound=0", "DeathFirstSound=5"),
       "data/grubo!.cfg: [grubo!] DeathFirstSound: sounds 5 to 5 are not all defined (2 sounds)"},
      {"rules no death sounds", in("data/grubo!.cfg", "DeathNumSounds=1", "DeathNumSounds=0"),
       "data/grubo!.cfg: [grubo!] DeathFirstSound: needs at least one sound (the choice divides by the count)"},
      {"rules talk sound", in("data/grubo!.cfg", "TalkSound=1", "TalkSound=2"),
       "data/grubo!.cfg: [grubo!] TalkSound: sound 2 does not exist (2 sounds)"},
      {"rules reload sound", in("data/grubo!.cfg", "\r\nReloadSound=0", "\r\nReloadSound=6"),
       "data/grubo!.cfg: [grubo!] ReloadSound: sound 6 does not exist (2 sounds)"},
      {"rope sound", in("data/grubo!.cfg", "[Rope]\r\nSound=0", "[Rope]\r\nSound=3"),
       "data/grubo!.cfg: [Rope] Sound: sound 3 does not exist (2 sounds)"},
      {"hook image", in("data/grubo!.cfg", "HookImage=0", "HookImage=4"),
       "data/grubo!.cfg: [Rope] HookImage: special.bmp frame 4 does not exist (4 frames)"},
      {"setting in the rules file", in("data/grubo!.cfg", "[grubo!]\r\n", "[grubo!]\r\nTeamplay=1\r\n"),
       "data/grubo!.cfg: [grubo!] Teamplay: is a setting the launcher edits in Grubo!.cfg; here it would override "
       "the player's choice"},
      {"profile weapon", in("Player.cfg", "Weapon.3=0", "Weapon.3=2"),
       "Player.cfg: [grubo!] Weapon.3: weapon 2 does not exist (2 weapons)"},
      {"team not last", in("Player.cfg", "Team=0\r\n", "Team=0\r\nKeyChat=20\r\n"),
       "Player.cfg: [grubo!] Team: must be the last line (the launcher drops every line after it)"},
      {"team row missing", in("Player.cfg", "Team=0", "Team=1"),
       "Player.cfg: [grubo!] Team: row 1 is not in data/worm.bmp (1 rows)"},
      {"weapon without name first", in("Grubo!.cfg", "[Weapon.1]\r\nName", "[Weapon.1]\r\nAmmo=2\r\nName"),
       "Grubo!.cfg: [Weapon.1] Name: the section must start with its Name line, written Name=... without spaces "
       "(the launcher reads it there)"},
      {"weapon sections out of order", in("Grubo!.cfg", "[Weapon.1]", "[Weapon.3]"),
       "Grubo!.cfg: [Weapon.3]: weapon sections must stand in number order (expected [Weapon.1]): the launcher "
       "numbers weapons by their place in the file"},
      {"sound missing", remove("sound/b.wav"), "Grubo!.cfg: [Sound.1] File: sound/b.wav is missing"},
      {"sound unreadable", [](ContentCheck &c) { c.put("sound/a.wav", "not a sound"); },
       "Grubo!.cfg: [Sound.0] File: sound/a.wav cannot be read as a sample"},
      {"worm sheet width", resized("data/worm.bmp", 400, 16),
       "data/worm.bmp: is 400x16: it must be 432 wide (27 cells of 16) and a whole number of 16-pixel rows high"},
      {"worm sheet height", resized("data/worm.bmp", 432, 20),
       "data/worm.bmp: is 432x20: it must be 432 wide (27 cells of 16) and a whole number of 16-pixel rows high"},
      {"fire cones", resized("data/fire.bmp", 128, 16),
       "data/fire.bmp: must be at least 144x16 (nine 16x16 fire cones)"},
      {"font", resized("data/font.bmp", 500, 6), "data/font.bmp: must be at least 512x6 (128 glyphs of 4x6)"},
      {"crosshair", resized("data/crosshair.bmp", 6, 6), "data/crosshair.bmp: must be at least 7x7"},
      {"sniper size", resized("data/sniper.png", 48, 49, true), "data/sniper.png: must be 49x49"},
      {"sniper without alpha", resized("data/sniper.png", 49, 49, false),
       "data/sniper.png: needs an alpha channel with clear and opaque parts"},
      {"loading picture", resized("data/loading.png", 320, 199), "data/loading.png: must be at least 320x200"},
      {"image missing", remove("data/special.bmp"), "data/special.bmp: missing"},
      {"level image size", [](ContentCheck &c) { c.level_image("lev/Small/level.bmp", 320, 140, false); },
       "lev/Small/level.cfg: [Map] Level: the background (320x150), level image (320x140) and material (320x150) "
       "must have the same size"},
      {"level image missing", remove("lev/Small/material.bmp"),
       "lev/Small/level.cfg: [Map] Material: lev/Small/material.bmp is missing"},
      {"start point in the ground", in("lev/Small/level.cfg", "StartY0=91", "StartY0=95"),
       "lev/Small/level.cfg: [Map] StartX0/StartY0: start point (50,95) is inside worm-solid material"},
      {"start point in the air", in("lev/Small/level.cfg", "StartY0=91", "StartY0=60"),
       "lev/Small/level.cfg: [Map] StartX0/StartY0: start point (50,60) has no ground under the worm's feet (row "
       "y+9)"},
      {"start point sealed in rock", [](ContentCheck &c) { c.rock_room(); },
       "lev/Small/level.cfg: [Map] StartX1/StartY1: start point (200,91) is cut off from start point 0: a worm can "
       "neither walk, jump nor dig its way from one to the other"},
      {"start point on a rock pillar too high to jump",
       [](ContentCheck &c) {
         // The feet rest on row 51 + 9 = 60, the top of the pillar. Normal ground lies at row 100,
         // so the way up is 40 pixels of rock, while coming down is possible; hence the message
         // says the point cannot be reached.
         c.edit("lev/Small/level.cfg", "NumStartPoints=1", "NumStartPoints=2\r\nStartX1=200\r\nStartY1=51");
         // Rock down to row 149, the last of the image, leaves no earth under the pillar to dig
         // through.
         c.paint_material("Small", 190, 60, 210, 149, ROCK_BITS);
       },
       "lev/Small/level.cfg: [Map] StartX1/StartY1: start point (200,51) cannot be reached: no worm walks, jumps or "
       "digs its way here from start point 0"},
      {"start point in a rock pit too deep to jump out of",
       [](ContentCheck &c) {
         // Here the feet rest on row 121 + 9 = 130, the floor of the pit painted below.
         c.edit("lev/Small/level.cfg", "NumStartPoints=1", "NumStartPoints=2\r\nStartX1=200\r\nStartY1=121");
         // Rock first, then the hollow: this leaves side walls of 5 columns and a floor from row
         // 130 to 140. The pit is open at the top, where rows 95 to 99 were air already, so a worm
         // can fall in from the ground at row 100 but would have to climb 30 rows of rock to
         // leave. The fault is therefore a trap and not a point out of reach.
         c.paint_material("Small", 180, 100, 220, 140, ROCK_BITS);
         c.paint_material("Small", 185, 95, 215, 129, 0);
       },
       "lev/Small/level.cfg: [Map] StartX1/StartY1: start point (200,121) is a trap: a worm that starts here cannot "
       "walk, jump or dig its way to start point 0"},
      {"no start points", in("lev/Small/level.cfg", "NumStartPoints=1", "NumStartPoints=0"),
       "lev/Small/level.cfg: [Map] NumStartPoints: a level needs at least one start point"},
      {"map without level", in("Grubo!.cfg", "Map=Small", "Map=Nowhere"),
       "Grubo!.cfg: [grubo!] Map: no level directory named \"Nowhere\" under lev/"},
  };
  int n = 0;
  for (const Fault &f : faults) {
    SCOPED_TRACE(f.name);
    // Each fault gets its own fresh folder inside the scratch directory.
    std::string saved = folder();
    // Built while the helpers still point at the scratch directory; after use_folder the path
    // would lie inside the case's own folder.
    std::string own = path("case" + std::to_string(n++));
    fs::create_directories(own);
    use_folder(own);
    make_base();
    // Comes after make_base, because the changes need the base files to exist and make_base would
    // write over them.
    f.apply(*this);
    std::vector<std::string> problems = check();
    // Goes back before the assertions, as a failing ASSERT leaves the test at once. It also keeps
    // the next case from being nested inside this one.
    use_folder(saved);
    // A wrong number of problems ends the whole table, because the next line needs an element 0; a
    // wrong text only marks a failure, and the remaining rows still run.
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_EQ(problems[0], f.expected);
  }
}

} // namespace
