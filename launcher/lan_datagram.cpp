// Building the LAN query and reading a server's answer.
#include "lan_datagram.h"

#include <cstring>

namespace {

// Builds the fixed-size query and turns a server's answer into a LanAnswer, both through the byte
// offsets below. A datagram passes every check before its fields are copied, so the caller gets a
// complete answer or keeps its own value untouched. The accepted TCP port then decides the text
// the game program is given to join or watch.
constexpr char QUERY_MAGIC[] = "GRUBO?";
constexpr char ANSWER_MAGIC[] = "GRUBO!";
constexpr size_t MAGIC_BYTES = 6;

// Answer offsets.
constexpr size_t AT_VERSION = 6, AT_STATE = 7, AT_GAME_TYPE = 8, AT_TEAMPLAY = 9, AT_PLAYERS = 10, AT_CAPACITY = 11,
                 AT_FLAGS = 12, AT_SERVER_NAME = 13, AT_LEVEL_NAME = 34, AT_PORT = 55;
static_assert(AT_LEVEL_NAME == AT_SERVER_NAME + LAN_NAME_FIELD && AT_PORT == AT_LEVEL_NAME + LAN_NAME_FIELD &&
              LAN_ANSWER_BYTES == AT_PORT + 2 && LAN_ANSWER_BYTES <= LAN_QUERY_BYTES);

std::string name_field(const uint8_t *field) {
  size_t length = 0;
  while (length < LAN_NAME_FIELD - 1 && field[length] != 0)
    length++;
  return std::string(reinterpret_cast<const char *>(field), length);
}

} // namespace

std::array<uint8_t, LAN_QUERY_BYTES> lan_query() {
  // The braces zero the whole array, so the bytes after the version go out as zeros.
  std::array<uint8_t, LAN_QUERY_BYTES> q{};
  memcpy(q.data(), QUERY_MAGIC, MAGIC_BYTES);
  q[AT_VERSION] = LAN_VERSION;
  return q;
}

int read_lan_answer(const uint8_t *bytes, size_t size, LanAnswer &out) {
  // The length is tested before the memcmp, so no fixed offset used here or below reads past the
  // datagram.
  if (!bytes || size != LAN_ANSWER_BYTES || memcmp(bytes, ANSWER_MAGIC, MAGIC_BYTES) != 0 ||
      bytes[AT_VERSION] != LAN_VERSION)
    return 1;
  int state = bytes[AT_STATE], players = bytes[AT_PLAYERS], capacity = bytes[AT_CAPACITY];
  // Low byte first: bytes 218 and 10 give 218 + 10 * 256 = 2778.
  int port = bytes[AT_PORT] | bytes[AT_PORT + 1] << 8;
  if (state > 1 || capacity != LAN_CAPACITY || players > capacity || port == 0)
    return 1;
  LanAnswer a;
  a.state = state;
  // The cast keeps the sign: byte 255 becomes -1.
  a.game_type = static_cast<int8_t>(bytes[AT_GAME_TYPE]);
  a.teamplay = bytes[AT_TEAMPLAY] != 0;
  a.players = players;
  a.capacity = capacity;
  a.dedicated = (bytes[AT_FLAGS] & LAN_FLAG_DEDICATED) != 0;
  a.joinable = (bytes[AT_FLAGS] & LAN_FLAG_JOINABLE) != 0;
  a.watchable = (bytes[AT_FLAGS] & LAN_FLAG_WATCHABLE) != 0;
  a.server_name = name_field(bytes + AT_SERVER_NAME);
  a.level_name = name_field(bytes + AT_LEVEL_NAME);
  a.tcp_port = port;
  out = a;
  return 0;
}

std::string join_target(const std::string &address, int tcp_port) {
  return tcp_port == GAME_PORT ? address : address + ":" + std::to_string(tcp_port);
}

std::string watch_target(const std::string &address, int tcp_port) {
  return address + ":" + std::to_string(tcp_port + 1);
}

bool takes_watcher(const LanAnswer &answer) {
  // Port 65535 is refused because watch_target would name 65536, which no TCP port can be.
  return answer.watchable && answer.tcp_port > 0 && answer.tcp_port < 65535;
}
