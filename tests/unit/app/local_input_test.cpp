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

TEST_F(LocalInput, EscapeIsAllegrosEscapeKey) {
  EXPECT_FALSE(player_gives_up());
  key[KEY_ESC] = 1;
  EXPECT_TRUE(player_gives_up());
}

} // namespace
