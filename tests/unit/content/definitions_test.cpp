// Weapon, object and special definitions: keys, defaults, overrides, counts and 8-bit fields.
#include "content/game_rules.h"
#include "content/object_defs.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"

#include <cstddef>
#include <utility>

#include "fixtures.h"

#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// A definition's keys as the loader reads them: its own table, and for weapons and objects the
// shared flight keys too. The tests iterate the loader's tables, so a key added there is covered.
template <typename Def> struct Rows {
  // Both spans only view the loader's tables, so the tables must live as long as these rows do.
  std::span<const ConfigKey<Def>> own;
  std::span<const ConfigKey<FlightKeys>> flight;
};

const Rows<WeaponDef> weapon_rows{weapon_keys(), flight_keys()};
const Rows<ObjectDef> object_rows{object_keys(), flight_keys()};
// A special has no flight keys, so the second span is empty and each_key never looks at it.
const Rows<SpecialDef> special_rows{special_keys(), {}};

// Calls `f(key, value in d, is 8-bit, default)` for every key of the definition.
template <typename Def, typename F> void each_key(const Rows<Def> &rows, const Def &d, F f) {
  // For a record without the FlightKeys base this loop is dropped at compile time, because `d`
  // could not be passed as a FlightKeys there.
  if constexpr (std::is_base_of_v<FlightKeys, Def>)
    for (const ConfigKey<FlightKeys> &k : rows.flight)
      f(k.name, config_key_value<FlightKeys>(d, k), k.field8 != nullptr, k.def);
  // Own keys always follow the flight keys. key_lines and expect_keys number the keys by their
  // place in this walk, so both depend on the order being the same each time.
  for (const ConfigKey<Def> &k : rows.own)
    f(k.name, config_key_value<Def>(d, k), k.field8 != nullptr, k.def);
}

// Each key of a section with its own value from `base` on (above 255, so 8-bit fields truncate).
template <typename Def> std::string key_lines(const Rows<Def> &rows, int base) {
  std::string text;
  int i = 0;
  // The empty record only gives each_key something to walk; its values are ignored. With base 300
  // the first keys get 300, 303 and 306, so neighbouring keys swapped by a loader would show.
  each_key(rows, Def{}, [&](const char *key, int, bool, int) {
    text += std::string(key) + "=" + std::to_string(base + 3 * i++) + "\n";
  });
  return text;
}

// Counterpart of key_lines: it works out each value again from the key's place in the walk, so
// `base` must be the one the file was written with. An 8-bit field that was given 300 must hold
// 300 - 256 = 44.
template <typename Def> void expect_keys(const Rows<Def> &rows, const Def &d, int base) {
  int i = 0;
  each_key(rows, d, [&](const char *key, int value, bool eight_bit, int) {
    int v = base + 3 * i++;
    EXPECT_EQ(value, eight_bit ? signed_low_byte(v) : v) << key;
  });
}

// Compares with the default in the loader's own table, so this proves that the default was
// applied, not that its number is a sensible one. DefaultsThatMeanNoneOrOnce states some of the
// numbers separately.
template <typename Def> void expect_defaults(const Rows<Def> &rows, const Def &d) {
  each_key(rows, d, [&](const char *key, int value, bool, int def) { EXPECT_EQ(value, def) << key; });
}

// An all-zero record differs from one made of defaults: a default weapon has Ammo 1 and Explosion
// -1. Zero everywhere therefore means that the slot was never filled.
template <typename Def> void expect_all_zero(const Rows<Def> &rows, const Def &d) {
  EXPECT_EQ(d.Index, 0);
  each_key(rows, d, [&](const char *key, int value, bool, int) { EXPECT_EQ(value, 0) << key; });
}

using Definitions = ScratchDir;

// With a count of 0 the whole table must be zero, not just its first entry, and a lookup of number
// 0 gives null although the slot itself exists.
TEST_F(Definitions, NoFilesGiveEmptyTablesAndLogZeroCounts) {
  run_startup_loads(false);
  EXPECT_EQ(weapon_count, 0);
  EXPECT_EQ(object_count, 0);
  EXPECT_EQ(special_count, 0);
  for (int n = 0; n < MAX_DEFINITIONS; n++) {
    SCOPED_TRACE(n);
    expect_all_zero(weapon_rows, weapon_defs[n]);
    EXPECT_STREQ(weapon_defs[n].Name, "");
    EXPECT_EQ(weapon_defs[n].ReloadSound, 0);
    expect_all_zero(object_rows, object_defs[n]);
    expect_all_zero(special_rows, special_defs[n]);
  }
  // The whole log is compared, so the order of the three lines matters and one more logged line
  // would fail the test.
  EXPECT_EQ(log_text(), "Loaded 0 weapons...\nLoaded 0 objects...\nLoaded 0 special objects...\n");
  EXPECT_EQ(weapon_def(0), nullptr);
  EXPECT_EQ(object_def(0), nullptr);
  EXPECT_EQ(special_def(0), nullptr);
}

