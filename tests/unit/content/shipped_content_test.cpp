// The shipped content as the game loads it: settings, the variety of weapons, levels and art.
#include "tools/content/worm_looks.h"

#include "app/program_state.h"
#include "content/content_load.h"
#include "content/game_rules.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/player_profile.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"
#include "core/config.h"

#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs each test inside the shipped content folder with the definitions loaded.
class Shipped : public testing::Test {
protected:
  // Loaders and tests use relative paths such as "sound" and "data/worm.bmp", so the working
  // directory has to move to the content folder before anything is loaded. The old directory is
  // saved first because the change applies to the whole process. State left by an earlier test is
  // cleared before the settings file is named and the content loaded.
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(GRUBO_SOURCE_DIR "/content");
    reset_program_state();
    config_set_main(SETTINGS_FILE);
    load_content();
  }
  // Goes back to the saved directory, so that later tests in the same process resolve their
  // relative paths as before.
  void TearDown() override {
    reset_program_state();
    fs::current_path(previous_);
  }
  // The caller owns the returned bitmap and must destroy it. A failed load is recorded here but
  // does not stop the test, so callers assert on the pointer again before reading pixels. The
  // palette is only there because load_bitmap takes one; it is dropped on return.
  BITMAP *image(const char *rel) {
    PALETTE pal;
    BITMAP *b = load_bitmap(rel, pal);
    EXPECT_NE(b, nullptr) << rel;
    return b;
  }
  fs::path previous_;
};

TEST_F(Shipped, SettingsSuitToday) {
  struct Row {
    const char *key;
    int expected;
  };
  const Row rows[] = {{"FullScreen", 0},  {"LimitFps", 40},      {"GameType", 1},
                      {"Teamplay", 0},    {"FriendlyFire", 500}, {"InstantReload", 0},
                      {"AsyncServer", 0}, {"AutoScreenshot", 0}, {"InputTimeout", 20}};
  // No row expects -99, so a key missing from the settings file fails here instead of passing by
  // way of its default.
  for (const Row &r : rows)
    EXPECT_EQ(config_int("grubo!", r.key, -99), r.expected) << r.key;
  // The default -1 is neither of the two accepted values, so a missing key fails too.
  int stretch = config_int("grubo!", "Stretch", -1);
  EXPECT_TRUE(stretch == 2 || stretch == 3);
  EXPECT_GT(config_int("grubo!", "DeathCamDelay", 0), 0);
  char map[32];
  config_text("grubo!", "Map", "", map, sizeof map);
  EXPECT_STREQ(map, "Default");
}

// The upper limit of 19 characters applies to each name. The set's insert reports false in its
// second member when the name is already there, which catches duplicates in one pass.
TEST_F(Shipped, WeaponsAreManyNamedOnceAndShort) {
  EXPECT_GE(weapon_count, 30);
  std::set<std::string> names;
  for (int i = 0; i < weapon_count; i++) {
    std::string name = weapon_defs[i].Name;
    EXPECT_LE(name.size(), 19u);
    EXPECT_NE(name, "Unknown");
    EXPECT_TRUE(names.insert(name).second) << "two weapons named " << name;
  }
}

// Each flag is raised by at least one weapon, not necessarily the same one. A weapon can raise
// several: LaserSight -1 with WeaponType 3 and FirstFrame -1 raises both none and streak. With
// WeaponType 1 and FirstFrame -1 it counts as pixel, not as angled.
TEST_F(Shipped, WeaponsUseEverySightAndDrawingMode) {
  bool none = false, hidden = false, follow = false, coloured = false, angled = false, streak = false, animated = false,
       pixel = false;
  for (int i = 0; i < weapon_count; i++) {
    const WeaponDef &w = weapon_defs[i];
    none |= w.LaserSight == -1;
    hidden |= w.LaserSight == -2;
    follow |= w.LaserSight == -3;
    coloured |= w.LaserSight >= 0;
    angled |= w.WeaponType == 1 && w.FirstFrame >= 0;
    streak |= w.WeaponType == 3 && w.FirstFrame == -1;
    animated |= w.WeaponType != 1 && w.FirstFrame >= 0 && w.NumFrames > 1;
    pixel |= w.WeaponType != 3 && w.FirstFrame == -1;
  }
  EXPECT_TRUE(none && hidden && follow && coloured);
  EXPECT_TRUE(angled && streak && animated && pixel);
}

