// The game rules: every key from its own section, the override file, defaults, rope colours.
#include "content/game_rules.h"

#include "fixtures.h"

#include <string>

namespace {

using GameRulesFile = ScratchDir;

// Lists the numeric rules with their section, key, default, width and a getter on the global
// `rules`, and checks them under different combinations of files. all_rules_text writes a distinct
// number for each row and expect_all_rules recomputes it after the load, so a key read from the
// wrong section or file is noticed. Rope colours have tests of their own, because how many are
// read depends on another key.
struct RuleRow {
  const char *section, *key;
  int default_value;
  bool eight_bit;
  int (*get)();
};

// Key and field are separate arguments because they do not always match: "ReloadSound" is held in
// DefaultReloadSound, and "Gravity" of section "Rope" in RopeGravity.
#define RULE(section, key, field, def, bits8)                                                                          \
  {                                                                                                                    \
    section, key, def, bits8, [] { return int{rules.field}; }                                                          \
  }
// A row's position decides the number it is given, so two keys of the same name stay apart: at
// offset 0, Gravity is 419 under "Physics" and 454 under "Rope". TalkSound's section is spelled
// with a capital, which must still match.
const RuleRow rule_rows[] = {
    RULE("grubo!", "BloodObject", BloodObject, 0, false),
    RULE("grubo!", "FleshObject", FleshObject, 0, false),
    RULE("grubo!", "FleshCount", FleshCount, 1, false),
    RULE("grubo!", "DirtObject", DirtObject, 0, false),
    RULE("grubo!", "DirtChance", DirtChance, 100, false),
    RULE("grubo!", "HurtFirstSound", HurtFirstSound, 0, false),
    RULE("grubo!", "HurtNumSounds", HurtNumSounds, 1, false),
    RULE("grubo!", "DeathFirstSound", DeathFirstSound, 0, false),
    RULE("grubo!", "DeathNumSounds", DeathNumSounds, 1, false),
    RULE("grubo!", "ReloadSound", DefaultReloadSound, 0, false),
    RULE("grubo!", "AutoScreenshot", AutoScreenshot, 0, true),
    RULE("grubo!", "DeathCamDelay", DeathCamDelay, 1, false),
    RULE("grubo!", "MaxHealth", MaxHealth, 100, false),
    RULE("grubo!", "ForcedRespawn", ForcedRespawn, 200, false),
    RULE("Weapons", "FlashDimTime", FlashDimTime, 15, false),
    RULE("Physics", "AffectWeapons", AffectWeapons, 1000, false),
    RULE("Physics", "JumpForce", JumpForce, 1000, false),
    RULE("Physics", "Gravity", Gravity, 40, false),
    RULE("Physics", "AirControl", AirControl, 1000, false),
    RULE("Physics", "Friction", Friction, 890, false),
    RULE("Physics", "TerminalVelocity", TerminalVelocity, 5000, false),
    RULE("Physics", "BounceOffFloor", BounceOffFloor, 330, false),
    RULE("Rope", "Gravity", RopeGravity, 10, false),
    RULE("Rope", "HookImage", HookImage, 0, false),
    RULE("Rope", "Sound", RopeSound, 0, false),
    RULE("Grubo!", "TalkSound", TalkSound, 0, false),
    RULE("Rope", "PhysicsLoop", RopePhysicsLoop, 1, false),
    RULE("Rope", "InitSpeed", InitSpeed, 5000, false),
    RULE("Rope", "Dist1", Dist1, 5, false),
    RULE("Rope", "Dist2", Dist2, 10, false),
    RULE("Rope", "Force1", Force1, 40, false),
    RULE("Rope", "Force2", Force2, 140, false),
    RULE("grubo!", "RespawnObject", RespawnObject, 0, false),
    RULE("grubo!", "DigDelay", DigDelay, 1, false),
    RULE("grubo!", "DigDist", DigDist, 5, false),
    RULE("grubo!", "DigHole", DigHole, 0, false),
};
#undef RULE

// Every key with its own value (above 255, so 8-bit fields show their truncation), each in
// its own section; `offset` separates the values of two files.
std::string all_rules_text(int offset) {
  // The section header is repeated before each key, so the text also relies on a section being
  // allowed to appear many times in one file.
  std::string text;
  int i = 0;
  for (const RuleRow &r : rule_rows)
    text += std::string("[") + r.section + "]\n" + r.key + " = " + std::to_string(300 + offset + 7 * i++) + "\n";
  return text;
}

// Must keep the formula and row order of all_rules_text. AutoScreenshot is row 10 and is written
// as 370 at offset 0; as the only 8-bit rule it must read back as 114.
void expect_all_rules(int offset) {
  int i = 0;
  for (const RuleRow &r : rule_rows) {
    int v = 300 + offset + 7 * i++;
    EXPECT_EQ(r.get(), r.eight_bit ? signed_low_byte(v) : v) << "[" << r.section << "] " << r.key;
  }
}

TEST_F(GameRulesFile, NoFilesGiveEveryDefault) {
  run_startup_loads(false);
  for (const RuleRow &r : rule_rows)
    EXPECT_EQ(r.get(), r.default_value) << "[" << r.section << "] " << r.key;
  // The count defaults to 1, and the one colour it covers is 0 like the unused ones.
  EXPECT_EQ(rules.NumColors, 1);
  for (int n = 0; n < MAX_ROPE_COLORS; n++)
    EXPECT_EQ(rules.RopeColors[n], 0) << n;
}

TEST_F(GameRulesFile, EveryKeyIsReadFromItsOwnSectionOfTheRulesFile) {
  write_file("data/grubo!.cfg", all_rules_text(0));
  run_startup_loads(false);
  expect_all_rules(0);
}

// The rules file is absent here, so each value can only have come from the settings file,
// including those of the "Physics" and "Rope" sections.
TEST_F(GameRulesFile, KeysMissingFromTheRulesFileComeFromTheSettingsFile) {
  write_file("Grubo!.cfg", all_rules_text(0));
  run_startup_loads(false);
  expect_all_rules(0);
}

TEST_F(GameRulesFile, TheRulesFileWinsOverTheSettingsFile) {
  // The offset of 5000 keeps the losing file's numbers apart from the winning ones, even after
  // truncation: AutoScreenshot would be -6 from this file and is 114 from the other.
  write_file("Grubo!.cfg", all_rules_text(5000));
  write_file("DATA/GRUBO!.CFG", all_rules_text(0));
  run_startup_loads(false);
  expect_all_rules(0);
}

// The second row matters most: an explicit 0 in the rules file must beat a 1 in the settings file,
// so a key that is present with value 0 may not be treated as missing.
TEST_F(GameRulesFile, AutoScreenshotFromEitherFile) {
  struct Row {
    const char *main_line, *rules_line;
    int expected;
  } rows[] = {
      {"AutoScreenshot = 1", "", 1},
      {"AutoScreenshot = 1", "AutoScreenshot = 0", 0},
      {"AutoScreenshot = 0", "AutoScreenshot = 1", 1},
      {"", "", 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.main_line) + " / " + r.rules_line);
    TearDown();
    SetUp();
    write_file("Grubo!.cfg", std::string("[grubo!]\n") + r.main_line + "\n");
    write_file("data/grubo!.cfg", std::string("[grubo!]\n") + r.rules_line + "\n");
    run_startup_loads(false);
    EXPECT_EQ(rules.AutoScreenshot, r.expected);
  }
}

