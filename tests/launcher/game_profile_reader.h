// Reading a player file through the game's own profile loader, apart from any Qt code.
#pragma once

struct GameProfileKeys {
  int key_fire = -1;      // the profile's KeyFire after loading
  int allegro_index = -1; // the keyboard index the game tests for it
  int left_ctrl = -1;     // the keyboard library's index of the left Ctrl key
};

// Loads "Player.cfg" (over "Grubo!.cfg") from `folder` as the game does at start-up. 0 or 1.
int game_profile_keys(const char *folder, GameProfileKeys &out);
