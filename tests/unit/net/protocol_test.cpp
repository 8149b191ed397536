// The protocol's tables and codecs: message lengths, the bounded writer, every builder's bytes,
// text fields, the local input byte and the input table.
#include "net_peer.h"
#include "world/view_state.h"

#include "app/local_input.h"
#include "content/player_profile.h"
#include "core/session.h"
#include "net/protocol.h"
#include "net/server.h"
#include "net/sockets.h"
#include "world/game_tick.h"

#include <allegro.h>

#include <cstring>

namespace {

// The lengths include the type byte, so a message without content, such as code 5 in both
// directions, has length 1. The count of 3 passed for the server's messages matters only to
// InputFrame, the code 2 left out of the list.
TEST(NetProtocolLengths, EveryMessageHasItsFixedLength) {
  struct Row {
    int code, length;
  };
  // Server to client (InputFrame aside).
  for (Row r : {Row{0, 22}, Row{1, 24}, Row{3, 2}, Row{4, 7}, Row{5, 1}, Row{6, 2}, Row{7, 2}, Row{8, 3}, Row{9, 52}})
    EXPECT_EQ(to_client_length(r.code, 3), r.length) << "to client, code " << r.code;
  // Client to server.
  for (Row r : {Row{0, 6}, Row{1, 23}, Row{2, 2}, Row{3, 1}, Row{4, 51}, Row{5, 1}})
    EXPECT_EQ(to_server_length(r.code), r.length) << "to server, code " << r.code;
}

// An input frame is the type byte and one byte for each player, so three players make 4 and the
// limit of eight makes 9. Without a count from 0 to 8 there is no length, and -1 says so, as it
// does for an unknown code. Code 9 shows that the directions have separate tables: it is valid to
// the client and unknown to the server.
TEST(NetProtocolLengths, InputFrameFollowsTheCountAndUnknownCodesHaveNone) {
  EXPECT_EQ(to_client_length(to_client::InputFrame, 0), 1);
  EXPECT_EQ(to_client_length(to_client::InputFrame, 3), 4);
  EXPECT_EQ(to_client_length(to_client::InputFrame, 8), 9);
  EXPECT_EQ(to_client_length(to_client::InputFrame, 9), -1);
  EXPECT_EQ(to_client_length(to_client::InputFrame, -1), -1);
  for (int code : {-2, -1, 10, 127, 128, 255})
    EXPECT_EQ(to_client_length(code, 3), -1) << code;
  for (int code : {-2, -1, 6, 9, 127, 255})
    EXPECT_EQ(to_server_length(code), -1) << code;
}

// One byte of the width is kept for the terminator, so a field of 21 holds at most 20 characters:
// a text of exactly 20 stays whole and one of 21 loses its last. The field takes its full width
// however short the text is, which keeps the message length fixed.
TEST(NetProtocolFields, TextsArePaddedWithZerosAndAlwaysTerminated) {
  struct Row {
    const char *text;
    int width;
    const char *kept;
  };
  for (Row r : {Row{"", 21, ""}, Row{"Ann", 21, "Ann"}, Row{"abcdefghijklmnopqrst", 21, "abcdefghijklmnopqrst"},
                Row{"abcdefghijklmnopqrstu", 21, "abcdefghijklmnopqrst"}}) {
    SCOPED_TRACE(r.text);
    Message m = msg_begin(1);
    msg_put_text(m, r.text, r.width);
    ASSERT_EQ(m.length, 1 + r.width);
    EXPECT_FALSE(m.error);
    size_t n = strlen(r.kept);
    EXPECT_EQ(memcmp(m.bytes + 1, r.kept, n), 0);
    for (int i = static_cast<int>(n); i < r.width; i++)
      EXPECT_EQ(m.bytes[1 + i], 0) << i;
  }
}

TEST(NetProtocolFields, AFieldWithoutATerminatorIsCutAtItsLastByte) {
  uint8_t wire[21];
  // Fills the whole field without a single zero, so the terminator in out has to come from the
  // reader and not from the wire.
  memset(wire, 'N', sizeof wire);
  char out[21];
  read_text_field(wire, 21, out);
  EXPECT_EQ(std::string(out), std::string(20, 'N'));
  wire[3] = 0;
  read_text_field(wire, 21, out);
  EXPECT_STREQ(out, "NNN");
}

TEST(NetProtocolFields, SlotBytesOutsideTheEightSlotsAreRefused) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; b++)
    EXPECT_EQ(wire_slot(static_cast<uint8_t>(b)), b < 8 ? b : -1) << b;
}