TEST_F(GameRulesFile, RopeColours) {
  struct Row {
    const char *name;
    std::string text;
    int count;
    // Entries left out of a row's braces are zero, so a short list also states that the remaining
    // colours must be 0.
    int colors[MAX_ROPE_COLORS];
  } rows[] = {
      {"only colour 0 of three given", "NumColors = 3\nRopeColor0 = 0xFF8000\n", 3, {0xFF8000}},
      {"colours past the count are not read",
       "NumColors = 2\nRopeColor0 = 1\nRopeColor1 = 2\nRopeColor2 = 3\n",
       2,
       {1, 2}},
      {"more than ten keep ten",
       "NumColors = 12\nRopeColor0=10\nRopeColor1=11\nRopeColor2=12\nRopeColor3=13\nRopeColor4=14\n"
       "RopeColor5=15\nRopeColor6=16\nRopeColor7=17\nRopeColor8=18\nRopeColor9=19\nRopeColor10=20\n"
       "RopeColor11=21\n",
       10,
       {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
      {"a negative count reads none", "NumColors = -2\nRopeColor0 = 5\n", 0, {}},
      {"zero reads none", "NumColors = 0\nRopeColor0 = 5\n", 0, {}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    TearDown();
    SetUp();
    write_file("data/grubo!.cfg", "[Rope]\n" + r.text);
    run_startup_loads(false);
    EXPECT_EQ(rules.NumColors, r.count);
    // Looks at every slot and not just the counted ones, so a colour that was read although it
    // lies past the count, or kept from the row before, would show.
    for (int n = 0; n < MAX_ROPE_COLORS; n++)
      EXPECT_EQ(rules.RopeColors[n], r.colors[n]) << "colour " << n;
  }
}

// Both files are full of values that differ from the defaults, so the defaults can only remain if
// neither file was used for the rules.
TEST_F(GameRulesFile, ADedicatedServerReadsNoRules) {
  write_file("data/grubo!.cfg", all_rules_text(0));
  write_file("Grubo!.cfg", all_rules_text(0));
  run_startup_loads(true);
  for (const RuleRow &r : rule_rows)
    EXPECT_EQ(r.get(), r.default_value) << r.key;
}

} // namespace
