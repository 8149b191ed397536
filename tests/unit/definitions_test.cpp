// Weapon, object and special definitions: keys, defaults, overrides, counts and 8-bit fields.
#include "content/game_rules.h"
#include "content/object_defs.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"

#include "fixtures.h"

#include <string>
#include <vector>

namespace {

// Describes the numeric keys of weapons, objects and specials as table rows, each with a name, a
// width, a default and a getter, so that shared templates can write and check all three kinds.
// key_lines turns a table into configuration text, and expect_keys recomputes the same numbers
// after a load. expect_defaults and expect_all_zero tell a loaded entry without keys from one that
// was never filled. The tests write files, run the start-up loads and then inspect the global
// tables, counts and log, so each load must come before its checks.
template <typename Def> struct DefRow {
  const char *key;
  bool eight_bit;
  int default_value;
  int (*get)(const Def &);
};

// #key turns the field's name into the key's text, so this works only where the two are spelled
// alike. The braces in int{d.key} make the compiler reject a field that could lose value on the
// way to int. The lambda captures nothing, which is what lets it become the row's plain function
// pointer.
#define W(key, bits8, def)                                                                                             \
  {                                                                                                                    \
#key, bits8, def, [](const WeaponDef &d) { return int{d.key}; }                                                    \
  }
// ReloadSound's default is the rules' ReloadSound; the rows below hold the other defaults.
const DefRow<WeaponDef> weapon_rows[] = {
    W(AffectedByWorm, true, 0),      W(LaserSight, false, -1),      W(BlowAway, false, 0),
    W(BlowOnHit, false, 0),          W(ShowFireCone, false, 0),     W(Ammo, false, 1),
    W(LoadTime, false, 0),           W(NumBullets, false, 1),       W(InitialSpeed, false, 1000),
    W(SpeedVariation, false, 0),     W(Spread, false, 0),           W(BounceFactor, false, 1000),
    W(FireDelay, false, 1),          W(FirstFrame, false, 0),       W(NumFrames, false, 1),
    W(FrameDelay, false, 1),         W(Gravity, false, 0),          W(TimeToExplode, false, 0),
    W(Explosion, false, -1),         W(Shrapnel, true, 0),          W(ShrapnelCount, false, -1),
    W(AffectShrapnelSpeed, true, 0), W(ExplodeOnGround, true, 0),   W(ExplodeOnWorm, true, 0),
    W(RemoveOnWorm, true, 0),        W(SpecialTrail, false, -1),    W(SpecialTrailDelay, true, 1),
    W(ObjectTrail, false, -1),       W(ObjectTrailDelay, true, 1),  W(AffectObjectSpeed, false, 0),
    W(BulletColor, false, 0),        W(ExpTimeVariation, false, 0), W(WeaponType, true, 0),
    W(DetectDist, false, 0),         W(PhysicsLoop, false, 1),      W(Damage, false, 0),
    W(AnimOnGround, true, 0),        W(Sound, false, -1),
};
#undef W

// Same shape as W, but the getter takes an ObjectDef. A key shared with weapons still needs its
// own row here, since it is another field of another type.
#define O(key, bits8, def)                                                                                             \
  {                                                                                                                    \
#key, bits8, def, [](const ObjectDef &d) { return int{d.key}; }                                                    \
  }
const DefRow<ObjectDef> object_rows[] = {
    O(BlowOnHit, false, 0),          O(InitialSpeed, false, 1000),  O(SpeedVariation, false, 0),
    O(BounceFactor, false, 1000),    O(FirstFrame, false, 0),       O(NumFrames, false, 1),
    O(FrameDelay, false, 1),         O(Gravity, false, 0),          O(TimeToExplode, false, 0),
    O(Explosion, false, -1),         O(Shrapnel, true, 0),          O(ShrapnelCount, false, -1),
    O(AffectShrapnelSpeed, true, 0), O(ExplodeOnGround, true, 0),   O(ExplodeOnWorm, true, 0),
    O(RemoveOnWorm, true, 0),        O(SpecialTrail, false, -1),    O(SpecialTrailDelay, true, 1),
    O(ObjectTrail, false, -1),       O(ObjectTrailDelay, true, 1),  O(AffectObjectSpeed, false, 0),
    O(BulletColor, false, 0),        O(ExpTimeVariation, false, 0), O(DetectDist, false, 0),
    O(PhysicsLoop, false, 1),        O(Damage, false, 0),           O(DrawOnGround, true, 0),
    O(AnimOnGround, true, 0),
};
#undef O

#define S(key, bits8, def)                                                                                             \
  {                                                                                                                    \
#key, bits8, def, [](const SpecialDef &d) { return int{d.key}; }                                                   \
  }
// Widths belong to the kind of definition and not to the key: FirstFrame and NumFrames are 8-bit
// here but full integers for weapons and objects. Copying a row from another table without
// checking bits8 would make expect_keys compare with the wrong number.
const DefRow<SpecialDef> special_rows[] = {
    S(Damage, false, 0),    S(FirstFrame, true, 0),   S(NumFrames, true, 1),   S(FrameDelay, false, 1),
    S(Hole, false, -1),     S(BlowOnHit, false, 0),   S(DetectDist, false, 0), S(FlashTime, false, 0),
    S(ShakeTime, false, 0), S(FirstSound, false, -1), S(NumSounds, false, 1),
};
#undef S

// Each key of a section with its own value from `base` on (above 255, so 8-bit fields truncate).
template <typename Def, int N> std::string key_lines(const DefRow<Def> (&rows)[N], int base) {
  // N is deduced from the array, so a new row is written and checked without further changes. With
  // base 300 the first weapon keys get 300, 303 and 306. The tables are short enough that these
  // steps of 3 never run through a full 256, so two 8-bit keys of one section cannot share a
  // stored value and a swapped pair would show.
  std::string text;
  for (int i = 0; i < N; i++)
    text += std::string(rows[i].key) + "=" + std::to_string(base + 3 * i) + "\n";
  return text;
}

// Has to use the same formula and row order as key_lines. For weapons at base 300, Shrapnel is row
// 19 and is written as 357; being 8-bit, it must read back as 357 - 256 = 101.
template <typename Def, int N> void expect_keys(const DefRow<Def> (&rows)[N], const Def &d, int base) {
  for (int i = 0; i < N; i++) {
    int v = base + 3 * i;
    EXPECT_EQ(rows[i].get(d), rows[i].eight_bit ? signed_low_byte(v) : v) << rows[i].key;
  }
}

// Covers only the fields in the table. Index, Name and a weapon's ReloadSound have no row, so
// callers check them separately.
template <typename Def, int N> void expect_defaults(const DefRow<Def> (&rows)[N], const Def &d) {
  for (const DefRow<Def> &r : rows)
    EXPECT_EQ(r.get(d), r.default_value) << r.key;
}

// Describes an entry that no load has filled, which is not the same as one made of defaults: an
// unfilled weapon has Ammo 0, a default one has Ammo 1.
template <typename Def, int N> void expect_all_zero(const DefRow<Def> (&rows)[N], const Def &d) {
  EXPECT_EQ(d.Index, 0);
  for (const DefRow<Def> &r : rows)
    EXPECT_EQ(r.get(d), 0) << r.key;
}

using Definitions = ScratchDir;

TEST_F(Definitions, NoFilesGiveEmptyTablesAndLogZeroCounts) {
  run_startup_loads(false);
  EXPECT_EQ(weapon_count, 0);
  EXPECT_EQ(object_count, 0);
  EXPECT_EQ(special_count, 0);
  // Walks the whole table, since a count of 0 alone would not show that the entries behind it are
  // empty.
  for (int n = 0; n < MAX_DEFINITIONS; n++) {
    SCOPED_TRACE(n);
    expect_all_zero(weapon_rows, weapon_defs[n]);
    EXPECT_STREQ(weapon_defs[n].Name, "");
    EXPECT_EQ(weapon_defs[n].ReloadSound, 0);
    expect_all_zero(object_rows, object_defs[n]);
    expect_all_zero(special_rows, special_defs[n]);
  }
  EXPECT_EQ(log_text(), "Loaded 0 weapons...\nLoaded 0 objects...\nLoaded 0 special objects...\n");
  // Entry 0 exists in the array, but the lookups go by the count, so with nothing loaded even
  // number 0 gives null.
  EXPECT_EQ(weapon_def(0), nullptr);
  EXPECT_EQ(object_def(0), nullptr);
  EXPECT_EQ(special_def(0), nullptr);
}

// The two files work together here: the weapon section names no ReloadSound, so the weapon takes
// the 7 from the rules file. That rule must therefore be known by the time the weapons are filled.
TEST_F(Definitions, ASectionWithOnlyANameHasEveryDefault) {
  write_file("data/grubo!.cfg", "[grubo!]\nReloadSound = 7\n");
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount = 4\n[Weapon.3]\nName=Blaster\n");
  run_startup_loads(false);
  ASSERT_EQ(weapon_count, 4);
  const WeaponDef &d = weapon_defs[3];
  EXPECT_EQ(d.Index, 3);
  EXPECT_STREQ(d.Name, "Blaster");
  expect_defaults(weapon_rows, d);
  EXPECT_EQ(d.ReloadSound, 7);
  // Numbers below the count without a section are made of defaults too.
  EXPECT_EQ(weapon_defs[1].Index, 1);
  EXPECT_STREQ(weapon_defs[1].Name, "Unknown");
  expect_defaults(weapon_rows, weapon_defs[1]);
  EXPECT_EQ(weapon_defs[1].ReloadSound, 7);
  // And above the count everything stays zero.
  expect_all_zero(weapon_rows, weapon_defs[4]);
  // The lookup accepts 0 to count - 1. With a count of 4, number 3 gives the table's own entry,
  // while 4 and -1 give null.
  EXPECT_EQ(weapon_def(3), &weapon_defs[3]);
  EXPECT_EQ(weapon_def(4), nullptr);
  EXPECT_EQ(weapon_def(-1), nullptr);
}

TEST_F(Definitions, ObjectAndSpecialSectionsWithOneKeyHaveEveryOtherDefault) {
  write_file("Grubo!.cfg", "[Weapons]\nWeapObjCount = 1\nSpecialObjCount = 1\n"
                           "[Object.0]\nGravity = 5\n[Special.0]\nHole = 2\n");
  run_startup_loads(false);
  ASSERT_EQ(object_count, 1);
  ASSERT_EQ(special_count, 1);
  EXPECT_EQ(object_defs[0].Gravity, 5);
  // Puts the one configured field back to its default after it has been checked, so that
  // expect_defaults can run over the whole table without an exception for it.
  object_defs[0].Gravity = 0;
  expect_defaults(object_rows, object_defs[0]);
  EXPECT_EQ(special_defs[0].Hole, 2);
  // The default of Hole is -1, not 0, so the reset has to use that value.
  special_defs[0].Hole = -1;
  expect_defaults(special_rows, special_defs[0]);
}

// Each kind gets its own base, 300, 400 or 500, so a key shared by several kinds has a different
// number in each section. DetectDist read from the wrong section would fail the comparison.
TEST_F(Definitions, EveryKeyIsReadIntoItsField) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=2\nWeapObjCount=2\nSpecialObjCount=2\n[Weapon.1]\nName=Full\n" +
                               key_lines(weapon_rows, 300) + "ReloadSound=9\n[Object.1]\n" +
                               key_lines(object_rows, 400) + "[Special.1]\n" + key_lines(special_rows, 500));
  run_startup_loads(false);
  EXPECT_STREQ(weapon_defs[1].Name, "Full");
  EXPECT_EQ(weapon_defs[1].Index, 1);
  expect_keys(weapon_rows, weapon_defs[1], 300);
  // Not part of weapon_rows, because its default depends on the rules; the key is therefore
  // written and checked by hand.
  EXPECT_EQ(weapon_defs[1].ReloadSound, 9);
  EXPECT_EQ(object_defs[1].Index, 1);
  expect_keys(object_rows, object_defs[1], 400);
  EXPECT_EQ(special_defs[1].Index, 1);
  expect_keys(special_rows, special_defs[1], 500);
  // Section 0 is untouched by section 1's keys.
  expect_defaults(weapon_rows, weapon_defs[0]);
  expect_defaults(object_rows, object_defs[0]);
  expect_defaults(special_rows, special_defs[0]);
}

