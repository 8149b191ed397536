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

TEST(LivePlayback, NeverPastTheEdgeAndAFrameMoreWhileKeepingUpFromBehind) {
  struct Row {
    const char *what;
    int speed;
    bool paused, following;
    int32_t behind;
    int frames;
    bool following_after;
  } rows[] = {
      {"at the edge it waits, and keeps up from then on", 0, false, false, 0, 0, true},
      {"keeping up, one exchange behind", 0, false, true, 2, 1, true},
      {"keeping up, further behind: one more", 0, false, true, 3, 2, true},
      {"keeping up, a frame behind: that frame", 0, false, true, 1, 1, true},
      {"behind after a pause: the usual pace", 0, false, false, 500, 1, false},
      {"eight times, but only up to the edge", 3, false, false, 5, 5, false},
      {"eight times far behind", 3, false, false, 500, 8, false},
      {"paused: nothing, and no longer keeping up", 0, true, true, 50, 0, false},
      {"paused at the edge stays behind", 0, true, true, 0, 0, false},
      {"slower than one is not keeping up", -1, false, true, 50, 0, false},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    Playback p;
    p.live = true;
    p.speed = r.speed;
    p.paused = r.paused;
    p.following = r.following;
    playback_apply_keys(p, no_keys()); // a pause or a slower speed leaves the edge behind
    EXPECT_EQ(playback_live_frames_this_tick(p, r.behind), r.frames);
    EXPECT_EQ(p.following, r.following_after);
  }
}

TEST(LivePlayback, TheLineSaysLiveOrHowFarBehindAndTheCatchUp) {
  struct Row {
    bool following, paused, over;
    int frame, edge;
    const char *shown;
  } rows[] = {
      {true, false, false, 1200, 1203, "live  frame 1200  x1  follows Ann"},
      {false, false, false, 1201, 1203, "live  frame 1201  x1  follows Ann"},
      {false, true, false, 700, 1203, "12 s behind  frame 700  x1  follows Ann  paused"},
      {false, false, true, 700, 1203, "over  frame 700  x1  follows Ann"},
  };
  for (const Row &r : rows) {
    Playback p;
    p.live = true;
    p.following = r.following;
    p.paused = r.paused;
    p.over = r.over;
    char line[PLAYBACK_LINE_BYTES];
    playback_status_line(line, r.frame, r.edge, p, "Ann");
    EXPECT_STREQ(line, r.shown);
  }
  char line[PLAYBACK_LINE_BYTES];
  playback_catch_up_line(line, 321, 1201);
  EXPECT_STREQ(line, "catching up  frame 321/1201");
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
