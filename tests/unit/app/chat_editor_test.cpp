// The chat prompt: opening, the line editor, the prompt drawn, and where a finished line goes
// for a client, a playing host and a dedicated server (over socket pairs, no port needed).
#include "screen/buffers.h" // first: its names must be seen before Allegro's macros
#include "world/view_state.h"

#include "net_peer.h"

#include "app/chat_editor.h"
#include "app/local_input.h"
#include "content/images.h"
#include "content/player_profile.h"
#include "core/message_log.h"
#include "net/client.h"
#include "net/protocol.h"

#include <deque>

namespace {

// The keyboard of these tests: the editor takes its presses from here through the two functions
// below, so what is left in the queue shows how many it consumed.
std::deque<int> typed_keys;
int test_key_waiting() { return typed_keys.empty() ? 0 : 1; }
// front() on an empty deque is undefined, so a caller has to see test_key_waiting() return nonzero
// first.
int test_take_key() {
  int k = typed_keys.front();
  typed_keys.pop_front();
  return k;
}

class Chat : public NetFixture {
protected:
  // The editor's side of the connection is one end of a socket pair and the test reads the other
  // through peer. No role is chosen yet: a test calls as_client() or as_host() before anything is
  // sent, which hands `ours` to the net code.
  void SetUp() override {
    NetFixture::SetUp();
    typed_keys.clear();
    chat_set_key_source(test_key_waiting, test_take_key);
    strcpy(profile.PlayerName, "Host");
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    ours = pair[0];
    peer.fd = pair[1];
  }
  void TearDown() override {
    typed_keys.clear();
    // Only the drawing test creates these bitmaps. The pointers are globals, so they are set back
    // to null, or a later test would find a destroyed bitmap.
    if (back_buffer)
      destroy_bitmap(back_buffer);
    back_buffer = nullptr;
    if (font_image)
      destroy_bitmap(font_image);
    font_image = nullptr;
    NetFixture::TearDown();
  }
  void as_client() {
    is_server = false;
    net_adopt_client_socket(ours);
  }
  // The host plays in slot 0 and the peer sits in slot 1, so a broadcast reaches the peer and
  // carries 0 as the speaker's slot.
  void as_host() {
    is_server = true;
    SlotTable[0] = SLOT_HOST;
    view.local_slot = 0;
    strcpy(game.worms[0].name, "Host");
    net_adopt_slot_socket(1, ours);
  }
  static void type(const std::string &text) {
    // The cast keeps a character above 127 from turning into a negative key value.
    for (char c : text)
      chat_type_char(static_cast<uint8_t>(c));
  }
  int ours = -1;
  RawPeer peer;
};

TEST_F(Chat, EditingRules) {
  struct Row {
    const char *what;
    std::vector<int> keys;
    const char *line;
    int active;
  };
  // Allegro delivers a key press with the character in the low byte and the scan code above it,
  // which is why 0x2300 | 'k' types a plain k and a low byte of 0 types nothing.
  const Row rows[] = {
      {"characters are appended", {'h', 'i'}, "hi", 1},
      {"Backspace removes the last one", {'h', 'i', 8}, "h", 1},
      {"Backspace on an empty line closes", {8}, "", 0},
      {"a key without a character adds nothing", {0, 'a', 0}, "a", 1},
      {"only the low 8 bits count", {0x2300 | 'k'}, "k", 1},
      {"Escape and control characters are typed like any other", {27, 7}, "\x1b\x07", 1},
      {"Enter closes and empties", {'a', 13}, "", 0},
      {"nothing is typed into a closed prompt", {13, 'x'}, "", 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    // The prompt's state is global and several rows end with it closed, so every row starts from a
    // reset and opens it by hand.
    chat_reset();
    chat_active = 1;
    for (int k : row.keys)
      chat_type_char(k);
    EXPECT_STREQ(chat_line, row.line);
    EXPECT_EQ(chat_length, static_cast<int>(strlen(row.line)));
    EXPECT_EQ(chat_active, row.active);
  }
}

TEST_F(Chat, SixtyTypedCharactersKeepTheFirstFortyNine) {
  as_client();
  chat_active = 1;
  std::string sixty;
  // The letters run through the alphabet so that the kept part can be told: the first 49 begin
  // with A, while the last 49 would begin with L.
  for (int i = 0; i < 60; i++)
    sixty += static_cast<char>('A' + i % 26);
  type(sixty);
  EXPECT_EQ(std::string(chat_line), sixty.substr(0, 49));
  chat_type_char(13);
  // A say message is 51 bytes: the type 0x04 and a text field of 50, which holds 49 characters and
  // a closing zero.
  EXPECT_EQ(peer.take(51), (Bytes{0x04} + field(sixty.substr(0, 49), 50)));
}

TEST_F(Chat, EnterOnAnEmptyLineSendsNothing) {
  as_client();
  chat_active = 1;
  chat_type_char(13);
  EXPECT_EQ(chat_active, 0);
  EXPECT_EQ(peer.pending(), Bytes{});
}

TEST_F(Chat, AClientSendsSayAndDoesNotShowItsOwnLine) {
  as_client();
  chat_active = 1;
  type("hello");
  chat_type_char(13);
  EXPECT_EQ(peer.take(51), (Bytes{0x04} + field("hello", 50)));
  // The client's log stays empty after Enter, so the sender does not see its line at once.
  EXPECT_EQ(log_history_count(), 0);
}

TEST_F(Chat, APlayingHostBroadcastsItsLineLogsItAndPlaysTheTalkSound) {
  load_talk_sound();
  log_reset();
  as_host();
  chat_active = 1;
  type("gg");
  chat_type_char(13);
  // The broadcast is one byte longer than a client's message: type 0x09, the speaker's slot 0,
  // then the 50-byte text.
  EXPECT_EQ(peer.take(52), (Bytes{0x09, 0} + field("gg", 50)));
  EXPECT_EQ(log_text(), "Host: gg\n");
  ASSERT_EQ(sound_history_count(), 1);
  EXPECT_EQ(sound_history_at(0).number, TALK_SOUND);
}

TEST_F(Chat, ADedicatedServerSendsNothing) {
  // The set-up is that of the playing host, with a connected peer and a named worm, so
  // is_dedicated alone accounts for the silence.
  as_host();
  is_dedicated = true;
  chat_active = 1;
  type("x");
  chat_type_char(13);
  EXPECT_EQ(peer.pending(), Bytes{});
  EXPECT_EQ(log_history_count(), 0);
}

TEST_F(Chat, TheChatKeyOpensThePromptAndThrowsAwayWaitingPresses) {
  // The press that opens the prompt is itself waiting in the queue; unless it is thrown away, the
  // line would start with that t. Once the prompt is open the queue must be left alone, or a chat
  // key still held down would swallow the first letters.
  typed_keys = {'t', 'x'};
  chat_open_check(false);
  EXPECT_EQ(chat_active, 0) << "not held";
  chat_open_check(true);
  EXPECT_EQ(chat_active, 1);
  EXPECT_TRUE(typed_keys.empty());
  typed_keys = {'a'};
  chat_open_check(true);
  EXPECT_EQ(typed_keys.size(), 1u) << "an open prompt keeps what is typed";
}

TEST_F(Chat, TheLocalInputByteIsZeroWhileThePromptIsOpen) {
  profile.KeyFire = 12;
  key[12] = 1;
  EXPECT_EQ(gather_local_input(), INPUT_FIRE);
  // The fire key stays down in key[], so the zero comes from the open prompt and not from a
  // released key.
  chat_active = 1;
  EXPECT_EQ(gather_local_input(), 0);
}

TEST_F(Chat, TheEditorStepTypesWaitingPressesAndStopsWhenThePromptCloses) {
  as_client();
  chat_active = 1;
  // Enter closes the prompt in the middle of the queue, and the z behind it must remain there
  // instead of being typed into a closed line.
  typed_keys = {'o', 'k', 13, 'z'};
  chat_editor_step();
  EXPECT_EQ(peer.take(51), (Bytes{0x04} + field("ok", 50)));
  EXPECT_EQ(chat_active, 0);
  EXPECT_STREQ(chat_line, "");
  EXPECT_EQ(typed_keys.size(), 1u);
}

// The prompt "SAY: %s_" at (2, 142): with a font whose every glyph is a solid 4x6 block, the
// drawn text is a solid bar 4 pixels per character wide.
TEST_F(Chat, ThePromptIsDrawnInEveryFrameThatBeganWithThePromptOpen) {
  font_image = create_bitmap(512, 6);
  clear_to_color(font_image, makecol(255, 255, 255));
  back_buffer = create_bitmap(320, 200);
  // Counts lit pixels rightward from the text's left edge up to the first black one; the solid
  // glyphs leave no gaps, so the count divided by 4 is the number of characters.
  auto drawn_width = [] {
    int w = 0;
    while (w < 320 && getpixel(back_buffer, 2 + w, 142) != 0)
      w++;
    return w;
  };
  auto clear_frame = [] { clear_to_color(back_buffer, 0); };

  clear_frame();
  chat_editor_step();
  EXPECT_EQ(drawn_width(), 0) << "closed: nothing drawn";

  chat_active = 1;
  typed_keys = {'h', 'i'};
  clear_frame();
  chat_editor_step();
  // Both letters were still waiting when the step began, so presses are taken before the prompt is
  // drawn.
  EXPECT_EQ(drawn_width(), 4 * 8) << "\"SAY: hi_\"";
  EXPECT_EQ(getpixel(back_buffer, 1, 142), 0);
  EXPECT_NE(getpixel(back_buffer, 2, 147), 0);
  EXPECT_EQ(getpixel(back_buffer, 2, 148), 0);

  typed_keys = {13};
  clear_frame();
  chat_editor_step();
  // The step has to note whether the prompt is open before it types, and draw afterwards: Enter
  // has already emptied the line, leaving the five characters of "SAY: " and the cursor.
  EXPECT_EQ(drawn_width(), 4 * 6) << "the frame that closed it still shows \"SAY: _\"";

  clear_frame();
  chat_editor_step();
  EXPECT_EQ(drawn_width(), 0);
}

} // namespace