// A field counts as used once a single weapon holds something other than the unset value in its
// row. A weapon that spells out that same value, such as Ammo = 1, does not count. A new weapon
// field needs its own row here to be covered.
TEST_F(Shipped, WeaponsTogetherUseEveryField) {
  struct Field {
    const char *name;
    std::function<int(const WeaponDef &)> get;
    // The value that means nobody set the field. The one for ReloadSound comes from the loaded
    // rules, so the table has to be built inside the test, after SetUp.
    int unset;
  };
  const Field fields[] = {
      {"AffectedByWorm", [](const WeaponDef &w) { return w.AffectedByWorm; }, 0},
      {"BlowAway", [](const WeaponDef &w) { return w.BlowAway; }, 0},
      {"BlowOnHit", [](const WeaponDef &w) { return w.BlowOnHit; }, 0},
      {"ShowFireCone", [](const WeaponDef &w) { return w.ShowFireCone; }, 0},
      {"Ammo", [](const WeaponDef &w) { return w.Ammo; }, 1},
      {"LoadTime", [](const WeaponDef &w) { return w.LoadTime; }, 0},
      {"NumBullets", [](const WeaponDef &w) { return w.NumBullets; }, 1},
      {"InitialSpeed", [](const WeaponDef &w) { return w.InitialSpeed; }, 1000},
      {"SpeedVariation", [](const WeaponDef &w) { return w.SpeedVariation; }, 0},
      {"Spread", [](const WeaponDef &w) { return w.Spread; }, 0},
      {"BounceFactor", [](const WeaponDef &w) { return w.BounceFactor; }, 1000},
      {"FireDelay", [](const WeaponDef &w) { return w.FireDelay; }, 1},
      {"FirstFrame", [](const WeaponDef &w) { return w.FirstFrame; }, 0},
      {"NumFrames", [](const WeaponDef &w) { return w.NumFrames; }, 1},
      {"FrameDelay", [](const WeaponDef &w) { return w.FrameDelay; }, 1},
      {"Gravity", [](const WeaponDef &w) { return w.Gravity; }, 0},
      {"TimeToExplode", [](const WeaponDef &w) { return w.TimeToExplode; }, 0},
      {"Explosion", [](const WeaponDef &w) { return w.Explosion; }, -1},
      {"Shrapnel", [](const WeaponDef &w) { return w.Shrapnel; }, 0},
      {"ShrapnelCount", [](const WeaponDef &w) { return w.ShrapnelCount; }, -1},
      {"AffectShrapnelSpeed", [](const WeaponDef &w) { return w.AffectShrapnelSpeed; }, 0},
      {"ExplodeOnGround", [](const WeaponDef &w) { return w.ExplodeOnGround; }, 0},
      {"ExplodeOnWorm", [](const WeaponDef &w) { return w.ExplodeOnWorm; }, 0},
      {"RemoveOnWorm", [](const WeaponDef &w) { return w.RemoveOnWorm; }, 0},
      {"SpecialTrail", [](const WeaponDef &w) { return w.SpecialTrail; }, -1},
      {"SpecialTrailDelay", [](const WeaponDef &w) { return w.SpecialTrailDelay; }, 1},
      {"ObjectTrail", [](const WeaponDef &w) { return w.ObjectTrail; }, -1},
      {"ObjectTrailDelay", [](const WeaponDef &w) { return w.ObjectTrailDelay; }, 1},
      {"AffectObjectSpeed", [](const WeaponDef &w) { return w.AffectObjectSpeed; }, 0},
      {"BulletColor", [](const WeaponDef &w) { return w.BulletColor; }, 0},
      {"ExpTimeVariation", [](const WeaponDef &w) { return w.ExpTimeVariation; }, 0},
      {"WeaponType", [](const WeaponDef &w) { return w.WeaponType; }, 0},
      {"DetectDist", [](const WeaponDef &w) { return w.DetectDist; }, 0},
      {"PhysicsLoop", [](const WeaponDef &w) { return w.PhysicsLoop; }, 1},
      {"Damage", [](const WeaponDef &w) { return w.Damage; }, 0},
      {"AnimOnGround", [](const WeaponDef &w) { return w.AnimOnGround; }, 0},
      {"Sound", [](const WeaponDef &w) { return w.Sound; }, -1},
      {"ReloadSound", [](const WeaponDef &w) { return w.ReloadSound; }, rules.DefaultReloadSound},
  };
  for (const Field &f : fields) {
    bool used = false;
    for (int i = 0; i < weapon_count; i++)
      used |= f.get(weapon_defs[i]) != f.unset;
    EXPECT_TRUE(used) << f.name << " keeps its default in every weapon";
  }
}

