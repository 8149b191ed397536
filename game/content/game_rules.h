// The game rules: world constants that belong to no single weapon, from "data/grubo!.cfg".
#pragma once

#include "core/config_keys.h"
#include "core/limits.h"

#include <cstdint>
#include <span>

// Defaults are those of a missing rules file. Units: thousandths of a pixel, frames, per mille.
struct GameRules {
  // section "grubo!"
  int BloodObject = 0;
  int FleshObject = 0;
  int FleshCount = 1;
  int DirtObject = 0;
  int DirtChance = 100;
  int HurtFirstSound = 0;
  int HurtNumSounds = 1;
  int DeathFirstSound = 0;
  int DeathNumSounds = 1;
  int DefaultReloadSound = 0; // key ReloadSound
  int8_t AutoScreenshot = 0;
  int DeathCamDelay = 1;
  int MaxHealth = 100;
  int ForcedRespawn = 200;
  int TalkSound = 0;
  int RespawnObject = 0;
  int DigDelay = 1;
  int DigDist = 5;
  int DigHole = 0;
  // section "Weapons"
  int FlashDimTime = 15;
  // section "Physics"
  int AffectWeapons = 1000;
  int JumpForce = 1000;
  int Gravity = 40;
  int AirControl = 1000;
  int Friction = 890;
  int TerminalVelocity = 5000;
  int BounceOffFloor = 330;
  // Forgiving jumps, both off at 0 (a press jumps only in its own frame, and only a standing
  // worm): a press made off the ground is kept for JumpBuffer frames and jumps as soon as the
  // worm stands; a worm that stopped standing at most JumpGrace frames ago still jumps. A value
  // below 0 acts as 0.
  int JumpBuffer = 0;
  int JumpGrace = 0;
  // section "Rope"
  int RopeGravity = 10; // key Gravity
  int HookImage = 0;
  int NumColors = 1; // clamped to 0..MAX_ROPE_COLORS; that many entries of RopeColors are read
  int RopeColors[MAX_ROPE_COLORS] = {};
  int RopeSound = 0;       // key Sound
  int RopePhysicsLoop = 1; // key PhysicsLoop
  int InitSpeed = 5000;
  int Dist1 = 5;
  int Dist2 = 10;
  int Force1 = 40;
  int Force2 = 140;
};

extern GameRules rules;

// Every single-valued rule with its section and default (the rope colours are read beside it).
std::span<const ConfigKey<GameRules>> rules_keys();

void reset_game_rules();
// Makes "data/grubo!.cfg" the override file and reads every rule through the lookup.
void load_game_rules();