// ReloadSound is not in the weapon key table, hence the separate checks. No weapon here sets it,
// so the 7 from the rules file must turn up in each weapon below the count.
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
  // The name tells the two kinds of slot apart: below the count a missing name becomes "Unknown",
  // above it the name stays empty.
  EXPECT_STREQ(weapon_defs[1].Name, "Unknown");
  expect_defaults(weapon_rows, weapon_defs[1]);
  EXPECT_EQ(weapon_defs[1].ReloadSound, 7);
  // And above the count everything stays zero.
  expect_all_zero(weapon_rows, weapon_defs[4]);
  // A lookup returns the table entry itself, not a copy, and accepts numbers from 0 to the count
  // minus 1. With a count of 4, number 3 is the last valid one.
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
  // The one key that was set is put back to its default, 0 here and -1 for Hole below, so that
  // expect_defaults can check the complete record.
  object_defs[0].Gravity = 0;
  expect_defaults(object_rows, object_defs[0]);
  EXPECT_EQ(special_defs[0].Hole, 2);
  special_defs[0].Hole = -1;
  expect_defaults(special_rows, special_defs[0]);
}

// The bases 300, 400 and 500 differ by amounts that are not multiples of 3, the step between keys,
// so no number is written into two sections. Section 1 is used instead of 0 so that a loader
// ignoring the section number would be noticed.
TEST_F(Definitions, EveryKeyIsReadIntoItsField) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=2\nWeapObjCount=2\nSpecialObjCount=2\n[Weapon.1]\nName=Full\n" +
                               key_lines(weapon_rows, 300) + "ReloadSound=9\n[Object.1]\n" +
                               key_lines(object_rows, 400) + "[Special.1]\n" + key_lines(special_rows, 500));
  run_startup_loads(false);
  EXPECT_STREQ(weapon_defs[1].Name, "Full");
  EXPECT_EQ(weapon_defs[1].Index, 1);
  expect_keys(weapon_rows, weapon_defs[1], 300);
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

// Values wrap instead of being limited to the range: 200 - 256 = -56 and 300 - 256 = 44.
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

// The two values of a key are 300 apart. That is not a multiple of 256, so even the 8-bit fields
// hold different numbers depending on the file that won.
TEST_F(Definitions, PlayerFileKeysWinOverTheSettingsFile) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\nWeapObjCount=1\nSpecialObjCount=1\n[Weapon.0]\nName=Main\n" +
                               key_lines(weapon_rows, 300) + "[Object.0]\n" + key_lines(object_rows, 300) +
                               "[Special.0]\n" + key_lines(special_rows, 300));
  // The mixed case of "[weapon.0]", "name" and "[OBJECT.0]" is deliberate: sections and keys must
  // match those of the settings file regardless of case.
  write_file("player.cfg", "[weapon.0]\nname=Mine\n" + key_lines(weapon_rows, 600) + "[OBJECT.0]\n" +
                               key_lines(object_rows, 600) + "[Special.0]\n" + key_lines(special_rows, 600));
  run_startup_loads(false);
  EXPECT_STREQ(weapon_defs[0].Name, "Mine");
  expect_keys(weapon_rows, weapon_defs[0], 600);
  expect_keys(object_rows, object_defs[0], 600);
  expect_keys(special_rows, special_defs[0], 600);
}

// The choice of file is made key by key. The player file leaves out WeapObjCount, so that count
// stays 1 while the other two are replaced.
TEST_F(Definitions, CountsComeFromEitherFileToo) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\nWeapObjCount=1\nSpecialObjCount=1\n");
  write_file("Player.cfg", "[Weapons]\nWeaponCount=3\nSpecialObjCount=2\n");
  run_startup_loads(false);
  EXPECT_EQ(weapon_count, 3);
  EXPECT_EQ(object_count, 1);
  EXPECT_EQ(special_count, 2);
  EXPECT_EQ(log_text(), "Loaded 3 weapons...\nLoaded 1 objects...\nLoaded 2 special objects...\n");
}

