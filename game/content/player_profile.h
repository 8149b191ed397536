// The local player's profile from "Player.cfg": name, team, weapons and keys.
#pragma once

#include "core/config_keys.h"
#include "core/limits.h"

#include <cstdint>
#include <span>

// Key fields hold the player file's key numbers (the older keyboard numbering); the keyboard
// layer translates them when it reads the keys.
struct PlayerProfile {
  char PlayerName[NAME_CHARS + 1] = "Player";
  int8_t KeyJump = 11;   // K
  int8_t KeyFire = 12;   // L
  int8_t KeyChange = 10; // J
  int8_t KeyLeft = 82;
  int8_t KeyRight = 83;
  int8_t KeyUp = 84;
  int8_t KeyDown = 85;
  int8_t KeyChat = 20; // T
  int8_t Team = 0;
  int8_t Weapons[WEAPON_SLOTS] = {};
};

extern PlayerProfile profile;

// The keys and the team with their defaults (the name and the five weapons are read beside them).
std::span<const ConfigKey<PlayerProfile>> profile_keys();

void reset_player_profile();
// Makes "Player.cfg" the override file and reads the profile; "Player.cfg" stays the override.
void load_player_profile();
