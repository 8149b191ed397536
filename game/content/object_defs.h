// Object definitions: shrapnel, trail particles, blood, flesh and dirt ("Object.%d" sections).
#pragma once

#include "content/weapon_defs.h"

#include <cstdint>

// Entries at and above the count are all zero.
struct ObjectDef {
  int Index;
  int BlowOnHit;
  int InitialSpeed;
  int SpeedVariation;
  int BounceFactor;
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
  int DetectDist;
  int PhysicsLoop;
  int Damage;
  int8_t DrawOnGround;
  int8_t AnimOnGround;
};

extern ObjectDef object_defs[MAX_DEFINITIONS];
extern int object_count; // loaded entries, the configured `WeapObjCount` clamped to the table

void reset_object_defs();
// Reads `WeapObjCount` and every "Object.%d" section; logs "Loaded %d objects...".
void load_object_defs();
// The definition with that number, or null when the number is outside the loaded table.
const ObjectDef *object_def(int number);
