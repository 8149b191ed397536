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
// weapon definitions. Its name is the first of our list that nobody seated has. With teamplay on
// it joins the team with the fewest players (with only one team seated, a second one), so the
// teams even out; otherwise it takes a look (team number, 0 to 19) nobody seated has. Its five
// weapons are different ones with NumBullets > 0 where there are five, picked with `seed`.
ComputerPlayer choose_computer_player(int slot, uint32_t seed);

// The seed a server gives the computer player in `slot`: its own numbers and its choice of
// weapons start from it, so the same seats play the same on every run. `variation` (0 on a
// server) gives the match harness other matches.
uint32_t computer_player_seed(int slot, uint32_t variation = 0);

// The names of the list, for tests.
int computer_player_name_count();
const char *computer_player_name(int index);
