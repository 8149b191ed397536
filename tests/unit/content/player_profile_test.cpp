// The player profile: defaults, "Player.cfg" over "Grubo!.cfg", 8-bit keys, the name field.
#include "content/player_profile.h"

#include "core/config.h"
#include "fixtures.h"

#include <string>
#include <vector>

namespace {

using PlayerProfileFile = ScratchDir;

// The loader's table of keys, then the five weapon keys read beside it.
struct ProfileRow {
  std::string key;
  int default_value;
  int value;
};

std::vector<ProfileRow> profile_rows() {
  std::vector<ProfileRow> rows;
  for (const ConfigKey<PlayerProfile> &k : profile_keys())
    rows.push_back({k.name, k.def, config_key_value(profile, k)});
  for (int n = 0; n < WEAPON_SLOTS; n++)
    rows.push_back({"Weapon." + std::to_string(n), 0, profile.Weapons[n]});
  return rows;
}

// Every key of section "grubo!" but the name, each with its own value.
std::string key_lines(int base) {
  std::string text;
  int i = 0;
  for (const ProfileRow &r : profile_rows())
    text += r.key + " = " + std::to_string(base + i++) + "\n";
  return text;
}

void expect_all_keys(int base) {
  int i = 0;
  for (const ProfileRow &r : profile_rows())
    EXPECT_EQ(r.value, signed_low_byte(base + i++)) << r.key;
}

TEST_F(PlayerProfileFile, NoFilesGiveThePlayerOnTheDefaultKeys) {
  run_startup_loads(false);
  EXPECT_STREQ(profile.PlayerName, "Player");
  for (const ProfileRow &r : profile_rows())
    EXPECT_EQ(r.value, r.default_value) << r.key;
  // The keys a new player finds: K, L and J beside the cursor keys, T to talk.
  EXPECT_EQ(profile.KeyJump, 11);
  EXPECT_EQ(profile.KeyFire, 12);
  EXPECT_EQ(profile.KeyChange, 10);
  EXPECT_EQ(profile.KeyLeft, 82);
  EXPECT_EQ(profile.KeyChat, 20);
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
  write_file("Grubo!.cfg", "[grubo!]\nPlayerName = FromSettings\n" + key_lines(40));
  write_file("Player.cfg", "[grubo!]\nPlayerName = FromProfile\n" + key_lines(70));
  run_startup_loads(false);
  EXPECT_STREQ(profile.PlayerName, "FromProfile");
  expect_all_keys(70);
}

TEST_F(PlayerProfileFile, WithoutAPlayerFileTheSettingsFileIsUsed) {
  write_file("Grubo!.cfg", "[GRUBO!]\nplayername = FromSettings\n" + key_lines(40));
  run_startup_loads(false);
  EXPECT_STREQ(profile.PlayerName, "FromSettings");
  expect_all_keys(40);
}

TEST_F(PlayerProfileFile, FoundWhateverTheLetterCaseOfItsName) {
  for (const char *name : {"player.cfg", "PLAYER.CFG", "Player.CFG"}) {
    SCOPED_TRACE(name);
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

TEST_F(PlayerProfileFile, ALatin1NameKeepsItsBytesAndTheLinesAfterIt) {
  // As the launcher writes it: Latin-1, CR LF line ends.
  write_file("Player.cfg", "[grubo!]\r\nPlayerName=Zo\xe9 M\xfcller\r\nTeam=3\r\n");
  run_startup_loads(false);
  EXPECT_STREQ(profile.PlayerName, "Zo\xe9 M\xfcller");
  EXPECT_EQ(profile.Team, 3);
}

TEST_F(PlayerProfileFile, StaysTheOverrideForTheLoadersThatFollow) {
  write_file("Grubo!.cfg", "[Weapons]\nWeaponCount = 1\n");
  write_file("Player.cfg", "[Weapons]\nWeaponCount = 2\n");
  run_startup_loads(false);
  EXPECT_EQ(config_int("Weapons", "WeaponCount", 0), 2);
}

} // namespace
