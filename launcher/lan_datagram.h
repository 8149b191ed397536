// Finding games on the local network: the query the launcher sends and the answer a server sends
// back, both UDP datagrams on the game's port number.
//
// Query, exactly 64 bytes:
//   0..5   "GRUBO?"
//   6      version, 1
//   7..63  zero
// Answer, exactly 57 bytes, sent to the query's source from the server's UDP port:
//   0..5   "GRUBO!"
//   6      version, 1
//   7      state: 0 lobby, 1 playing
//   8      GameType (signed byte)
//   9      Teamplay (signed byte, non-zero: on)
//   10     seated players, 0 to 8
//   11     capacity, 8
//   12     flags: bit 0 dedicated server, bit 1 a new player can join now, bit 2 the server keeps
//          inputs sent ahead, bit 3 it takes a watcher now (on the TCP port + 1), bits 4 to 6 the
//          computer players that will join when the game starts (0 once it has)
//   13..33 the server's name: at most 20 characters, zero-padded
//   34..54 the level's name, the same way
//   55..56 the game's TCP port, low byte first
// The answer is never larger than the query, so a server cannot be used to multiply traffic.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int GAME_PORT = 2778;     // the game's TCP port unless its server says otherwise
inline constexpr int LAN_PORT = GAME_PORT; // servers answer queries on the same number, UDP
// A server may listen on another port (its `Port`): each LAN round asks this many UDP ports from
// LAN_PORT on (2778 to 2787).
inline constexpr int LAN_PORTS_ASKED = 10;
inline constexpr size_t LAN_QUERY_BYTES = 64;
inline constexpr size_t LAN_ANSWER_BYTES = 57;
inline constexpr int LAN_VERSION = 1;
inline constexpr int LAN_CAPACITY = 8;
inline constexpr int LAN_NAME_FIELD = 21; // at most 20 characters and a zero byte

inline constexpr int LAN_FLAG_DEDICATED = 1;
inline constexpr int LAN_FLAG_JOINABLE = 2;
inline constexpr int LAN_FLAG_WATCHABLE = 8;

struct LanAnswer {
  int state = 0;     // 0 lobby, 1 playing
  int game_type = 0; // as the server has it; the launcher names 0 and 1
  bool teamplay = false;
  int players = 0; // 0 to capacity
  int capacity = LAN_CAPACITY;
  bool dedicated = false;
  bool joinable = false;
  bool watchable = false;  // it takes a watcher now, on tcp_port + 1
  std::string server_name; // bytes as sent, without the padding
  std::string level_name;
  int tcp_port = 0;
};

std::array<uint8_t, LAN_QUERY_BYTES> lan_query();

// Reads an answer datagram. Result 0, or 1 when the bytes are not a well-formed answer of this
// version: another length, another magic or version, a state other than 0 or 1, a capacity
// other than 8, more players than that, or TCP port 0. A name field's last byte is taken as its
// terminator, whatever it holds.
int read_lan_answer(const uint8_t *bytes, size_t size, LanAnswer &out);

// What the game program is given to reach a listed game (LAN or internet) at `address` with TCP
// port `tcp_port`: to join it, the address, with ":PORT" when that is not GAME_PORT; to watch it
// ("-watch"), the address and the TCP port + 1, where a server takes watchers.
std::string join_target(const std::string &address, int tcp_port);
std::string watch_target(const std::string &address, int tcp_port);
// Whether the server that sent `answer` takes a watcher now, on a port there is (TCP port + 1).
bool takes_watcher(const LanAnswer &answer);
