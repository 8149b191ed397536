// LAN discovery: the query and answer datagrams on UDP port 2778, and a server's answering.
// Nothing of this touches the TCP protocol: a peer that never asks still plays with ours.
//
// Query (64 bytes):  "GRUBO?" (6), version 1 (1), zeros (57).
// Answer (57 bytes): "GRUBO!" (6), version 1 (1), state 0 lobby / 1 playing (1), GameType (1),
//                    Teamplay (1), seated players 0 to 8 (1), capacity 8 (1), flags (1: bit 0
//                    dedicated, bit 1 a new player can join now, bit 2 the server keeps inputs
//                    sent ahead, up to 16 per player, bit 3 it takes a watcher now on the TCP
//                    port + 1, bits 4 to 6 the computer players that will join when the game
//                    starts, 0 once it has), server name (21, NUL-padded),
//                    level name (21, NUL-padded), TCP port (2, little-endian).
// The answer is never larger than the query, so an answer can never amplify a forged query.
#pragma once

#include "core/limits.h"

#include <cstdint>

constexpr int LAN_VERSION = 1;
constexpr int LAN_QUERY_BYTES = 64;
constexpr int LAN_ANSWER_BYTES = 57;
constexpr int LAN_ANSWERS_PER_SECOND = 50; // in all, whoever asks
constexpr int LAN_FLAG_DEDICATED = 1;
constexpr int LAN_FLAG_JOINABLE = 2;
constexpr int LAN_FLAG_KEEPS_EARLY_INPUTS = 4; // a client may send ahead (net/input_queue.h)
constexpr int LAN_FLAG_WATCHABLE = 8;
constexpr int LAN_FLAG_BOTS_SHIFT = 4; // bits 4 to 6: computer players that will join
constexpr int LAN_FLAG_BOTS_MASK = 7;

struct LanAnswer {
  int state; // 0 lobby, 1 playing
  int game_type;
  int teamplay;
  int players;  // seated, 0 to 8
  int capacity; // 8
  int flags;    // LAN_FLAG_*
  char server_name[NAME_BYTES];
  char level[LEVEL_NAME_BYTES];
  int port; // the TCP port
};

// The one well-formed query.
void build_lan_query(uint8_t out[LAN_QUERY_BYTES]);
// Whether `length` bytes are exactly a well-formed query.
bool lan_query_ok(const uint8_t *data, int length);
// Writes the answer's 57 bytes; numbers keep their low 8 bits, texts are cut to 20 characters.
void encode_lan_answer(const LanAnswer &a, uint8_t out[LAN_ANSWER_BYTES]);
// Reads an answer; false (leaving `a` alone) unless `length` bytes are exactly a well-formed one.
// Texts always end in a zero byte.
bool decode_lan_answer(const uint8_t *data, int length, LanAnswer &a);

// At most LAN_ANSWERS_PER_SECOND answers in any second, and at most 10 at once: whether one more
// may go out at `now_ms` (and, when it may, counting it).
bool lan_answer_allowed(int64_t now_ms);

// The server's answering. Opening binds the UDP port; when it cannot, the log says once that LAN
// discovery is off and the server plays on without it. The answering step reads what is waiting
// (a bounded number of datagrams, never waiting) and answers each well-formed query once.
void lan_start_answering();
void lan_answer_queries();
// What this server would answer now.
LanAnswer lan_current_answer();

// Closes the socket and forgets the rate count.
void lan_reset();
