// Weapon definitions: one "Weapon.%d" section per weapon, read once into a fixed table.
#pragma once

#include "core/limits.h"

#include <cstdint>

constexpr int WEAPON_NAME_CHARS = 19;

// A configured definition count as the number of table entries it fills.
inline int def_table_count(int configured) {
  return configured < 0 ? 0 : (configured > MAX_DEFINITIONS ? MAX_DEFINITIONS : configured);
}

// Units: thousandths of a pixel, thousandths of a pixel per physics step, frames, per mille.
// Entries at and above the count are all zero.
struct WeaponDef {
  int Index;
  char Name[WEAPON_NAME_CHARS + 1];
  int8_t AffectedByWorm;
  int LaserSight; // -1 none, -2 traced not drawn, -3 zoom follows projectile, else colour 0xRRGGBB
  int BlowAway;
  int BlowOnHit;
  int ShowFireCone;
  int Ammo;
  int LoadTime;
  int NumBullets;
  int InitialSpeed;
  int SpeedVariation;
  int Spread;
  int BounceFactor;
  int FireDelay;
  int FirstFrame;
  int NumFrames;
  int FrameDelay;
  int Gravity;
  int TimeToExplode;
  int Explosion;
  int8_t Shrapnel;
  int ShrapnelCount;
  int8_t AffectShrapnelSpeed;
  int8_t ExplodeOnGround;
  int8_t ExplodeOnWorm;
  int8_t RemoveOnWorm;
  int SpecialTrail;
  int8_t SpecialTrailDelay;
  int ObjectTrail;
  int8_t ObjectTrailDelay;
  int AffectObjectSpeed;
  int BulletColor;
  int ExpTimeVariation;
  int8_t WeaponType;
  int DetectDist;
  int PhysicsLoop;
  int Damage;
  int8_t AnimOnGround;
  int Sound;
  int ReloadSound;
};

extern WeaponDef weapon_defs[MAX_DEFINITIONS];
// Number of loaded entries, 0 to MAX_DEFINITIONS (the configured count, clamped to the table).
extern int weapon_count;

void reset_weapon_defs();
// Reads `WeaponCount` and every "Weapon.%d" section; logs "Loaded %d weapons..." with the
// configured count. Reads the game rules' default reload sound, so the rules come first.
void load_weapon_defs();

// The definition with that number, or null when the number is outside the loaded table.
const WeaponDef *weapon_def(int number);