// Spells the truncation out in plain numbers, without signed_low_byte: 200 - 256 = -56 and 300 -
// 256 = 44.
TEST_F(Definitions, EightBitFieldsKeepTheirLowByte) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\nWeapObjCount=1\nSpecialObjCount=1\n"
                           "[Weapon.0]\nShrapnel=200\n[Object.0]\nShrapnel=300\n"
                           "[Special.0]\nNumFrames=300\nFirstFrame=200\n");
  run_startup_loads(false);
  EXPECT_EQ(weapon_defs[0].Shrapnel, -56);
  EXPECT_EQ(object_defs[0].Shrapnel, 44);
  EXPECT_EQ(special_defs[0].NumFrames, 44);
  EXPECT_EQ(special_defs[0].FirstFrame, -56);
}

// The bases 300 and 600 also differ in their low bytes, so 8-bit fields show which file won as
// clearly as full ones: the first weapon key would be 44 from one file and 88 from the other. The
// odd capitals in the file, section and key names must not stop a match.
TEST_F(Definitions, PlayerFileKeysWinOverTheSettingsFile) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\nWeapObjCount=1\nSpecialObjCount=1\n[Weapon.0]\nName=Main\n" +
                               key_lines(weapon_rows, 300) + "[Object.0]\n" + key_lines(object_rows, 300) +
                               "[Special.0]\n" + key_lines(special_rows, 300));
  write_file("player.cfg", "[weapon.0]\nname=Mine\n" + key_lines(weapon_rows, 600) + "[OBJECT.0]\n" +
                               key_lines(object_rows, 600) + "[Special.0]\n" + key_lines(special_rows, 600));
  run_startup_loads(false);
  EXPECT_STREQ(weapon_defs[0].Name, "Mine");
  expect_keys(weapon_rows, weapon_defs[0], 600);
  expect_keys(object_rows, object_defs[0], 600);
  expect_keys(special_rows, special_defs[0], 600);
}

