// The games heard on the local network: one entry per address and TCP port, each kept until it
// has not answered for three seconds. Answers are UDP from anyone on the network, so the list is
// bounded in all and per address, and what a flood can push out is first the games that cannot
// be joined anyway.
#pragma once

#include "lan_datagram.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int64_t LAN_GAME_TIMEOUT_MS = 3000;
// A flood of answers from made-up senders cannot grow the list past this.
inline constexpr size_t LAN_GAMES_MAX = 64;
// Nor can one address (one computer, whatever TCP ports its answers name) take more rows than this.
inline constexpr size_t LAN_GAMES_PER_ADDRESS = 4;

struct LanGame {
  std::string address; // dotted IPv4 address to join; "127.0.0.1" for a game on this computer
  LanAnswer answer;
  int64_t heard_ms = 0; // when its last answer came, on the launcher's own monotonic clock
};

// The address to join a game whose answer came from `sender`: one of this computer's own
// addresses means the game on this computer, which is reached at 127.0.0.1 (so it is listed
// once, however many of its addresses the queries reached).
std::string join_address_of(const std::string &sender, const std::vector<std::string> &own_addresses);

// An answer heard at `now_ms`: replaces the game of the same address and TCP port, or adds it.
// When its address already has LAN_GAMES_PER_ADDRESS rows, or the list LAN_GAMES_MAX, it takes the
// place of the longest unheard game that cannot be joined (of that address, or of the whole list);
// a game that can be joined is pushed out only by another that can, and never by one that cannot.
void lan_game_heard(std::vector<LanGame> &games, const std::string &address, const LanAnswer &answer, int64_t now_ms);
// Drops every game whose last answer is LAN_GAME_TIMEOUT_MS or more before `now_ms`.
void lan_games_expire(std::vector<LanGame> &games, int64_t now_ms);

// Whether the game program can join it now: the server takes a new player. What it is given to
// join or watch one: join_target and watch_target (lan_datagram.h).
bool lan_game_joinable(const LanGame &game);