TEST(NetProtocolWriter, WritingPastTheCapacityIsAnErrorThatSticks) {
  struct Row {
    const char *what;
    int capacity, writes;
    int length;
    bool error;
  };
  // msg_begin has already used one byte for the type, so a capacity of 6 takes five writes and the
  // sixth is an error. The length stops at the capacity however many writes follow.
  const Row rows[] = {
      {"filled exactly", 6, 5, 6, false},
      {"one byte too many", 6, 6, 6, true},
      {"far too many", 6, 100, 6, true},
      {"the longest message", LONGEST_MESSAGE, LONGEST_MESSAGE - 1, LONGEST_MESSAGE, false},
      {"a capacity beyond the record is the record's", 1000, LONGEST_MESSAGE, LONGEST_MESSAGE, true},
      {"only the type byte fits", 1, 1, 1, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    Message m = msg_begin(0x109, r.capacity);
    EXPECT_EQ(m.bytes[0], 0x09) << "the type's low 8 bits";
    for (int i = 0; i < r.writes; i++)
      msg_put_byte(m, i + 1);
    EXPECT_EQ(m.length, r.length);
    EXPECT_EQ(m.error, r.error);
    // Write number i stores i + 1 at index i + 1, so the last byte equals its own index: with a
    // length of 6, bytes[5] is 5. A refused write that landed there anyway would leave a larger
    // value. With a length of 1 the last byte is the type, 0x09.
    EXPECT_EQ(m.bytes[r.length - 1], r.length == 1 ? 0x09 : r.length - 1) << "nothing overwritten";
  }
  // An error is never cleared by a later write that would fit: the message is not sent at all.
  Message m = msg_begin(to_client::PlayerQuit, 2);
  msg_put_byte(m, 1);
  msg_put_byte(m, 2);
  EXPECT_TRUE(m.error);
  EXPECT_FALSE(msg_to_client_ok(m, 0));
}

TEST(NetProtocolWriter, EveryBuilderMakesExactlyItsMessagesBytes) {
  // Negative values show that a signed byte goes out unchanged as two's complement: -4 is 256 - 4
  // = 252, or 0xFC.
  const int8_t weapons[5] = {1, 2, 3, -4, 127};
  const uint8_t inputs[3] = {0x02, 0x00, 0x28};
  struct Row {
    const char *what;
    Message m;
    bool to_client;
    Bytes bytes;
  };
  // Some rows carry values too large for their field on purpose: 0x101 keeps its low byte 0x01, a
  // name of 25 letters is cut to 20, and an input of 0xFF loses bit 7 and becomes 0x7F.
  const Row rows[] = {
      {"LevelName", build_level_name("Caves"), true, Bytes{0x00} + field("Caves", 21)},
      {"PlayerInfo", build_player_info(2, -1, "Ann"), true, Bytes{0x01, 2, 0xFF} + field("Ann", 21)},
      {"InputFrame of three", build_input_frame(inputs, 3), true, Bytes{0x02, 0x02, 0x00, 0x28}},
      {"PlayerQuit", build_player_quit(7), true, Bytes{0x03, 7}},
      {"PlayerWeapons", build_player_weapons(1, weapons), true, Bytes{0x04, 1, 1, 2, 3, 0xFC, 0x7F}},
      {"GameStart", build_game_start(), true, Bytes{0x05}},
      {"PlayerCount", build_player_count(3), true, Bytes{0x06, 3}},
      {"YourSlot", build_your_slot(4), true, Bytes{0x07, 4}},
      {"GameSettings", build_game_settings(0x101, -1), true, Bytes{0x08, 0x01, 0xFF}},
      {"ChatLine", build_chat_line(0, "hi"), true, Bytes{0x09, 0} + field("hi", 50)},
      {"JoinWeapons", build_join_weapons(weapons), false, Bytes{0x00, 1, 2, 3, 0xFC, 0x7F}},
      {"JoinName", build_join_name(1, std::string(25, 'N').c_str()), false,
       Bytes{0x01, 1} + field(std::string(20, 'N'), 21)},
      {"Input keeps bit 7 clear", build_input(0xFF), false, Bytes{0x02, 0x7F}},
      {"Quit", build_quit(), false, Bytes{0x03}},
      {"Say", build_say("hello"), false, Bytes{0x04} + field("hello", 50)},
      {"StartRequest", build_start_request(), false, Bytes{0x05}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(Bytes(r.m.bytes, r.m.bytes + r.m.length), r.bytes);
    EXPECT_FALSE(r.m.error);
    // The count of 3 matters only to the InputFrame row, which is built for three players. The
    // check ties each builder to the length tables, so a change to one without the other fails
    // here.
    EXPECT_TRUE(r.to_client ? msg_to_client_ok(r.m, 3) : msg_to_server_ok(r.m)) << "the protocol's length";
  }
  uint8_t nine[9] = {};
  EXPECT_TRUE(build_input_frame(nine, 9).error) << "no frame for more than eight players";
}

// The key array is Allegro's and shared by the whole program, so it is cleared before and after
// each test; a key left down would set a bit in the next one. These tests write to it directly in
// place of a keyboard.
class NetInputByte : public ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    for (int i = 0; i < KEY_MAX; i++)
      key[i] = 0;
  }
  void TearDown() override {
    for (int i = 0; i < KEY_MAX; i++)
      key[i] = 0;
    reset_session();
    ScratchDir::TearDown();
  }
};

