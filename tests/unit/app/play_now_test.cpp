// Play now: the command line that asks for it, and the match it prepares (three computer players,
// a level of lev/ at random).
#include "fixtures.h"

#include "app/play_now.h"
#include "core/exit_status.h"
#include "core/session.h"
#include "core/settings.h"

#include <string>
#include <vector>

namespace {

void select(std::vector<std::string> args) {
  std::vector<char *> argv;
  for (std::string &a : args)
    argv.push_back(a.data());
  select_mode(static_cast<int>(argv.size()), argv.data());
}

TEST(PlayNowMode, OnlyTheWholeFirstArgumentAsksForIt) {
  struct Row {
    std::vector<std::string> args;
    bool play_now;
    int skill;
    bool client;
  } rows[] = {
      {{"Grubo!", "-playnow"}, true, -1, false},
      {{"Grubo!", "-playnow", "0"}, true, 0, false},
      {{"Grubo!", "-playnow", "2"}, true, 2, false},
      {{"Grubo!", "-playnow", "3"}, true, -2, false},
      {{"Grubo!", "-playnow", "hard"}, true, -2, false},
      {{"Grubo!", "-playnow", "10"}, true, -2, false},
      {{"Grubo!", "-PlayNow"}, false, -1, true},
      {{"Grubo!", "192.168.1.20", "-playnow"}, false, -1, true},
      {{"Grubo!"}, false, -1, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.args.back());
    select(r.args);
    EXPECT_EQ(play_now, r.play_now);
    EXPECT_EQ(play_now_skill, r.skill);
    EXPECT_EQ(program_mode, r.client ? ProgramMode::Client : ProgramMode::PlayingHost);
    EXPECT_TRUE(is_server != r.client);
  }
  reset_session();
}

using PlayNow = ScratchDir;

TEST_F(PlayNow, ThreeComputerPlayersOfTheSkillGivenOnALevelOfLev) {
  write_file("lev/Alpha/level.cfg", "");
  write_file("lev/Beta/level.cfg", "");
  write_file("lev/.hidden/level.cfg", "");
  write_file("lev/AFolderNameTooLongForTheGame/level.cfg", "");
  write_file("lev/a file", "");
  EXPECT_EQ(play_now_levels(), (std::vector<std::string>{"Alpha", "Beta"}));
  struct Row {
    int skill_given, settings_skill, skill;
  } rows[] = {{-1, 1, 1}, {-1, 2, 2}, {0, 2, 0}, {2, 0, 2}};
  bool seen[2] = {};
  for (const Row &r : rows)
    for (int run = 0; run < 20; run++) {
      settings.Bots = 0;
      settings.BotSkill = r.settings_skill;
      play_now_skill = r.skill_given;
      snprintf(level_name, sizeof level_name, "%s", "Default");
      ASSERT_EQ(play_now_prepare(), 0);
      EXPECT_EQ(settings.Bots, PLAY_NOW_COMPUTER_PLAYERS);
      EXPECT_EQ(settings.BotSkill, r.skill);
      std::string chosen = level_name;
      ASSERT_TRUE(chosen == "Alpha" || chosen == "Beta") << chosen;
      seen[chosen == "Beta"] = true;
    }
  EXPECT_TRUE(seen[0] && seen[1]) << "either level, at random, in 80 tries";
  EXPECT_NE(log_text().find("Play now: 3 hard computer players on "), std::string::npos) << log_text();
}

TEST_F(PlayNow, WithoutLevelFoldersMapStaysAndAWrongSkillIsRefused) {
  snprintf(level_name, sizeof level_name, "%s", "FromMap");
  play_now_skill = -1;
  EXPECT_EQ(play_now_prepare(), 0);
  EXPECT_STREQ(level_name, "FromMap");
  play_now_skill = -2;
  settings.Bots = 0;
  EXPECT_EQ(play_now_prepare(), GAME_EXIT_USAGE);
  EXPECT_EQ(settings.Bots, 0) << "nothing prepared";
}

} // namespace
