// The player profile: defaults, "Player.cfg" over "Grubo!.cfg", 8-bit keys, the name field.
#include "content/player_profile.h"

#include "core/config.h"
#include "fixtures.h"

#include <string>

namespace {

using PlayerProfileFile = ScratchDir;

// The getter returns int so that an 8-bit field compares and prints as a number rather than as a
// character.
struct ProfileRow {
  const char *key;
  int default_value;
  int (*get)();
};

// The lambda captures nothing, so it converts to the plain function pointer in get. It reads
// profile when called, not when the table is built, so one constant table can check the state
// after any load.
#define KEY(key, field, def)                                                                                           \
  {                                                                                                                    \
    key, def, [] { return int{profile.field}; }                                                                        \
  }
// Row order sets the numbers: key_lines writes row i as base + i and expect_all_keys counts the
// same way, so a new row is covered without touching either.
const ProfileRow profile_rows[] = {
    KEY("KeyJump", KeyJump, 11),    KEY("KeyFire", KeyFire, 12),    KEY("KeyChange", KeyChange, 10),
    KEY("KeyLeft", KeyLeft, 82),    KEY("KeyRight", KeyRight, 83),  KEY("KeyUp", KeyUp, 84),
    KEY("KeyDown", KeyDown, 85),    KEY("KeyChat", KeyChat, 20),    KEY("Team", Team, 0),
    KEY("Weapon.0", Weapons[0], 0), KEY("Weapon.1", Weapons[1], 0), KEY("Weapon.2", Weapons[2], 0),
    KEY("Weapon.3", Weapons[3], 0), KEY("Weapon.4", Weapons[4], 0),
};
#undef KEY

// Every key of section "grubo!" but the name, each with its own value.
std::string key_lines(int base) {
  std::string text;
  int i = 0;
  for (const ProfileRow &r : profile_rows)
    text += std::string(r.key) + " = " + std::to_string(base + i++) + "\n";
  return text;
}

// Values differ from row to row, so a field filled from another row's key fails here.
void expect_all_keys(int base) {
  int i = 0;
  for (const ProfileRow &r : profile_rows)
    EXPECT_EQ(r.get(), signed_low_byte(base + i++)) << r.key;
}

TEST_F(PlayerProfileFile, NoFilesGiveThePlayerOnTheDefaultKeys) {
  run_startup_loads(false);
  EXPECT_STREQ(profile.PlayerName, "Player");
  for (const ProfileRow &r : profile_rows)
    EXPECT_EQ(r.get(), r.default_value) << r.key;
}

TEST_F(PlayerProfileFile, EveryKeyIsReadAndKeepsItsLowByte) {
  // 300 and up: every field is 8 bits, so each shows its truncation (300 is stored as 44).
  write_file("Player.cfg", "[grubo!]\nPlayerName = Wiggler\n" + key_lines(300));
  run_startup_loads(false);
  EXPECT_STREQ(profile.PlayerName, "Wiggler");
  EXPECT_EQ(profile.KeyJump, 44);
  expect_all_keys(300);
}

TEST_F(PlayerProfileFile, PlayerFileWinsOverTheSettingsFile) {
  // The files give 40 to 53 and 70 to 83, ranges that do not overlap, so a value from the wrong
  // file cannot pass.
  write_file("Grubo!.cfg", "[grubo!]\nPlayerName = FromSettings\n" + key_lines(40));
  write_file("Player.cfg", "[grubo!]\nPlayerName = FromProfile\n" + key_lines(70));
  run_startup_loads(false);
  EXPECT_STREQ(profile.PlayerName, "FromProfile");
  expect_all_keys(70);
}

TEST_F(PlayerProfileFile, WithoutAPlayerFileTheSettingsFileIsUsed) {
  // Section and name key are spelled in another letter case than elsewhere, so this also needs a
  // lookup that ignores case.
  write_file("Grubo!.cfg", "[GRUBO!]\nplayername = FromSettings\n" + key_lines(40));
  run_startup_loads(false);
  EXPECT_STREQ(profile.PlayerName, "FromSettings");
  expect_all_keys(40);
}

TEST_F(PlayerProfileFile, FoundWhateverTheLetterCaseOfItsName) {
  for (const char *name : {"player.cfg", "PLAYER.CFG", "Player.CFG"}) {
    SCOPED_TRACE(name);
    // Restarts the fixture by hand so the file of the previous spelling cannot satisfy this one.
    // The order keeps the calls paired with the framework's own SetUp before and TearDown after
    // the body.
    TearDown();
    SetUp();
    write_file(name, "[grubo!]\nPlayerName = Found\nTeam = 3\n");
    run_startup_loads(false);
    EXPECT_STREQ(profile.PlayerName, "Found");
    EXPECT_EQ(profile.Team, 3);
  }
}

TEST_F(PlayerProfileFile, ALongNameIsCutToTwentyCharacters) {
  write_file("Player.cfg", "[grubo!]\nPlayerName = ABCDEFGHIJKLMNOPQRSTUVWXYZ\n");
  run_startup_loads(false);
  EXPECT_STREQ(profile.PlayerName, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(PlayerProfileFile, StaysTheOverrideForTheLoadersThatFollow) {
  // Both files set the same key outside the profile's section; 0 would mean that neither was
  // consulted.
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount = 1\n");
  write_file("Player.cfg", "[Weapons]\nWeaponCount = 2\n");
  run_startup_loads(false);
  EXPECT_EQ(config_int("Weapons", "WeaponCount", 0), 2);
}

} // namespace
