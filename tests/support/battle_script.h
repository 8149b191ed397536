// A battle recording for lock-step tests: eight worms with heavy weapons on a shipped level, fed
// a random but reproducible input script.
#pragma once

#include "record/recording.h"

#include <cstdint>
#include <cstdio>

// Heavy weapons of the shipped content: cluster bombs, fire, meteors, borers, swarms, and two
// with laser sights (traced every frame).
constexpr int8_t BATTLE_WEAPONS[2][WEAPON_SLOTS] = {{9, 19, 30, 4, 11}, {8, 31, 28, 14, 6}};

// `exchanges` exchanges for `players` worms on the level `level_dir`. Each worm keeps a control pattern for a
// few exchanges, then draws a new one; Fire is held in `fire_quarters` patterns out of four
// beyond the random bits (3 by default, so the pools fill).
inline Recording battle_recording(const char *level_dir, int players, int exchanges, uint32_t seed,
                                  int fire_quarters = 3) {
  Recording r{};
  snprintf(r.level, sizeof r.level, "%s", level_dir);
  r.player_count = players;
  r.local_slot = 0;
  for (int slot = 0; slot < players; slot++) {
    RecordedPlayer &p = r.players[slot];
    p.seated = true;
    snprintf(p.name, sizeof p.name, "Worm%d", slot);
    p.team = static_cast<int8_t>(slot % 2);
    for (int k = 0; k < WEAPON_SLOTS; k++)
      p.weapons[k] = BATTLE_WEAPONS[slot % 2][k];
  }
  uint32_t s = seed;
  auto next = [&s] {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  };
  uint8_t held[MAX_PLAYERS] = {};
  int until[MAX_PLAYERS] = {};
  for (int e = 0; e < exchanges; e++) {
    for (int slot = 0; slot < players; slot++) {
      if (e >= until[slot]) {
        uint32_t v = next();
        uint8_t byte = static_cast<uint8_t>(v & 0x7D); // every control but Fire at random
        if (static_cast<int>((v >> 7) % 4) < fire_quarters)
          byte |= 0x02; // Fire
        held[slot] = byte;
        until[slot] = e + 1 + static_cast<int>((v >> 10) % 12);
      }
      r.inputs.push_back(held[slot]);
    }
  }
  return r;
}