// Covers one count past the table, one that fills it exactly and one below zero.
TEST_F(Definitions, CountsBeyondTheTableFillItAndTheLogShowsTheConfiguredCount) {
  struct Row {
    int configured, loaded;
  } rows[] = {{300, MAX_DEFINITIONS}, {256, MAX_DEFINITIONS}, {-3, 0}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.configured);
    // Each row restarts the fixture by hand, so that nothing left by the row before can decide its
    // result.
    TearDown();
    SetUp();
    std::string n = std::to_string(r.configured);
    write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=" + n + "\nWeapObjCount=" + n + "\nSpecialObjCount=" + n +
                                 "\n[Weapon.255]\nName=Last\nAmmo=4\n[Weapon.256]\nName=Beyond\n");
    run_startup_loads(false);
    EXPECT_EQ(weapon_count, r.loaded);
    EXPECT_EQ(object_count, r.loaded);
    EXPECT_EQ(special_count, r.loaded);
    // The log keeps the number as configured: for -3 it reads "Loaded -3 weapons..." while the
    // count itself becomes 0.
    EXPECT_EQ(log_text(),
              "Loaded " + n + " weapons...\nLoaded " + n + " objects...\nLoaded " + n + " special objects...\n");
    // The last slot is filled only when the table is full; in the row for -3 it has nothing to
    // show.
    if (r.loaded == MAX_DEFINITIONS) {
      EXPECT_STREQ(weapon_defs[255].Name, "Last");
      EXPECT_EQ(weapon_defs[255].Ammo, 4);
      EXPECT_EQ(weapon_defs[255].Index, 255);
      EXPECT_EQ(object_defs[255].Index, 255);
      // NumSounds defaults to 1, so this value proves that the last special was filled and not
      // left at zero.
      EXPECT_EQ(special_defs[255].NumSounds, 1);
    }
    EXPECT_EQ(weapon_def(MAX_DEFINITIONS), nullptr);
    EXPECT_EQ(object_def(MAX_DEFINITIONS), nullptr);
    EXPECT_EQ(special_def(MAX_DEFINITIONS), nullptr);
  }
}

// The cut falls inside the last word but one: "Very Long Weapon " takes 17 characters, which
// leaves room for "Na".
TEST_F(Definitions, ALongNameIsCutToNineteenCharacters) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\n[Weapon.0]\nName=Very Long Weapon Name Indeed\n");
  run_startup_loads(false);
  EXPECT_STREQ(weapon_defs[0].Name, "Very Long Weapon Na");
}

// The first load fills slots 0 to 2 with defaults. After the second, slot 2 lies above the count
// and must be zero again, or old definitions would linger in the table.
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