// Each count is settled on its own. The player file leaves out WeapObjCount, so that one stays at
// the settings file's 1 while the other two are replaced.
TEST_F(Definitions, CountsComeFromEitherFileToo) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\nWeapObjCount=1\nSpecialObjCount=1\n");
  write_file("Player.cfg", "[Weapons]\nWeaponCount=3\nSpecialObjCount=2\n");
  run_startup_loads(false);
  EXPECT_EQ(weapon_count, 3);
  EXPECT_EQ(object_count, 1);
  EXPECT_EQ(special_count, 2);
  EXPECT_EQ(log_text(), "Loaded 3 weapons...\nLoaded 1 objects...\nLoaded 2 special objects...\n");
}

// The rows cover a count past the table, one that fills it exactly and a negative one. Loading
// stops at the table's size or at 0, but the log repeats the configured number, so 300 is logged
// although 256 entries are filled.
TEST_F(Definitions, CountsBeyondTheTableFillItAndTheLogShowsTheConfiguredCount) {
  struct Row {
    int configured, loaded;
  } rows[] = {{300, MAX_DEFINITIONS}, {256, MAX_DEFINITIONS}, {-3, 0}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.configured);
    TearDown();
    SetUp();
    std::string n = std::to_string(r.configured);
    write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=" + n + "\nWeapObjCount=" + n + "\nSpecialObjCount=" + n +
                                 "\n[Weapon.255]\nName=Last\nAmmo=4\n[Weapon.256]\nName=Beyond\n");
    run_startup_loads(false);
    EXPECT_EQ(weapon_count, r.loaded);
    EXPECT_EQ(object_count, r.loaded);
    EXPECT_EQ(special_count, r.loaded);
    EXPECT_EQ(log_text(),
              "Loaded " + n + " weapons...\nLoaded " + n + " objects...\nLoaded " + n + " special objects...\n");
    // The negative row loads nothing, so its last entry has no name or index to check.
    if (r.loaded == MAX_DEFINITIONS) {
      EXPECT_STREQ(weapon_defs[255].Name, "Last");
      EXPECT_EQ(weapon_defs[255].Ammo, 4);
      EXPECT_EQ(weapon_defs[255].Index, 255);
      EXPECT_EQ(object_defs[255].Index, 255);
      EXPECT_EQ(special_defs[255].NumSounds, 1);
    }
    // One past the last possible number must give null for each row, even when the table is full
    // and the count equals its size.
    EXPECT_EQ(weapon_def(MAX_DEFINITIONS), nullptr);
    EXPECT_EQ(object_def(MAX_DEFINITIONS), nullptr);
    EXPECT_EQ(special_def(MAX_DEFINITIONS), nullptr);
  }
}

TEST_F(Definitions, ALongNameIsCutToNineteenCharacters) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\n[Weapon.0]\nName=Very Long Weapon Name Indeed\n");
  run_startup_loads(false);
  EXPECT_STREQ(weapon_defs[0].Name, "Very Long Weapon Na");
}

// The second load runs without rebuilding the fixture, so the entries of the first are still in
// memory. Number 2 was filled before and now lies past the count of 1. It must be back to zero,
// not just hidden by the smaller count.
TEST_F(Definitions, ReloadingReplacesTheWholeTable) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=3\nWeapObjCount=3\nSpecialObjCount=3\n");
  run_startup_loads(false);
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\nWeapObjCount=1\nSpecialObjCount=1\n");
  run_startup_loads(false);
  EXPECT_EQ(weapon_count, 1);
  expect_all_zero(weapon_rows, weapon_defs[2]);
  expect_all_zero(object_rows, object_defs[2]);
  expect_all_zero(special_rows, special_defs[2]);
}

} // namespace