// Collects each number that weapons, objects, specials and rules refer to, then asks for every
// index from 0 up to the count. An entry that nothing refers to fails under its own number. It is
// enough that some definition names it; the test does not follow chains from a weapon.
TEST_F(Shipped, EveryObjectSpecialAndSoundIsUsed) {
  std::set<int> objects, specials, sound_numbers;
  // Adds the n consecutive numbers from first on: first 4 and n 3 give 4, 5 and 6. A negative
  // first or an n of 0 adds nothing.
  auto sounds_from = [&](int first, int n) {
    for (int i = 0; i < n && first >= 0; i++)
      sound_numbers.insert(first + i);
  };
  for (int i = 0; i < weapon_count; i++) {
    const WeaponDef &w = weapon_defs[i];
    // Shrapnel is 0 when unset, which is also the number of a real object. Without the check on
    // the count, weapons with no shrapnel would make object 0 look used.
    if (w.ShrapnelCount > 0)
      objects.insert(w.Shrapnel);
    // An unset trail puts -1 into the set. That does no harm, because the checks below only ask
    // for numbers from 0 up.
    objects.insert(w.ObjectTrail);
    specials.insert(w.Explosion);
    specials.insert(w.SpecialTrail);
    sound_numbers.insert(w.Sound);
    sound_numbers.insert(w.ReloadSound);
  }
  for (int i = 0; i < object_count; i++) {
    const ObjectDef &o = object_defs[i];
    if (o.ShrapnelCount > 0)
      objects.insert(o.Shrapnel);
    objects.insert(o.ObjectTrail);
    specials.insert(o.Explosion);
    specials.insert(o.SpecialTrail);
  }
  for (int i = 0; i < special_count; i++)
    sounds_from(special_defs[i].FirstSound, special_defs[i].NumSounds);
  // These are named by the rules and not by a weapon or object, so they would be reported as
  // unused without these lines.
  objects.insert({rules.BloodObject, rules.FleshObject, rules.DirtObject});
  specials.insert(rules.RespawnObject);
  sounds_from(rules.HurtFirstSound, rules.HurtNumSounds);
  sounds_from(rules.DeathFirstSound, rules.DeathNumSounds);
  sound_numbers.insert({rules.DefaultReloadSound, rules.RopeSound, rules.TalkSound});
  for (int i = 0; i < object_count; i++)
    EXPECT_TRUE(objects.count(i)) << "object " << i << " is never used";
  for (int i = 0; i < special_count; i++)
    EXPECT_TRUE(specials.count(i)) << "special " << i << " is never used";
  // The default 0 makes a missing count fail the lower bound; otherwise the loop below would run
  // zero times and pass.
  int sound_count = config_int("Weapons", "SoundCount", 0);
  EXPECT_GE(sound_count, 25);
  for (int i = 0; i < sound_count; i++)
    EXPECT_TRUE(sound_numbers.count(i)) << "sound " << i << " is never played";
}

// Checks fixed offsets in the first 44 bytes, which fits files whose format chunk directly follows
// the RIFF header. The two-byte fields are little-endian: bytes 16 and 0 at offsets 34 and 35 give
// 16.
TEST_F(Shipped, SoundsAreSixteenBitMonoPcm) {
  int files = 0;
  for (const auto &e : fs::directory_iterator("sound")) {
    std::ifstream in(e.path(), std::ios::binary);
    // Zeroed so that a file shorter than the header fails the comparisons instead of leaving bytes
    // unset.
    unsigned char h[44] = {};
    in.read(reinterpret_cast<char *>(h), sizeof h);
    SCOPED_TRACE(e.path().string());
    EXPECT_EQ(std::string(reinterpret_cast<char *>(h), 4), "RIFF");
    EXPECT_EQ(h[20] | (h[21] << 8), 1);  // PCM
    EXPECT_EQ(h[22] | (h[23] << 8), 1);  // mono
    EXPECT_EQ(h[34] | (h[35] << 8), 16); // bits
    files++;
  }
  // An empty folder would skip every check above, so the number of files is tested as well.
  EXPECT_GE(files, 25);
}

TEST_F(Shipped, PlayerStartsWithFiveDifferentWeapons) {
  // The set drops repeats: slots holding 3, 3, 5, 7 and 9 leave four entries and fail.
  std::set<int> chosen(profile.Weapons, profile.Weapons + WEAPON_SLOTS);
  EXPECT_EQ(chosen.size(), 5u);
}

