// Registering with a list server: the heartbeat a game server sends and the challenge that
// answers it, UDP datagrams between the game's answering port and the list server's port 2780.
// Nothing of this touches the TCP protocol.
//
// Heartbeat (64 bytes): "GRUBO+" (6), version 1 (1), the game's TCP port (2, little-endian), a
//                       token (16; zeros until the list server has sent one), zeros (39).
// Challenge (23 bytes): "GRUBO*" (6), version 1 (1), a token (16) the list server derives from
//                       the heartbeat's source address and a secret of its own.
// A heartbeat with the token of a challenge makes the list server send the LAN query to the
// source address at the TCP port's number; only an answer to it gets the game listed. The
// challenge is smaller than the heartbeat, and the query no larger, so a forged source address
// never multiplies traffic.
#pragma once

#include <cstdint>

constexpr int LIST_VERSION = 1;
constexpr int LIST_PORT = 2780; // the list server's UDP port and its HTTP port
constexpr int LIST_TOKEN_BYTES = 16;
constexpr int LIST_HEARTBEAT_BYTES = 64;
constexpr int LIST_CHALLENGE_BYTES = 23;

struct ListToken {
  uint8_t bytes[LIST_TOKEN_BYTES];
};

bool list_token_is_zero(const ListToken &t);

void encode_list_heartbeat(int tcp_port, const ListToken &token, uint8_t out[LIST_HEARTBEAT_BYTES]);
// False (leaving the outputs alone) unless `length` bytes are exactly a well-formed heartbeat:
// the magic, the version, a TCP port other than 0 and zeros after the token.
bool decode_list_heartbeat(const uint8_t *data, int length, int &tcp_port, ListToken &token);

void encode_list_challenge(const ListToken &token, uint8_t out[LIST_CHALLENGE_BYTES]);
bool decode_list_challenge(const uint8_t *data, int length, ListToken &token);
