// The one random sequence every peer shares: a fixed table read through one cursor.
#pragma once

#include "world/game_state.h"

#include <array>
#include <cstddef>
#include <cstdint>

constexpr int RANDOM_TABLE_SIZE = 5000;

// Entry i is (r_i mod 2001) - 1000 for the outputs r_i of a fixed linear congruential
// generator, so every value lies in -1000 .. 1000.
constexpr std::array<int32_t, RANDOM_TABLE_SIZE> build_random_table() {
  std::array<int32_t, RANDOM_TABLE_SIZE> t{};
  uint32_t s = 1; // unsigned, so the multiplication wraps modulo 2^32 as the generator needs
  for (std::size_t i = 0; i < t.size(); i++) {
    s = s * 214013u + 2531011u;
    int32_t r = static_cast<int32_t>((s >> 16) & 0x7FFF);
    t[i] = r % 2001 - 1000;
  }
  return t;
}

inline constexpr std::array<int32_t, RANDOM_TABLE_SIZE> RandomTable = build_random_table();
// Every peer must hold this exact table; its first entries are known.
static_assert(RandomTable[0] == -959 && RandomTable[1] == -542 && RandomTable[2] == -669 && RandomTable[3] == -513 &&
              RandomTable[4] == 160 && RandomTable[5] == 717);

// Advances the shared cursor (wrapping from 4999 to 0, and from outside the table to 0) and returns
// the entry there. Inline: holes and bursts take thousands of draws in a busy frame, and a loop
// may hold the cursor in a local with next_random_cursor while it writes pixels.
inline int32_t next_random_cursor(int32_t cursor) {
  int32_t c = cursor + 1;
  return c > RANDOM_TABLE_SIZE - 1 || c < 0 ? 0 : c;
}
inline int32_t random_draw() {
  game.random_cursor = next_random_cursor(game.random_cursor);
  return RandomTable[static_cast<std::size_t>(game.random_cursor)];
}

// Leaves the cursor where `draws` calls of random_draw would (nothing for 0 or fewer), in a few
// steps however many: work that would only take draws can take them this way.
void random_skip(int64_t draws);
