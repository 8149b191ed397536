// Watching a recording: the speed steps, the frames each tick runs, whom Page Up and Page Down
// follow, and the progress line.
#include "app/playback.h"

#include "fixtures.h"
#include "world/game_state.h"

#include <string>

namespace {

PlaybackKeys no_keys() { return PlaybackKeys{false, false, false, false, false, false, -1}; }
PlaybackKeys faster() {
  PlaybackKeys k = no_keys();
  k.faster = true;
  return k;
}
PlaybackKeys slower() {
  PlaybackKeys k = no_keys();
  k.slower = true;
  return k;
}

// Frames run over `ticks` ticks.
int frames_over(Playback &p, int ticks) {
  int n = 0;
  for (int t = 0; t < ticks; t++)
    n += playback_frames_this_tick(p);
  return n;
}

TEST(Playback, RightAndLeftDoubleAndHalveTheSpeedFromAnEighthToEightTimes) {
  struct Row {
    int presses; // positive Right, negative Left, from 1x
    int frames_in_64_ticks;
    const char *shown;
  } rows[] = {
      {0, 64, "x1"},    {1, 128, "x2"},   {2, 256, "x4"},  {3, 512, "x8"},  {9, 512, "x8"},
      {-1, 32, "x1/2"}, {-2, 16, "x1/4"}, {-3, 8, "x1/8"}, {-9, 8, "x1/8"},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.presses);
    Playback p;
    for (int i = 0; i < (r.presses > 0 ? r.presses : -r.presses); i++)
      playback_apply_keys(p, r.presses > 0 ? faster() : slower());
    EXPECT_EQ(frames_over(p, 64), r.frames_in_64_ticks);
    char line[PLAYBACK_LINE_BYTES];
    playback_status_line(line, 10, 20, p, "Ann");
    EXPECT_EQ(std::string(line), std::string("frame 10/20  ") + r.shown + "  follows Ann");
  }
}

TEST(Playback, PausedOrAtTheEndNoFrameRunsAndTheLineSaysSo) {
  Playback p;
  PlaybackKeys space = no_keys();
  space.pause = true;
  playback_apply_keys(p, space);
  EXPECT_EQ(frames_over(p, 10), 0);
  char line[PLAYBACK_LINE_BYTES];
  playback_status_line(line, 5, 9, p, "Bob");
  EXPECT_STREQ(line, "frame 5/9  x1  follows Bob  paused");
  playback_apply_keys(p, space);
  EXPECT_EQ(frames_over(p, 10), 10);
  p.ended = true;
  EXPECT_EQ(frames_over(p, 10), 0);
  playback_status_line(line, 9, 9, p, "Bob");
  EXPECT_STREQ(line, "frame 9/9  x1  follows Bob  end");
}

TEST(Playback, ASpeedChangeBelowOneStartsItsWaitAfresh) {
  Playback p;
  for (int i = 0; i < 3; i++)
    playback_apply_keys(p, slower());
  EXPECT_EQ(frames_over(p, 7), 0);
  playback_apply_keys(p, faster()); // 1/4: the next frame after four ticks, not one
  EXPECT_EQ(frames_over(p, 3), 0);
  EXPECT_EQ(frames_over(p, 1), 1);
}

using PlaybackSeats = ScratchDir;

TEST_F(PlaybackSeats, PageUpAndPageDownGoRoundTheSeatedPlayers) {
  for (int slot : {0, 2, 5})
    game.worms[slot].join_state = JOIN_IN_GAME;
  struct Row {
    int from, step, count, next;
  } rows[] = {
      {0, 1, 6, 2},  {2, 1, 6, 5},  {5, 1, 6, 0},
      {0, -1, 6, 5}, {5, -1, 6, 2}, {2, 1, 3, 0}, // slot 5 is not below the count
      {0, 1, 1, 0},                               // nobody else
      {0, 1, 9, 2},                               // a count beyond the eight seats
  };
  for (const Row &r : rows)
    EXPECT_EQ(playback_next_seated(r.from, r.step, r.count), r.next) << r.from << " " << r.step << " " << r.count;
}

} // namespace
