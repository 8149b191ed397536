// The game rules: every key from its own section, the override file, defaults, rope colours.
#include "content/game_rules.h"

#include "fixtures.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace {

using GameRulesFile = ScratchDir;

// The loader's own table of rules; iterating it covers a key the moment it is added there.
std::span<const ConfigKey<GameRules>> rule_rows() { return rules_keys(); }

// Every key with its own value (above 255, so 8-bit fields show their truncation), each in
// its own section; `offset` separates the values of two files.
std::string all_rules_text(int offset) {
  std::string text;
  int i = 0;
  for (const ConfigKey<GameRules> &r : rule_rows())
    text += std::string("[") + r.section + "]\n" + r.name + " = " + std::to_string(300 + offset + 7 * i++) + "\n";
  return text;
}

void expect_all_rules(int offset) {
  int i = 0;
  for (const ConfigKey<GameRules> &r : rule_rows()) {
    int v = 300 + offset + 7 * i++;
    EXPECT_EQ(config_key_value(rules, r), r.field8 ? signed_low_byte(v) : v) << "[" << r.section << "] " << r.name;
  }
}

// The record's own defaults (a missing rules file) are the table's defaults.
void expect_table_defaults() {
  for (const ConfigKey<GameRules> &r : rule_rows())
    EXPECT_EQ(config_key_value(rules, r), r.def) << "[" << r.section << "] " << r.name;
}

TEST_F(GameRulesFile, NoFilesGiveEveryDefault) {
  run_startup_loads(false);
  expect_table_defaults();
  // A few that give the physics its feel, stated apart from the table.
  EXPECT_EQ(rules.Friction, 890);
  EXPECT_EQ(rules.BounceOffFloor, 330);
  EXPECT_EQ(rules.Gravity, 40);
  EXPECT_EQ(rules.RopeGravity, 10);
  EXPECT_EQ(rules.ForcedRespawn, 200);
  EXPECT_EQ(rules.FlashDimTime, 15);
  EXPECT_EQ(rules.NumColors, 1);
  for (int n = 0; n < MAX_ROPE_COLORS; n++)
    EXPECT_EQ(rules.RopeColors[n], 0) << n;
}

TEST_F(GameRulesFile, EveryKeyIsReadFromItsOwnSectionOfTheRulesFile) {
  write_file("data/grubo!.cfg", all_rules_text(0));
  run_startup_loads(false);
  expect_all_rules(0);
}

TEST_F(GameRulesFile, KeysMissingFromTheRulesFileComeFromTheSettingsFile) {
  write_file("Grubo!.cfg", all_rules_text(0));
  run_startup_loads(false);
  expect_all_rules(0);
}

TEST_F(GameRulesFile, TheRulesFileWinsOverTheSettingsFile) {
  write_file("Grubo!.cfg", all_rules_text(5000));
  write_file("DATA/GRUBO!.CFG", all_rules_text(0));
  run_startup_loads(false);
  expect_all_rules(0);
}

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
    for (int n = 0; n < MAX_ROPE_COLORS; n++)
      EXPECT_EQ(rules.RopeColors[n], r.colors[n]) << "colour " << n;
  }
}

TEST_F(GameRulesFile, ADedicatedServerReadsNoRules) {
  write_file("data/grubo!.cfg", all_rules_text(0));
  write_file("Grubo!.cfg", all_rules_text(0));
  run_startup_loads(true);
  expect_table_defaults();
}

TEST_F(GameRulesFile, TheTableNamesEachFieldOnce) {
  std::vector<const void *> fields;
  for (const ConfigKey<GameRules> &r : rule_rows()) {
    const void *f = r.field ? static_cast<const void *>(&(rules.*r.field)) : &(rules.*r.field8);
    EXPECT_EQ(std::count(fields.begin(), fields.end(), f), 0) << r.name;
    fields.push_back(f);
  }
  // Every rule but the rope colours and their count: 38 single values.
  EXPECT_EQ(fields.size(), 38u);
}

} // namespace
