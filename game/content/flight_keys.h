// The keys weapons and objects share: how a projectile or a particle flies, bounces, hits,
// explodes and leaves trails. One record, read by one table.
#pragma once

#include "core/config_keys.h"

#include <cstdint>
#include <span>

// Units: thousandths of a pixel, thousandths of a pixel per physics step, frames, per mille.
struct FlightKeys {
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
  int8_t AnimOnGround;
};

// The 27 shared keys with their defaults, read from the definition's own section.
std::span<const ConfigKey<FlightKeys>> flight_keys();