namespace {

// Where a key's field lies in its record, in bytes.
template <typename R> std::pair<size_t, size_t> field_span(const ConfigKey<R> &k) {
  // The record is needed only for its addresses. The result is the offset of the field within R
  // and its size.
  static R r{};
  const char *base = reinterpret_cast<const char *>(&r);
  if (k.field)
    return {static_cast<size_t>(reinterpret_cast<const char *>(&(r.*k.field)) - base), sizeof(int)};
  // Reached when `field` is null, so each key must set one of the two member pointers.
  return {static_cast<size_t>(reinterpret_cast<const char *>(&(r.*k.field8)) - base), sizeof(int8_t)};
}

// Marks the bytes of every key's field; each byte may belong to one key only.
template <typename R> void mark(std::vector<int> &owner, std::span<const ConfigKey<R>> keys, size_t base) {
  // `owner` has one entry per byte of the record, and `base` is where R starts inside it.
  for (const ConfigKey<R> &k : keys) {
    auto [at, size] = field_span(k);
    for (size_t b = 0; b < size; b++) {
      EXPECT_EQ(owner[base + at + b], 0) << k.name << " shares its field";
      owner[base + at + b] = 1;
    }
  }
}

// Counts the places where a whole int would fit at its proper alignment but whose first byte has
// no owner. `aside` lists the offset and size of fields that are filled without a table key. An
// unread int at offset 8 counts once, at byte 8, since bytes 9 to 11 are not aligned.
template <typename R>
int unkeyed_bytes(const std::vector<int> &owner, const std::vector<std::pair<size_t, size_t>> &aside) {
  // Works on a copy, so the marks for `aside` do not get into the caller's vector.
  std::vector<int> o = owner;
  for (auto [at, size] : aside)
    for (size_t b = 0; b < size; b++)
      o[at + b] = 1;
  // Padding sits only before a wider field or at the end; count the unmarked bytes that are not.
  int missing = 0;
  for (size_t b = 0; b < sizeof(R); b++)
    if (!o[b] && b % alignof(int) == 0 && b + sizeof(int) <= sizeof(R))
      missing++;
  return missing;
}

// The byte offset of a field of `r` (records with a base record are not standard-layout, where
// offsetof is not to be relied on).
template <typename R, typename T> size_t at(const R &r, const T &field) {
  // `field` must be a member of `r` itself. Taking it by reference keeps its address, and keeps an
  // array such as Name from turning into a pointer.
  return static_cast<size_t>(reinterpret_cast<const char *>(&field) - reinterpret_cast<const char *>(&r));
}

TEST(DefinitionKeys, EveryFieldIsReadByExactlyOneKey) {
  static const WeaponDef w{};
  static const ObjectDef o{};
  static const SpecialDef sp{};
  std::vector<int> weapon(sizeof(WeaponDef)), object(sizeof(ObjectDef)), special(sizeof(SpecialDef));
  // Flight keys and own keys are marked in the same vector, so an own key that names a flight
  // field is caught as shared. Base 0 takes the FlightKeys part to lie at the start of the record.
  mark<FlightKeys>(weapon, flight_keys(), 0);
  mark<WeaponDef>(weapon, weapon_keys(), 0);
  mark<FlightKeys>(object, flight_keys(), 0);
  mark<ObjectDef>(object, object_keys(), 0);
  mark<SpecialDef>(special, special_keys(), 0);
  // This number has to follow the shared table whenever a flight key is added or removed.
  EXPECT_EQ(flight_keys().size(), 27u);
  EXPECT_EQ(
      unkeyed_bytes<WeaponDef>(
          weapon, {{at(w, w.Index), sizeof(int)}, {at(w, w.Name), sizeof w.Name}, {at(w, w.ReloadSound), sizeof(int)}}),
      0);
  EXPECT_EQ(unkeyed_bytes<ObjectDef>(object, {{at(o, o.Index), sizeof(int)}}), 0);
  EXPECT_EQ(unkeyed_bytes<SpecialDef>(special, {{at(sp, sp.Index), sizeof(int)}}), 0);
}

// A few defaults that give content its meaning when a key is left out, stated independently of
// the loader's tables.
TEST_F(Definitions, DefaultsThatMeanNoneOrOnce) {
  // Counts alone are enough, because a slot below the count is filled with defaults even without a
  // section.
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\nWeapObjCount=1\nSpecialObjCount=1\n");
  run_startup_loads(false);
  const WeaponDef &w = weapon_defs[0];
  const ObjectDef &o = object_defs[0];
  const SpecialDef &s = special_defs[0];
  // The rows copy the values when they are built, so the load has to come before them.
  struct Row {
    const char *what;
    int value, expected;
  } rows[] = {
      {"weapon Explosion", w.Explosion, -1},
      {"weapon ShrapnelCount", w.ShrapnelCount, -1},
      {"weapon SpecialTrail", w.SpecialTrail, -1},
      {"weapon ObjectTrail", w.ObjectTrail, -1},
      {"weapon LaserSight", w.LaserSight, -1},
      {"weapon Sound", w.Sound, -1},
      {"weapon BounceFactor", w.BounceFactor, 1000},
      {"weapon PhysicsLoop", w.PhysicsLoop, 1},
      {"weapon NumBullets", w.NumBullets, 1},
      {"weapon Ammo", w.Ammo, 1},
      {"weapon FireDelay", w.FireDelay, 1},
      {"weapon InitialSpeed", w.InitialSpeed, 1000},
      {"object Explosion", o.Explosion, -1},
      {"object FrameDelay", o.FrameDelay, 1},
      {"special Hole", s.Hole, -1},
      {"special FirstSound", s.FirstSound, -1},
      {"special NumSounds", s.NumSounds, 1},
      {"special NumFrames", s.NumFrames, 1},
  };
  for (const Row &r : rows)
    EXPECT_EQ(r.value, r.expected) << r.what;
}

} // namespace
