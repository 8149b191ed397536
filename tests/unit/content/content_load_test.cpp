// The content order: which file each loader sees in front of the settings file.
#include "content/content_load.h"

#include "content/game_rules.h"
#include "content/player_profile.h"
#include "content/weapon_defs.h"
#include "core/config.h"
#include "fixtures.h"

#include <string>

namespace {

using ContentLoad = ScratchDir;

// One key written with value 1 into the settings file and value 2 into one other file: which
// value the loader ends up with tells which files it looked through.
TEST_F(ContentLoad, EachLoaderSeesItsOwnFileInFrontOfTheSettingsFileAndNoOther) {
  struct Row {
    const char *what;
    const char *section, *key;
    const char *other_file;
    int expected;
    int (*get)();
  } rows[] = {
      {"the rules read the rules file", "Physics", "Gravity", RULES_FILE, 2, [] { return rules.Gravity; }},
      {"the rules are read before the player file", "Physics", "Gravity", PLAYER_FILE, 1, [] { return rules.Gravity; }},
      {"the profile reads the player file", "grubo!", "Team", PLAYER_FILE, 2, [] { return int{profile.Team}; }},
      {"the profile does not read the rules file", "grubo!", "Team", RULES_FILE, 1, [] { return int{profile.Team}; }},
      {"a weapon reads the player file", "Weapon.0", "Ammo", PLAYER_FILE, 2, [] { return weapon_defs[0].Ammo; }},
      {"a weapon does not read the rules file", "Weapon.0", "Ammo", RULES_FILE, 1, [] { return weapon_defs[0].Ammo; }},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    TearDown();
    SetUp();
    const std::string line = std::string("[") + r.section + "]\n" + r.key + " = ";
    write_file(SETTINGS_FILE, "[Weapons]\nWeaponCount = 1\n" + line + "1\n");
    write_file(r.other_file, line + "2\n");
    config_set_main(SETTINGS_FILE);
    load_content();
    EXPECT_EQ(r.get(), r.expected);
  }
}

TEST_F(ContentLoad, ThePlayerFileStaysInFrontForTheMatchStart) {
  write_file(PLAYER_FILE, "[Sound.0]\nFile = mine.wav\n");
  write_file(RULES_FILE, "[Sound.1]\nFile = rules.wav\n");
  config_set_main(SETTINGS_FILE);
  load_content();
  char file[32];
  config_text("Sound.0", "File", "", file, sizeof file);
  EXPECT_STREQ(file, "mine.wav");
  config_text("Sound.1", "File", "", file, sizeof file);
  EXPECT_STREQ(file, "");
}

} // namespace