TEST_F(NetInputByte, EachProfileKeySetsItsBit) {
  struct Row {
    int8_t PlayerProfile::*field;
    int bit;
  };
  const Row rows[] = {{&PlayerProfile::KeyJump, INPUT_JUMP},     {&PlayerProfile::KeyFire, INPUT_FIRE},
                      {&PlayerProfile::KeyChange, INPUT_CHANGE}, {&PlayerProfile::KeyLeft, INPUT_LEFT},
                      {&PlayerProfile::KeyRight, INPUT_RIGHT},   {&PlayerProfile::KeyUp, INPUT_UP},
                      {&PlayerProfile::KeyDown, INPUT_DOWN}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.bit);
    // Reads the key number that the profile gives for this action and holds that entry down. This
    // works only while the profile's keys have the same number in the player file as in Allegro;
    // the next test covers a key where the two differ.
    int held = profile.*r.field;
    key[held] = 1;
    EXPECT_EQ(gather_local_input(), r.bit);
    key[held] = 0;
  }
  EXPECT_EQ(gather_local_input(), 0);
}

TEST_F(NetInputByte, AModifierKeyFromThePlayerFileIsReadAtAllegrosIndex) {
  // The player file and Allegro number the modifier keys differently, so the stored number has to
  // be translated before the key array is read. The test checks both ways: the translated key sets
  // the bit, and the entry at the raw number does not.
  profile.KeyFire = 105; // L-Ctrl in the player file's numbering
  key[KEY_LCONTROL] = 1;
  EXPECT_EQ(gather_local_input(), INPUT_FIRE);
  key[KEY_LCONTROL] = 0;
  key[105] = 1; // Allegro's own key 105 is another key
  EXPECT_EQ(gather_local_input(), 0);
}

TEST_F(NetInputByte, AHostsExchangeTakesItsOwnByteFromTheKeyboardIntoItsSlot) {
  is_server = true;
  server_begin_match();
  server_process(true);
  // Set before the exchange because gather_local_input is passed in as a hook and reads the keys
  // while the exchange runs. The host's own byte then lands in slot 0 without passing through a
  // socket.
  key[profile.KeyRight] = 1;
  server_exchange(ExchangeHooks{gather_local_input, test_give_up});
  EXPECT_EQ(input_table[0], INPUT_RIGHT);
  EXPECT_EQ(inputs_complete, 0);
}

// Each of the seven low bits of an input byte sets one control, so 0x7F sets them all, and LEFT
// with UP sets entries 3 and 5. Slot 3 has a full byte in the table too, so its controls stay zero
// only because player_count ends the loop before it; a slot's join state plays no part.
TEST_F(NetInputByte, ApplyingTheTableSetsTheControlsOfTheCountedSlotsOnly) {
  game.player_count = 3;
  input_table[0] = INPUT_FIRE;
  input_table[1] = 0x7F;
  input_table[2] = INPUT_LEFT | INPUT_UP;
  input_table[3] = 0x7F;
  game.worms[1].join_state = JOIN_EMPTY; // applied all the same
  apply_input_table(input_table);
  const int8_t slot0[7] = {0, 1, 0, 0, 0, 0, 0};
  const int8_t slot1[7] = {1, 1, 1, 1, 1, 1, 1};
  const int8_t slot2[7] = {0, 0, 0, 1, 0, 1, 0};
  const int8_t none[7] = {0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(game.worms[0].controls, slot0, 7), 0);
  EXPECT_EQ(memcmp(game.worms[1].controls, slot1, 7), 0);
  EXPECT_EQ(memcmp(game.worms[2].controls, slot2, 7), 0);
  EXPECT_EQ(memcmp(game.worms[3].controls, none, 7), 0) << "slot 3 lies beyond player_count";
}

} // namespace
