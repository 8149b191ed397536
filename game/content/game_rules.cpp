// Loading the game rules through the configuration lookup.
#include "content/game_rules.h"

#include "core/config.h"

#include <cstdio>

GameRules rules;

void reset_game_rules() { rules = GameRules{}; }

void load_game_rules() {
  config_set_override("data/grubo!.cfg");
  GameRules &r = rules;
  // The order of the reads is the order of the rules file's documentation; it matters only in
  // that every key is read once.
  r.BloodObject = config_int("grubo!", "BloodObject", 0);
  r.FleshObject = config_int("grubo!", "FleshObject", 0);
  r.FleshCount = config_int("grubo!", "FleshCount", 1);
  r.DirtObject = config_int("grubo!", "DirtObject", 0);
  r.DirtChance = config_int("grubo!", "DirtChance", 100);
  r.HurtFirstSound = config_int("grubo!", "HurtFirstSound", 0);
  r.HurtNumSounds = config_int("grubo!", "HurtNumSounds", 1);
  r.DeathFirstSound = config_int("grubo!", "DeathFirstSound", 0);
  r.DeathNumSounds = config_int("grubo!", "DeathNumSounds", 1);
  r.DefaultReloadSound = config_int("grubo!", "ReloadSound", 0);
  r.AutoScreenshot = config_int8("grubo!", "AutoScreenshot", 0);
  r.DeathCamDelay = config_int("grubo!", "DeathCamDelay", 1);
  r.MaxHealth = config_int("grubo!", "MaxHealth", 100);
  r.ForcedRespawn = config_int("grubo!", "ForcedRespawn", 200);
  r.FlashDimTime = config_int("Weapons", "FlashDimTime", 15);
  r.AffectWeapons = config_int("Physics", "AffectWeapons", 1000);
  r.JumpForce = config_int("Physics", "JumpForce", 1000);
  r.Gravity = config_int("Physics", "Gravity", 40);
  r.AirControl = config_int("Physics", "AirControl", 1000);
  r.Friction = config_int("Physics", "Friction", 890);
  r.TerminalVelocity = config_int("Physics", "TerminalVelocity", 5000);
  r.BounceOffFloor = config_int("Physics", "BounceOffFloor", 330);
  r.RopeGravity = config_int("Rope", "Gravity", 10);
  r.HookImage = config_int("Rope", "HookImage", 0);
  int colors = config_int("Rope", "NumColors", 1);
  r.NumColors = colors < 0 ? 0 : (colors > MAX_ROPE_COLORS ? MAX_ROPE_COLORS : colors);
  r.RopeSound = config_int("Rope", "Sound", 0);
  r.TalkSound = config_int("Grubo!", "TalkSound", 0);
  r.RopePhysicsLoop = config_int("Rope", "PhysicsLoop", 1);
  r.InitSpeed = config_int("Rope", "InitSpeed", 5000);
  r.Dist1 = config_int("Rope", "Dist1", 5);
  r.Dist2 = config_int("Rope", "Dist2", 10);
  r.Force1 = config_int("Rope", "Force1", 40);
  r.Force2 = config_int("Rope", "Force2", 140);
  for (int n = 0; n < MAX_ROPE_COLORS; n++) {
    char name[16];
    snprintf(name, sizeof name, "RopeColor%d", n);
    r.RopeColors[n] = n < r.NumColors ? config_int("Rope", name, 0) : 0;
  }
  r.RespawnObject = config_int("grubo!", "RespawnObject", 0);
  r.DigDelay = config_int("grubo!", "DigDelay", 1);
  r.DigDist = config_int("grubo!", "DigDist", 5);
  r.DigHole = config_int("grubo!", "DigHole", 0);
}
