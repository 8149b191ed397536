// Weapon definitions: one "Weapon.%d" section per weapon, read once into a fixed table.
#pragma once

#include "content/definition_table.h"
#include "content/flight_keys.h"
#include "core/limits.h"

#include <cstdint>
#include <span>

constexpr int WEAPON_NAME_CHARS = 19;

// Units: thousandths of a pixel, thousandths of a pixel per physics step, frames, per mille.
// Entries at and above the count are all zero.
struct WeaponDef : FlightKeys {
  int Index;
  char Name[WEAPON_NAME_CHARS + 1];
  int8_t AffectedByWorm;
  int LaserSight; // -1 none, -2 traced not drawn, -3 zoom follows projectile, else colour 0xRRGGBB
  int BlowAway;
  int ShowFireCone;
  int Ammo;
  int LoadTime;
  int NumBullets;
  int Spread;
  int FireDelay;
  int8_t WeaponType;
  int Sound;
  int ReloadSound;
};

// The weapon's own keys beside the flight keys; Name and ReloadSound (whose default is the
// rules' ReloadSound) are read beside the table.
std::span<const ConfigKey<WeaponDef>> weapon_keys();

extern WeaponDef weapon_defs[MAX_DEFINITIONS];
// Number of loaded entries, 0 to MAX_DEFINITIONS (the configured count, clamped to the table).
extern int weapon_count;

void reset_weapon_defs();
// Reads `WeaponCount` and every "Weapon.%d" section; logs "Loaded %d weapons..." with the
// configured count. Reads the game rules' default reload sound, so the rules come first.
void load_weapon_defs();

// The definition with that number, or null when the number is outside the loaded table.
const WeaponDef *weapon_def(int number);
