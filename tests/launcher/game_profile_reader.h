// Reading what the launcher wrote through the game's own loaders, apart from any Qt code.
#pragma once

#include <string>

struct GameProfileKeys {
  int key_fire = -1;      // the profile's KeyFire after loading
  int allegro_index = -1; // the keyboard index the game tests for it
  int left_ctrl = -1;     // the keyboard library's index of the left Ctrl key
};

// Loads "Player.cfg" (over "Grubo!.cfg") from `folder` as the game does at start-up. 0 or 1.
int game_profile_keys(const char *folder, GameProfileKeys &out);

// Reads the settings in `folder` as the game does at start-up: `map` gets the level name read,
// `found` whether that level's "level.cfg" is where the game looks for it. 0 or 1.
int game_level_of_settings(const char *folder, std::string &map, bool &found);

// The computer players and their skill the game in `folder` would seat, read as the game does at
// start-up (kept within their ranges). 0 or 1.
int game_computer_players(const char *folder, int &bots, int &skill);
