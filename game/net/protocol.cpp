// Message lengths, the bounded message writer, the builders and the field readers.
#include "net/protocol.h"

#include <cstring>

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

Message msg_begin(int type, int capacity) {
  Message m;
  memset(m.bytes, 0, sizeof m.bytes);
  m.capacity = (capacity >= 1 && capacity <= LONGEST_MESSAGE) ? capacity : LONGEST_MESSAGE;
  m.bytes[0] = static_cast<uint8_t>(type & 0xFF);
  m.length = 1;
  m.error = false;
  return m;
}

void msg_put_byte(Message &m, int value) {
  if (m.length >= m.capacity) {
    m.error = true;
    return;
  }
  m.bytes[m.length++] = static_cast<uint8_t>(value & 0xFF);
}

void msg_put_text(Message &m, const char *text, int width) {
  int i = 0;
  if (text)
    for (; i < width - 1 && text[i]; i++)
      msg_put_byte(m, static_cast<uint8_t>(text[i]));
  for (; i < width; i++)
    msg_put_byte(m, 0);
}

bool msg_to_client_ok(const Message &m, int count) {
  return !m.error && m.length == to_client_length(m.bytes[0], count);
}

bool msg_to_server_ok(const Message &m) { return !m.error && m.length == to_server_length(m.bytes[0]); }

// LevelName: 0x00, level name (21).
Message build_level_name(const char *level) {
  Message m = msg_begin(to_client::LevelName);
  msg_put_text(m, level, LEVEL_NAME_FIELD);
  return m;
}

// PlayerInfo: 0x01, slot, team, name (21).
Message build_player_info(int slot, int team, const char *name) {
  Message m = msg_begin(to_client::PlayerInfo);
  msg_put_byte(m, slot);
  msg_put_byte(m, team);
  msg_put_text(m, name, NAME_FIELD);
  return m;
}

// InputFrame: 0x02, then the input byte of each slot 0 to count-1.
Message build_input_frame(const uint8_t *inputs, int count) {
  Message m = msg_begin(to_client::InputFrame);
  if (count < 0 || count > MAX_PLAYERS)
    m.error = true;
  for (int i = 0; i < count && !m.error; i++)
    msg_put_byte(m, inputs[i]);
  return m;
}

// PlayerQuit: 0x03, slot.
Message build_player_quit(int slot) {
  Message m = msg_begin(to_client::PlayerQuit);
  msg_put_byte(m, slot);
  return m;
}

// PlayerWeapons: 0x04, slot, weapon 1 .. weapon 5.
Message build_player_weapons(int slot, const int8_t *weapons) {
  Message m = msg_begin(to_client::PlayerWeapons);
  msg_put_byte(m, slot);
  for (int k = 0; k < WEAPON_SLOTS; k++)
    msg_put_byte(m, weapons[k]);
  return m;
}

// GameStart: 0x05.
Message build_game_start() { return msg_begin(to_client::GameStart); }

// PlayerCount: 0x06, count.
Message build_player_count(int count) {
  Message m = msg_begin(to_client::PlayerCount);
  msg_put_byte(m, count);
  return m;
}

// YourSlot: 0x07, slot.
Message build_your_slot(int slot) {
  Message m = msg_begin(to_client::YourSlot);
  msg_put_byte(m, slot);
  return m;
}

// GameSettings: 0x08, game type, teamplay (each the setting's low 8 bits).
Message build_game_settings(int game_type, int teamplay) {
  Message m = msg_begin(to_client::GameSettings);
  msg_put_byte(m, game_type);
  msg_put_byte(m, teamplay);
  return m;
}

// ChatLine: 0x09, slot, text (50).
Message build_chat_line(int slot, const char *text) {
  Message m = msg_begin(to_client::ChatLine);
  msg_put_byte(m, slot);
  msg_put_text(m, text, TEXT_FIELD);
  return m;
}

// JoinWeapons: 0x00, weapon 1 .. weapon 5.
Message build_join_weapons(const int8_t *weapons) {
  Message m = msg_begin(to_server::JoinWeapons);
  for (int k = 0; k < WEAPON_SLOTS; k++)
    msg_put_byte(m, weapons[k]);
  return m;
}

// JoinName: 0x01, team, name (21).
Message build_join_name(int team, const char *name) {
  Message m = msg_begin(to_server::JoinName);
  msg_put_byte(m, team);
  msg_put_text(m, name, NAME_FIELD);
  return m;
}

// Input: 0x02, input byte (bit 7 always 0).
Message build_input(int input_byte) {
  Message m = msg_begin(to_server::Input);
  msg_put_byte(m, input_byte & 0x7F);
  return m;
}

// Quit: 0x03.
Message build_quit() { return msg_begin(to_server::Quit); }

// Say: 0x04, text (50).
Message build_say(const char *text) {
  Message m = msg_begin(to_server::Say);
  msg_put_text(m, text, TEXT_FIELD);
  return m;
}

// StartRequest: 0x05.
Message build_start_request() { return msg_begin(to_server::StartRequest); }

void read_text_field(const uint8_t *field, int width, char *out) {
  if (width <= 0)
    return;
  memcpy(out, field, static_cast<size_t>(width));
  out[width - 1] = 0;
}

int wire_slot(uint8_t byte) { return byte < MAX_PLAYERS ? byte : -1; }
