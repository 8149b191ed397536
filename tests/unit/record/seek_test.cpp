// Seeking in a recording: every frame a seek runs, once or again, is the straight replay's frame;
// jumps by time land where they say; jumps to kills land before the kill, and a kill ahead of
// everything run so far is found.
#include "record/seek.h"

#include "battle_script.h"
#include "fixtures.h"
#include "record/replay.h"
#include "world/game_state.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"

#include <filesystem>
#include <vector>

namespace {

// A minute of battle: enough kills to jump between, in a sanitizer build too.
constexpr int EXCHANGES = 1200;

// Every frame run while seeking, and its digest.
struct Logged {
  int32_t frame;
  uint64_t digest;
};
std::vector<Logged> logged;
void log_frame(bool) {
  logged.push_back(Logged{game.frame_counter, state_digest(game)});
  clear_sound_requests();
}

class Seeking : public ScratchDir {
protected:
  Recording r;
  Seeker s;
  std::vector<uint64_t> straight; // the straight replay's digest of each frame

  void SetUp() override {
    ScratchDir::SetUp();
    std::filesystem::current_path(GRUBO_SOURCE_DIR "/content");
    char error[RECORDING_ERROR_BYTES];
    ASSERT_EQ(replay_load_content(error), 0) << error;
    r = battle_recording("Default", 8, EXCHANGES, 91);
    ReplayCursor cursor;
    ASSERT_EQ(replay_start_match(r, cursor, error), 0) << error;
    while (replay_frame(r, cursor)) {
      straight.push_back(state_digest(game));
      clear_sound_requests();
      game.frame_counter++;
    }
    logged.clear();
    ASSERT_EQ(seeker_begin(s, r, 40, error), 0) << error;
    s.after_frame = log_frame;
  }
  void TearDown() override {
    seeker_end(s);
    ScratchDir::TearDown();
  }
  void expect_every_frame_straight() {
    int wrong = 0;
    for (const Logged &l : logged) {
      ASSERT_LT(l.frame, static_cast<int32_t>(straight.size()));
      if (l.digest != straight[static_cast<size_t>(l.frame)] && wrong++ < 3)
        ADD_FAILURE() << "frame " << l.frame << " differs from the straight replay";
    }
  }
};

TEST_F(Seeking, EveryFrameASeekRunsIsTheStraightReplays) {
  const int32_t end = seeker_end_frame(s);
  ASSERT_EQ(end, 2 * EXCHANGES + 1);
  struct Step {
    const char *what;
    int32_t by; // frames from where it stands; or
    int32_t to; // a frame, when `by` is 0
  } steps[] = {
      {"play a while", 700, 0},      {"5 s back", -200, 0},           {"30 s back", -1200, 0},
      {"30 s on", 1200, 0},          {"to the end", 0, end},          {"30 s back", -1200, 0},
      {"to the start", 0, 0},        {"back from 0", -200, 0},        {"past the end", 0, end + 500},
      {"5 s on at the end", 200, 0}, {"back midway", 0, end / 2 + 7}, {"5 s on", 200, 0},
  };
  for (const Step &st : steps) {
    SCOPED_TRACE(st.what);
    int32_t want = st.by != 0 ? game.frame_counter + st.by : st.to;
    int32_t at = seeker_seek(s, want);
    EXPECT_EQ(at, std::clamp(want, 0, end));
    EXPECT_EQ(game.frame_counter, at);
    if (at > 0 && at < end) {
      // The world stands where a straight replay stands before frame `at`: its next frame is the
      // straight one.
      ASSERT_TRUE(seeker_step(s, true));
      EXPECT_EQ(logged.back().digest, straight[static_cast<size_t>(at)]);
    }
  }
  expect_every_frame_straight();
  EXPECT_GT(logged.size(), straight.size()) << "frames were run again";
}

TEST_F(Seeking, ASeekBackRunsFromTheNearestSnapshotNotFromTheStart) {
  seeker_seek(s, 1700);
  size_t before = logged.size();
  seeker_seek(s, 1650);
  // The snapshot at 1600, then 50 frames.
  EXPECT_EQ(logged.size() - before, 50u);
  before = logged.size();
  seeker_seek(s, 1620); // on from there within what was run: the same snapshot again
  EXPECT_EQ(logged.size() - before, 20u);
  expect_every_frame_straight();
}

TEST_F(Seeking, JumpsToKillsLandBeforeThemAndFindOnesNotYetRun) {
  // Nothing run yet: the next kill must be found by running on.
  ASSERT_TRUE(seeker_seek_kill(s, 1));
  ASSERT_FALSE(s.deaths.empty());
  const int32_t lead = KILL_LEAD_SECONDS * 40;
  EXPECT_EQ(game.frame_counter, std::max(0, s.deaths.front() - lead));
  // Forward through every kill there is, then back through them.
  std::vector<int32_t> landed = {game.frame_counter};
  while (seeker_seek_kill(s, 1))
    landed.push_back(game.frame_counter);
  EXPECT_GT(landed.size(), 3u) << "a battle of eight has kills";
  for (size_t i = 1; i < landed.size(); i++)
    EXPECT_GT(landed[i], landed[i - 1]);
  const int32_t at_last = game.frame_counter;
  EXPECT_EQ(s.frontier, seeker_end_frame(s)) << "the search for one more ran to the end";
  EXPECT_EQ(game.frame_counter, at_last) << "and no kill after the last one leaves the view where it was";
  // Back: each jump lands on a kill's landing point, earlier each time, until there is none.
  auto is_landing = [&](int32_t f) {
    for (int32_t d : s.deaths)
      if (std::max(0, d - lead) == f)
        return true;
    return false;
  };
  int32_t at = game.frame_counter;
  int back = 0;
  while (seeker_seek_kill(s, -1)) {
    EXPECT_LT(game.frame_counter, at);
    EXPECT_TRUE(is_landing(game.frame_counter)) << game.frame_counter;
    at = game.frame_counter;
    back++;
  }
  EXPECT_GE(back, 3);
  EXPECT_EQ(game.frame_counter, at) << "no kill before: the view stays";
  expect_every_frame_straight();
}

TEST(SeekKills, WhereAJumpLandsAmongTheKnownKills) {
  Seeker s;
  s.fps = 40;                       // lead 80 frames, "again" 40
  s.deaths = {100, 500, 520, 2000}; // landings 20, 420, 440, 1920
  struct Row {
    int32_t at;
    int direction;
    int32_t lands;
  } rows[] = {
      {0, 1, 20},       {19, 1, 20},      {20, 1, 420},    {420, 1, 440},   {440, 1, 1920}, {1920, 1, -1},
      {3000, -1, 1920}, {1961, -1, 1920}, {1960, -1, 440}, {1920, -1, 440}, {481, -1, 440}, {480, -1, 420},
      {100, -1, 20},    {61, -1, 20},     {60, -1, -1},    {20, -1, -1},
  };
  for (const Row &r : rows)
    EXPECT_EQ(seeker_kill_target(s, r.at, r.direction), r.lands) << r.at << " " << r.direction;
}

} // namespace
