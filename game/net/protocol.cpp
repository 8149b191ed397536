// Message lengths, text fields, the input byte and the input table.
#include "net/protocol.h"

#include "content/player_profile.h"
#include "core/keyboard.h"
#include "core/session.h"
#include "net/chat.h"
#include "net/client.h"
#include "net/server.h"
#include "net/sockets.h"
#include "world/view_state.h"

#include <cstring>

uint8_t input_table[MAX_PLAYERS];

int to_client_length(int code, int count) {
  switch (code) {
  case to_client::LevelName:
    return 1 + LEVEL_NAME_FIELD;
  case to_client::PlayerInfo:
    return 3 + NAME_FIELD;
  case to_client::InputFrame:
    // A count outside 0 to 8 is never stored (the client ignores such a PlayerCount).
    return (count >= 0 && count <= MAX_PLAYERS) ? 1 + count : -1;
  case to_client::PlayerQuit:
    return 2;
  case to_client::PlayerWeapons:
    return 2 + WEAPON_SLOTS;
  case to_client::GameStart:
    return 1;
  case to_client::PlayerCount:
    return 2;
  case to_client::YourSlot:
    return 2;
  case to_client::GameSettings:
    return 3;
  case to_client::ChatLine:
    return 2 + TEXT_FIELD;
  default:
    return -1;
  }
}

int to_server_length(int code) {
  switch (code) {
  case to_server::JoinWeapons:
    return 1 + WEAPON_SLOTS;
  case to_server::JoinName:
    return 2 + NAME_FIELD;
  case to_server::Input:
    return 2;
  case to_server::Quit:
    return 1;
  case to_server::Say:
    return 1 + TEXT_FIELD;
  case to_server::StartRequest:
    return 1;
  default:
    return -1;
  }
}

void msg_put_text(const char *text, int width) {
  int i = 0;
  if (text)
    for (; i < width - 1 && text[i]; i++)
      msg_put_byte(static_cast<uint8_t>(text[i]));
  for (; i < width; i++)
    msg_put_byte(0);
}

void read_text_field(const uint8_t *field, int width, char *out) {
  if (width <= 0)
    return;
  memcpy(out, field, static_cast<size_t>(width));
  out[width - 1] = 0;
}

int wire_slot(uint8_t byte) { return byte < MAX_PLAYERS ? byte : -1; }

int local_input_byte() {
  if (chat_active)
    return 0;
  // Bit order: Jump, Fire, Change, Left, Right, Up, Down.
  const int8_t keys[CONTROL_COUNT] = {profile.KeyJump,  profile.KeyFire, profile.KeyChange, profile.KeyLeft,
                                      profile.KeyRight, profile.KeyUp,   profile.KeyDown};
  int byte = 0;
  for (int bit = 0; bit < CONTROL_COUNT; bit++)
    if (player_key_held(keys[bit]))
      byte |= 1 << bit;
  return byte;
}

int gather_local_input() {
  int byte = local_input_byte();
  if (is_server) {
    int slot = local_slot_index();
    input_table[slot] = static_cast<uint8_t>(byte);
    input_received[slot] = 1;
  } else {
    client_send_input(byte);
  }
  return byte;
}

void protocol_reset() { memset(input_table, 0, sizeof input_table); }
