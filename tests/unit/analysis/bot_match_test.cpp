// Matches of computer players only on the shipped content: every one of them walks, fires and
// kills, none stands still for long, and what the runner counts matches the world.
#include "fixtures.h"
#include "world_fixture.h"

#include "analysis/bot_match.h"
#include "bots/bot.h"
#include "content/level.h"
#include "record/replay.h"

#include <allegro.h>

#include <filesystem>
#include <string>

namespace {

// Long enough for every computer player to have met the others on a small level; a debug build
// (the sanitizer run is one) is many times slower and runs a shorter match.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
constexpr int FRAMES = 6000;
#else
constexpr int FRAMES = 2400;
#endif
constexpr int STILL_LIMIT_FRAMES = 10 * 40; // ten seconds

class BotMatch : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    std::filesystem::current_path(GRUBO_SOURCE_DIR "/content");
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_load_content(error), 0) << error;
  }
};

TEST_F(BotMatch, EightComputerPlayersWalkFireAndKillAndNoneStandsStillForLong) {
  for (const char *level : {"Cavern", "Default", "DesertRuin", "FrozenMine", "Pit", "SpaceStation"}) {
    SCOPED_TRACE(level);
    int skills[MAX_PLAYERS];
    for (int i = 0; i < MAX_PLAYERS; i++)
      skills[i] = i % 3;
    BotMatchResult r;
    ASSERT_EQ(run_bot_match(level, MAX_PLAYERS, skills, FRAMES, r), 0);
    EXPECT_EQ(r.players, MAX_PLAYERS);
    for (int i = 0; i < MAX_PLAYERS; i++) {
      SCOPED_TRACE(i);
      EXPECT_GT(r.player[i].walked, 200) << "it moves";
      EXPECT_GT(r.player[i].shots, 0) << "it fires";
      EXPECT_LE(r.player[i].longest_still, STILL_LIMIT_FRAMES);
    }
    EXPECT_GT(r.total.kills, MAX_PLAYERS) << "they kill";
    EXPECT_GE(r.total.deaths, r.total.kills + r.total.suicides) << "every kill and every suicide is a death";
  }
}

// One against one, twenty matches over the levels in turn, each side in either slot: the
// stronger skill scores more kills in most of them, for every pair; against easy, hard loses
// fewer than half as many as it wins.
TEST_F(BotMatch, TheStrongerSkillWinsMostDuelsForEveryPair) {
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "600,000 frames are for an optimised build";
#endif
  const char *levels[] = {"Cavern", "Default", "DesertRuin", "FrozenMine", "Pit", "SpaceStation"};
  struct Row {
    int stronger, weaker;
    bool by_far; // the weaker wins fewer than half as many
  };
  const Row rows[] = {
      {BOT_SKILL_HARD, BOT_SKILL_EASY, true},
      {BOT_SKILL_HARD, BOT_SKILL_NORMAL, false},
      {BOT_SKILL_NORMAL, BOT_SKILL_EASY, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::to_string(r.stronger) + " against " + std::to_string(r.weaker));
    DuelResult d;
    ASSERT_EQ(run_duels(levels, 6, r.stronger, r.weaker, 20, 10000, d), 0);
    EXPECT_GT(d.won[0], 10) << "most of the twenty";
    EXPECT_LT(d.won[1], d.won[0]);
    if (r.by_far) {
      EXPECT_LT(d.won[1], d.won[0] / 2);
    }
  }
}

TEST_F(BotMatch, AMatchIsTheSameEveryTimeAndALevelThatCannotLoadIsSaid) {
  int skills[2] = {BOT_SKILL_HARD, BOT_SKILL_EASY};
  BotMatchResult a, b;
  ASSERT_EQ(run_bot_match("Pit", 2, skills, 1200, a), 0);
  ASSERT_EQ(run_bot_match("Pit", 2, skills, 1200, b), 0);
  EXPECT_EQ(a.total.shots, b.total.shots);
  EXPECT_EQ(a.total.walked, b.total.walked);
  EXPECT_EQ(a.player[0].kills, b.player[0].kills);
  EXPECT_EQ(run_bot_match("NoSuchLevel", 2, skills, 10, a), 1);
}

TEST_F(BotMatch, TwoPlayersPlayUntilTheyMeetAndNoLonger) {
  // On Pit, from start points 0 and 1, they meet within ten seconds; given fewer frames than
  // that they have not met, and the same match is played every time.
  int met = bot_meeting_frames("Pit", 0, 400);
  ASSERT_GE(met, 0);
  EXPECT_EQ(bot_meeting_frames("Pit", 0, met), -1);
  EXPECT_EQ(bot_meeting_frames("Pit", 0, met + 1), met);
  EXPECT_EQ(bot_meeting_frames("NoSuchLevel", 0, 10), -2);
}

class WormsMeet : public WorldTest {};

TEST_F(WormsMeet, InViewWithALineOfFire) {
  struct Row {
    const char *what;
    int bx, by; // the second worm's point; the first stands at (100, 91)
    bool wall;  // rock between them at columns 140-145
    bool b_dead;
    bool meet;
  } rows[] = {
      {"side by side", 150, 91, false, false, true},
      {"at the edge of the view", 260, 91, false, false, true},
      {"a pixel beyond it", 261, 91, false, false, false},
      {"above, within half the view's height", 150, 16, false, false, true},
      {"a wall between them", 150, 91, true, false, false},
      {"the other one dead", 150, 91, false, true, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    make_open_level(400, 120, 100);
    if (r.wall)
      rectfill(level.material, 140, 0, 145, 99, MAT_OBJECT_SOLID | MAT_WORM_SOLID);
    Worm a{}, b{};
    a.px = 100;
    a.py = 91;
    a.health = b.health = 100;
    b.px = r.bx;
    b.py = r.by;
    if (r.b_dead)
      b.health = 0;
    EXPECT_EQ(worms_meet(a, b), r.meet);
    EXPECT_EQ(worms_meet(b, a), r.meet);
  }
}

} // namespace
