// The keys a frame acts on, read from Allegro's key array in one place.
#include "app/local_input.h"

#include "content/player_profile.h"
#include "fixtures.h"

#include <allegro.h>

#include <vector>

namespace {

class LocalInput : public ScratchDir {
protected:
  void TearDown() override {
    for (int i = 0; i < KEY_MAX; i++)
      key[i] = 0;
    ScratchDir::TearDown();
  }
};

TEST_F(LocalInput, EachFrameKeyComesFromItsOwnKey) {
  struct Row {
    const char *what;
    std::vector<int> held; // Allegro indices
    int chat_key;          // the profile's KeyChat, in the player file's numbering
    FrameKeys expected;    // start, screenshot, scoreboard, chat
  } rows[] = {
      {"nothing held", {}, 20, {false, false, false, false}},
      {"F1 starts", {KEY_F1}, 20, {true, false, false, false}},
      {"F12 asks for a picture", {KEY_F12}, 20, {false, true, false, false}},
      {"Tab shows the scoreboard", {KEY_TAB}, 20, {false, false, true, false}},
      {"the default chat key T", {KEY_T}, 20, {false, false, false, true}},
      {"a chat key on L-Ctrl, 105 in the player file", {KEY_LCONTROL}, 105, {false, false, false, true}},
      {"Allegro's own 105 is another key", {105}, 105, {false, false, false, false}},
      {"a chat key out of range reads nothing", {KEY_A}, 0, {false, false, false, false}},
      {"all at once", {KEY_F1, KEY_F12, KEY_TAB, KEY_T}, 20, {true, true, true, true}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    local_input_reset();
    for (int i = 0; i < KEY_MAX; i++)
      key[i] = 0;
    for (int k : r.held)
      key[k] = 1;
    profile.KeyChat = static_cast<int8_t>(r.chat_key);
    FrameKeys k = read_frame_keys();
    EXPECT_EQ(k.start, r.expected.start);
    EXPECT_EQ(k.screenshot, r.expected.screenshot);
    EXPECT_EQ(k.scoreboard, r.expected.scoreboard);
    EXPECT_EQ(k.chat, r.expected.chat);
  }
}

TEST_F(LocalInput, F12AsksOncePerPressWhileTheOtherKeysCountWhileHeld) {
  const bool held[] = {true, true, false, true, true};
  const bool picture[] = {true, false, false, true, false};
  for (int frame = 0; frame < 5; frame++) {
    key[KEY_F12] = held[frame];
    key[KEY_TAB] = held[frame];
    FrameKeys k = read_frame_keys();
    EXPECT_EQ(k.screenshot, picture[frame]) << "frame " << frame;
    EXPECT_EQ(k.scoreboard, held[frame]) << "frame " << frame;
  }
  // The reset forgets the press it saw, so a new program takes the held key as a new press.
  local_input_reset();
  EXPECT_TRUE(read_frame_keys().screenshot);
}

TEST_F(LocalInput, ShiftAndCtrlMakeLeftAndRightSeekInsteadOfChangingTheSpeed) {
  struct Row {
    const char *what;
    std::vector<int> held;
    bool faster, slower;
    int seek_seconds, kill;
    bool to_end;
  } rows[] = {
      {"Right alone is faster", {KEY_RIGHT}, true, false, 0, 0, false},
      {"Left alone is slower", {KEY_LEFT}, false, true, 0, 0, false},
      {"Shift and Right: 5 s on", {KEY_LSHIFT, KEY_RIGHT}, false, false, 5, 0, false},
      {"right Shift and Left: 5 s back", {KEY_RSHIFT, KEY_LEFT}, false, false, -5, 0, false},
      {"Ctrl and Left: 30 s back", {KEY_LCONTROL, KEY_LEFT}, false, false, -30, 0, false},
      {"Ctrl wins over Shift", {KEY_RCONTROL, KEY_LSHIFT, KEY_RIGHT}, false, false, 30, 0, false},
      {"Shift alone seeks nowhere", {KEY_LSHIFT}, false, false, 0, 0, false},
      {"Up: the previous kill", {KEY_UP}, false, false, 0, -1, false},
      {"Down: the next kill", {KEY_DOWN}, false, false, 0, 1, false},
      {"End: to the end", {KEY_END}, false, false, 0, 0, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    local_input_reset();
    for (int i = 0; i < KEY_MAX; i++)
      key[i] = 0;
    for (int k : r.held)
      key[k] = 1;
    PlaybackKeys k = read_playback_keys();
    EXPECT_EQ(k.faster, r.faster);
    EXPECT_EQ(k.slower, r.slower);
    EXPECT_EQ(k.seek_seconds, r.seek_seconds);
    EXPECT_EQ(k.kill, r.kill);
    EXPECT_EQ(k.to_end, r.to_end);
    // Held on, nothing happens again.
    PlaybackKeys again = read_playback_keys();
    EXPECT_EQ(again.seek_seconds, 0);
    EXPECT_EQ(again.kill, 0);
    EXPECT_FALSE(again.to_end);
  }
}

TEST_F(LocalInput, EscapeIsAllegrosEscapeKey) {
  EXPECT_FALSE(player_gives_up());
  key[KEY_ESC] = 1;
  EXPECT_TRUE(player_gives_up());
}

} // namespace