TEST_F(Shipped, LevelsRangeInSizeAndUseTheMaterials) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator("lev"))
    if (e.is_directory())
      names.push_back(e.path().filename().string());
  EXPECT_GE(names.size(), 5u);
  EXPECT_NE(std::find(names.begin(), names.end(), "Default"), names.end());
  // Larger than the area of any level expected here, so the first level always replaces it.
  int smallest = 1 << 30, largest_w = 0, largest_h = 0;
  // These two stay outside the loop because one level with such a pixel is enough, while dig and
  // rock below start again for each level and must be found in all of them.
  bool jumper = false, kicker = false;
  for (const std::string &name : names) {
    SCOPED_TRACE(name);
    // A failed load ends the test here, before the level's bitmaps are touched.
    ASSERT_EQ(load_level(name.c_str()), 0);
    int w = level.background->w, h = level.background->h;
    // Compares areas, whereas the largest width and height are tracked separately and may come
    // from two different levels.
    if (w * h < smallest)
      smallest = w * h;
    largest_w = std::max(largest_w, w);
    largest_h = std::max(largest_h, h);
    EXPECT_GE(level.start_point_count, 8);
    EXPECT_LE(level.start_point_count, 16);
    bool dig = false, rock = false, mismatch = false;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        int m = getpixel(level.material, x, y), c = getpixel(level.image, x, y) & 0xFFFFFF;
        // Needs the top bit of all three colour channels and also the next bit of red. White,
        // 0xFFFFFF, passes; plain grey 0x808080 lacks 0x400000 and does not.
        dig |= (m & 0x808080) == 0x808080 && (m & 0x400000);
        // Differs from the diggable test in the top green bit, which must be clear here, so no
        // pixel counts as both. For example 0xFF00FF is rock and 0xFFFFFF is diggable.
        rock |= (m & 0x800080) == 0x800080 && !(m & 0x8000) && (m & 0x400000);
        jumper |= (m & 0x40) != 0;
        kicker |= (m & 0x20) != 0;
        // The level image is see-through exactly where there is no material.
        mismatch |= (m == 0) != (c == 0xFF00FF);
      }
    EXPECT_TRUE(dig) << "no diggable, gripping ground";
    EXPECT_TRUE(rock) << "no undiggable, gripping rock";
    EXPECT_FALSE(mismatch) << "the level image and the material disagree about where the ground is";
    // Each level is released before the next one is loaded. Width and height were copied earlier,
    // so nothing below needs the bitmaps.
    free_level();
  }
  EXPECT_EQ(smallest, 320 * 200);
  EXPECT_GE(largest_w, 1200);
  EXPECT_GE(largest_h, 800);
  EXPECT_TRUE(jumper);
  EXPECT_TRUE(kicker);
}

// The sheet holds 20 looks, each a strip 16 pixels high. One frame of each, x 208 to 223, is
// averaged without its see-through pixels, and each pair of averages is compared.
TEST_F(Shipped, WormRowsShowAHeadAndDifferentColours) {
  BITMAP *worms = image("data/worm.bmp");
  ASSERT_NE(worms, nullptr);
  ASSERT_EQ(worms->h, 20 * 16);
  std::vector<std::array<int, 3>> averages;
  for (int row = 0; row < 20; row++) {
    int shown = 0, r = 0, g = 0, b = 0, n = 0;
    // The preview window is 10 by 10 pixels inside that frame, so 25 means a quarter of it must
    // show something other than the see-through colour.
    for (int y = 0; y < 10; y++)
      for (int x = 211; x < 221; x++)
        shown += (getpixel(worms, x, row * 16 + y) & 0xFFFFFF) != 0xFF00FF;
    EXPECT_GE(shown, 25) << "the launcher's preview of row " << row << " shows little of the worm";
    for (int y = 0; y < 16; y++)
      for (int x = 208; x < 224; x++) {
        int c = getpixel(worms, x, row * 16 + y) & 0xFFFFFF;
        if (c == 0xFF00FF)
          continue;
        r += c >> 16;
        g += (c >> 8) & 0xFF;
        b += c & 0xFF;
        n++;
      }
    // Guards the divisions below: a frame with only see-through pixels would leave n at 0.
    ASSERT_GT(n, 0);
    averages.push_back({r / n, g / n, b / n});
  }
  for (int i = 0; i < 20; i++)
    for (int j = i + 1; j < 20; j++) {
      // Sum of the channel differences. Averages of 120, 80, 60 and 110, 90, 64 give 10 + 10 + 4 =
      // 24, which is still too close, as the sum must exceed 24.
      int d = std::abs(averages[i][0] - averages[j][0]) + std::abs(averages[i][1] - averages[j][1]) +
              std::abs(averages[i][2] - averages[j][2]);
      EXPECT_GT(d, 24) << "rows " << i << " and " << j << " look alike";
    }
  destroy_bitmap(worms);
}

