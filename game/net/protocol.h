// The wire protocol: message codes and lengths of both directions, field widths, the bounded
// message writer, the builder of every message, field readers and the input byte.
//
// A message is one type byte and a fixed payload; its length follows from its code and its
// direction, except InputFrame, whose length is 1 + the last PlayerCount. There are no
// multi-byte integers. Every slot, count and text read from the wire is checked here or where
// it is used, before it indexes anything.
#pragma once

#include "core/limits.h"

#include <cstdint>

// Field widths in bytes.
constexpr int NAME_FIELD = NAME_BYTES;             // at most 20 characters and a zero byte
constexpr int LEVEL_NAME_FIELD = LEVEL_NAME_BYTES; // same form as a name
constexpr int TEXT_FIELD = CHAT_TEXT_BYTES;        // one chat line: at most 49 characters and a zero byte

// The longest message of the protocol: ChatLine.
constexpr int LONGEST_MESSAGE = 2 + TEXT_FIELD;

// Messages from the server to a client.
namespace to_client {
constexpr int LevelName = 0;     // 0x00, level name (21)
constexpr int PlayerInfo = 1;    // 0x01, slot, team, name (21)
constexpr int InputFrame = 2;    // 0x02, one input byte for each slot 0 to count-1
constexpr int PlayerQuit = 3;    // 0x03, slot
constexpr int PlayerWeapons = 4; // 0x04, slot, weapon 1 .. weapon 5
constexpr int GameStart = 5;     // 0x05
constexpr int PlayerCount = 6;   // 0x06, count
constexpr int YourSlot = 7;      // 0x07, slot
constexpr int GameSettings = 8;  // 0x08, game type, teamplay
constexpr int ChatLine = 9;      // 0x09, slot, text (50)
constexpr int CODE_COUNT = 10;
} // namespace to_client

// Messages from a client to the server; the sender is known from the connection it came on.
namespace to_server {
constexpr int JoinWeapons = 0;  // 0x00, weapon 1 .. weapon 5
constexpr int JoinName = 1;     // 0x01, team, name (21)
constexpr int Input = 2;        // 0x02, input byte
constexpr int Quit = 3;         // 0x03
constexpr int Say = 4;          // 0x04, text (50)
constexpr int StartRequest = 5; // 0x05
constexpr int CODE_COUNT = 6;
} // namespace to_server

// Total length (type byte included) of a message the server sends, with `count` the receiver's
// current player_count for InputFrame; -1 for a code that is not in the protocol.
int to_client_length(int code, int count);
// Total length of a message a client sends; -1 for a code that is not in the protocol.
int to_server_length(int code);

// One message being built: the type byte and its payload. Writing past `capacity` is an error
// that sticks, and a message with an error is never sent: no byte is ever dropped in silence.
struct Message {
  uint8_t bytes[LONGEST_MESSAGE];
  int length;   // bytes written so far
  int capacity; // bytes it may hold, at most LONGEST_MESSAGE
  bool error;   // a write did not fit
};

// A message holding only its type code (low 8 bits); a capacity outside 1 to LONGEST_MESSAGE
// becomes LONGEST_MESSAGE.
Message msg_begin(int type, int capacity = LONGEST_MESSAGE);
// Appends the low 8 bits of `value`; when it does not fit, sets the error instead.
void msg_put_byte(Message &m, int value);
// Appends `width` bytes: the text up to its zero byte, then zeros. A text of `width` characters
// or more keeps width - 1 of them, so the field always ends in 0.
void msg_put_text(Message &m, const char *text, int width);
// Whether the message is whole: no error and exactly the protocol's length for its code.
bool msg_to_client_ok(const Message &m, int count);
bool msg_to_server_ok(const Message &m);

// Messages from the server, built whole (bytes as listed beside each code above).
Message build_level_name(const char *level);
Message build_player_info(int slot, int team, const char *name);
Message build_input_frame(const uint8_t *inputs, int count);
Message build_player_quit(int slot);
Message build_player_weapons(int slot, const int8_t *weapons);
Message build_game_start();
Message build_player_count(int count);
Message build_your_slot(int slot);
Message build_game_settings(int game_type, int teamplay);
Message build_chat_line(int slot, const char *text);

// Messages from a client.
Message build_join_weapons(const int8_t *weapons);
Message build_join_name(int team, const char *name);
Message build_input(int input_byte);
Message build_quit();
Message build_say(const char *text);
Message build_start_request();

// Copies a `width`-byte text field into `out` (at least `width` bytes) and forces a zero into
// its last byte, so that a field without a terminator never makes anyone read past it.
void read_text_field(const uint8_t *field, int width, char *out);
// A slot byte from the wire as an index 0 to 7, or -1 when it is outside.
int wire_slot(uint8_t byte);
// A signed byte from the wire (team, weapon, setting, count).
inline int wire_signed(uint8_t byte) { return static_cast<int8_t>(byte); }

// The input byte: bit 0 is the least significant; bit 7 is always 0.
constexpr int INPUT_JUMP = 1;
constexpr int INPUT_FIRE = 2;
constexpr int INPUT_CHANGE = 4;
constexpr int INPUT_LEFT = 8;
constexpr int INPUT_RIGHT = 16;
constexpr int INPUT_UP = 32;
constexpr int INPUT_DOWN = 64;
