// The one random sequence every peer shares: a fixed table read through one cursor.
#pragma once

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

// Advances the shared cursor (wrapping from 4999 to 0) and returns the entry there.
int32_t random_draw();