// The closest two looks must stand further apart than 25 Delta E: about ten times the smallest
// difference anyone notices, because a worm is 16 pixels seen for a moment, not two swatches side
// by side. The closest looks of the earlier sheet (a pink worm and a white one with red bands)
// measured 15.
TEST_F(Shipped, WormLooksAreFarApartInMainColour) {
  BITMAP *worms = image("data/worm.bmp");
  ASSERT_NE(worms, nullptr);
  std::vector<uint32_t> colours = worm_looks::main_colours(
      [&](int x, int y) { return static_cast<uint32_t>(getpixel(worms, x, y)); }, worm_looks::ROWS);
  // The colours are now held by value in the vector, so the bitmap that the lambda read from can
  // go.
  destroy_bitmap(worms);
  std::vector<worm_looks::Pair> pairs = worm_looks::pairs_by_distance(colours);
  // Must stop the test, since front() on an empty vector is undefined. The first pair is taken as
  // the closest, so this relies on the list being sorted by rising distance.
  ASSERT_FALSE(pairs.empty());
  const worm_looks::Pair &closest = pairs.front();
  EXPECT_GT(closest.distance, 25.0) << "looks " << closest.first << " and " << closest.second << " are alike";
  // Puts the pair into the test report even when the test passes, in the form "3,7".
  RecordProperty("closest_looks", std::to_string(closest.first) + "," + std::to_string(closest.second));
}

// Glyphs are 4 by 6 pixels and sit side by side by character code, so 'A', code 65, starts at x
// 260. All 24 pixels are compared for distinctness, not just the light ones.
TEST_F(Shipped, FontHasADistinctLightGlyphForEveryPrintableCharacter) {
  BITMAP *glyphs = image("data/font.bmp");
  ASSERT_NE(glyphs, nullptr);
  std::set<std::vector<int>> seen;
  for (int c = 32; c < 127; c++) {
    std::vector<int> cells;
    int face = 0;
    for (int y = 0; y < 6; y++)
      for (int x = 0; x < 4; x++) {
        int p = getpixel(glyphs, c * 4 + x, y) & 0xFFFFFF;
        cells.push_back(p);
        // Weighted brightness from 0 to 255, with red, green and blue counted 3, 6 and 1 in ten.
        // Yellow gives 229 and is light; pure green gives 153 and is not.
        int luma = ((p >> 16) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
        face += p != 0xFF00FF && luma > 180;
      }
    // A space must draw no light pixel, yet it still goes into the set below, so no other glyph
    // may match its cells.
    if (c == ' ')
      EXPECT_EQ(face, 0);
    else
      EXPECT_GT(face, 0) << "character " << static_cast<char>(c) << " has no light pixel";
    EXPECT_TRUE(seen.insert(cells).second) << "character " << static_cast<char>(c) << " looks like another";
  }
  destroy_bitmap(glyphs);
}

TEST_F(Shipped, DigHoleOpensAPassageForAWorm) {
  BITMAP *holes = image("data/holes.bmp");
  ASSERT_NE(holes, nullptr);
  // Hole shapes are 16 pixels wide and lie in one row, so a DigHole of 2 would start at x 32.
  int x0 = rules.DigHole * 16, rows = 0, widest = 0;
  for (int y = 0; y < 16; y++) {
    int row = 0;
    for (int x = 0; x < 16; x++) {
      int p = getpixel(holes, x0 + x, y) & 0xFFFFFF;
      EXPECT_TRUE(p == 0xFFFFFF || p == 0xFF00FF) << "digging should not scorch the tunnel walls";
      row += p == 0xFFFFFF;
    }
    // Counts the rows with at least one white pixel, while widest keeps the highest number of
    // white pixels found in a single row.
    rows += row > 0;
    widest = std::max(widest, row);
  }
  EXPECT_GE(rows, 10); // a worm is 9 pixels from head to feet
  EXPECT_GE(widest, 10);
  destroy_bitmap(holes);
}

} // namespace
