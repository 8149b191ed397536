// A scripted stand-in for someone in their first minutes, for measuring the computer players'
// skills against: it walks towards the nearest enemy (jumping where a wall stops it), fires its
// first weapon whenever it is roughly aimed at an enemy on its screen, and never digs, never
// throws the rope and never changes weapon.
#pragma once

#include <cstdint>

struct Newcomer {
  int32_t dead_since; // -1 alive
  int last_input;
};

void newcomer_reset(Newcomer &n);
// The stand-in's input byte in `slot` for this exchange.
int newcomer_input(Newcomer &n, int slot);
