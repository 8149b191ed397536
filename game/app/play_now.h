// "-playnow [SKILL]": a playing host alone with three computer players on a level chosen at
// random, whose match starts at once. Only such a host may use it: nobody could join a game that
// starts before anyone can, so it opens no port and answers no LAN query.
#pragma once

#include <string>
#include <vector>

constexpr int PLAY_NOW_COMPUTER_PLAYERS = 3;

// The folders under "lev" that can be levels (names level_name_is_safe accepts, of at most 20
// characters), in name order; as the launcher lists them, none whose name begins with ".".
std::vector<std::string> play_now_levels();

// After the settings are read: three computer players of the skill given on the command line
// (else the settings' BotSkill) on a level chosen at random from play_now_levels (Map stays when
// there is none), said in the log. Result 0, or GAME_EXIT_USAGE when the skill given is not 0,
// 1 or 2 (said on standard error).
int play_now_prepare();
