// Who the computer players are: a name of our own list, a team or look, five weapons that fire.
#pragma once

#include "core/limits.h"

#include <cstdint>

struct ComputerPlayer {
  char name[NAME_BYTES];
  int team;
  int8_t weapons[WEAPON_SLOTS];
};

// The computer player for `slot`, given the players already seated (the world's worms) and the
// weapon definitions. Its name is drawn with `seed` from those of our list nobody seated has.
// With teamplay on it joins the team with the fewest players (with only one team seated, a
// second one), so the teams even out; otherwise it takes a look (team number, 0 to 19) nobody
// seated has. Its five weapons are drawn with `seed` from those that fire: one of each role the
// content has (straight, lob, close, digger; the first is in hand at the start), the others
// different ones where there are enough.
ComputerPlayer choose_computer_player(int slot, uint32_t seed);

// The seed of the computer player in `slot` in the match `variation` names: its name, its
// weapons and its own numbers come from it, so the same seed plays the same match again.
uint32_t computer_player_seed(int slot, uint32_t variation = 0);

// The names of the list, for tests.
int computer_player_name_count();
const char *computer_player_name(int index);
