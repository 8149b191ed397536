// The protocol's tables and codecs: message lengths, text fields, the input byte and the table.
#include "fixtures.h"
#include "world/view_state.h"

#include "content/player_profile.h"
#include "core/session.h"
#include "net/protocol.h"
#include "net/server.h"
#include "net/sockets.h"
#include "world/game_tick.h"

#include <allegro.h>

#include <cstring>

namespace {

// Pins down the wire format, from message lengths and text fields to slot bytes and the outgoing
// buffer's limit, and then the path of player input. Held keys become one byte of bits in
// local_input_byte, gather_local_input stores a host's byte in input_table, and apply_input_table
// spreads the bytes over the worms' controls. Tests that write a message share outgoing_buffer and
// start with msg_begin; the input tests share the global key array, which their fixture clears
// before and after.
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

TEST(NetProtocolLengths, InputFrameFollowsTheCountAndUnknownCodesHaveNone) {
  // One byte for the code and one for each counted slot, so a count of 3 gives 4. The count may
  // run from 0 to 8; outside that the answer is -1, as for an unknown code.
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

TEST(NetProtocolFields, TextsArePaddedWithZerosAndAlwaysTerminated) {
  struct Row {
    const char *text;
    int width;
    const char *kept;
  };
  // A width of 21 holds 20 characters and a zero, so the last row, 21 letters long, loses its "u".
  for (Row r : {Row{"", 21, ""}, Row{"Ann", 21, "Ann"}, Row{"abcdefghijklmnopqrst", 21, "abcdefghijklmnopqrst"},
                Row{"abcdefghijklmnopqrstu", 21, "abcdefghijklmnopqrst"}}) {
    SCOPED_TRACE(r.text);
    msg_begin(1);
    msg_put_text(r.text, r.width);
    // The code byte sits at index 0, so the field starts at 1 and takes its full width however
    // short the text is.
    ASSERT_EQ(outgoing_length, 1 + r.width);
    size_t n = strlen(r.kept);
    EXPECT_EQ(memcmp(outgoing_buffer + 1, r.kept, n), 0);
    for (int i = static_cast<int>(n); i < r.width; i++)
      EXPECT_EQ(outgoing_buffer[1 + i], 0) << i;
  }
}

TEST(NetProtocolFields, AFieldWithoutATerminatorIsCutAtItsLastByte) {
  uint8_t wire[21];
  memset(wire, 'N', sizeof wire);
  char out[21];
  read_text_field(wire, 21, out);
  EXPECT_EQ(std::string(out), std::string(20, 'N'));
  // A zero inside the field ends the text there, even though more N bytes follow it.
  wire[3] = 0;
  read_text_field(wire, 21, out);
  EXPECT_STREQ(out, "NNN");
}

TEST(NetProtocolFields, SlotBytesOutsideTheEightSlotsAreRefused) {
  for (int b = 0; b < 256; b++)
    EXPECT_EQ(wire_slot(static_cast<uint8_t>(b)), b < 8 ? b : -1) << b;
}

TEST(NetProtocolFields, TheOutgoingBufferNeverOverflows) {
  // The code doesn't fit in a byte; only its low eight bits, 0x09, are kept.
  msg_begin(0x109);
  EXPECT_EQ(outgoing_buffer[0], 0x09);
  // Offers twice the capacity: the surplus must be dropped, with outgoing_length stopping at the
  // limit.
  for (int i = 0; i < 2 * NET_BUFFER_BYTES; i++)
    msg_put_byte(i);
  EXPECT_EQ(outgoing_length, NET_BUFFER_BYTES);
}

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
    int held = profile.*r.field;
    key[held] = 1;
    EXPECT_EQ(local_input_byte(), r.bit);
    // Released before the next row, or its bit would show up in that row's result too.
    key[held] = 0;
  }
  EXPECT_EQ(local_input_byte(), 0);
}

TEST_F(NetInputByte, AModifierKeyFromThePlayerFileIsReadAtAllegrosIndex) {
  profile.KeyFire = 105; // L-Ctrl in the player file's numbering
  key[KEY_LCONTROL] = 1;
  EXPECT_EQ(local_input_byte(), INPUT_FIRE);
  // Released first, so that a bit seen below could only come from index 105.
  key[KEY_LCONTROL] = 0;
  key[105] = 1; // Allegro's own key 105 is another key
  EXPECT_EQ(local_input_byte(), 0);
}

TEST_F(NetInputByte, AHostStoresItsByteInItsOwnSlot) {
  is_server = true;
  view.local_slot = 0;
  key[profile.KeyRight] = 1;
  EXPECT_EQ(gather_local_input(), INPUT_RIGHT);
  EXPECT_EQ(input_table[0], INPUT_RIGHT);
  EXPECT_EQ(input_received[0], 1);
}

TEST_F(NetInputByte, ApplyingTheTableSetsTheControlsOfTheCountedSlotsOnly) {
  game.player_count = 3;
  input_table[0] = INPUT_FIRE;
  // All seven input bits at once, which is why slot1 below expects seven ones.
  input_table[1] = 0x7F;
  input_table[2] = INPUT_LEFT | INPUT_UP;
  // Filled as well, so that the zeros expected for slot 3 come from player_count being 3 and not
  // from an empty byte.
  input_table[3] = 0x7F;
  game.worms[1].join_state = JOIN_EMPTY; // applied all the same
  apply_input_table(input_table);
  const int8_t slot0[7] = {0, 1, 0, 0, 0, 0, 0};
  const int8_t slot1[7] = {1, 1, 1, 1, 1, 1, 1};
  // INPUT_LEFT lands at index 3 and INPUT_UP at index 5.
  const int8_t slot2[7] = {0, 0, 0, 1, 0, 1, 0};
  const int8_t none[7] = {0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(game.worms[0].controls, slot0, 7), 0);
  EXPECT_EQ(memcmp(game.worms[1].controls, slot1, 7), 0);
  EXPECT_EQ(memcmp(game.worms[2].controls, slot2, 7), 0);
  EXPECT_EQ(memcmp(game.worms[3].controls, none, 7), 0) << "slot 3 lies beyond player_count";
}

} // namespace
