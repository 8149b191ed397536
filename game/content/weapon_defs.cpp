// Loading the weapon definitions.
#include "content/weapon_defs.h"

#include "content/game_rules.h"
#include "core/config.h"
#include "core/message_log.h"

#include <cstdio>

WeaponDef weapon_defs[MAX_DEFINITIONS];
int weapon_count;

void reset_weapon_defs() {
  for (WeaponDef &d : weapon_defs)
    d = WeaponDef{};
  weapon_count = 0;
}

void load_weapon_defs() {
  int configured = config_int("Weapons", "WeaponCount", 0);
  reset_weapon_defs();
  weapon_count = def_table_count(configured);
  for (int n = 0; n < weapon_count; n++) {
    char s[32];
    snprintf(s, sizeof s, "Weapon.%d", n);
    WeaponDef &d = weapon_defs[n];
    d.Index = n;
    config_text(s, "Name", "Unknown", d.Name, sizeof d.Name);
    d.AffectedByWorm = config_int8(s, "AffectedByWorm", 0);
    d.Ammo = config_int(s, "Ammo", 1);
    d.InitialSpeed = config_int(s, "InitialSpeed", 1000);
    d.SpeedVariation = config_int(s, "SpeedVariation", 0);
    d.BounceFactor = config_int(s, "BounceFactor", 1000);
    d.FireDelay = config_int(s, "FireDelay", 1);
    d.FirstFrame = config_int(s, "FirstFrame", 0);
    d.NumFrames = config_int(s, "NumFrames", 1);
    d.FrameDelay = config_int(s, "FrameDelay", 1);
    d.Gravity = config_int(s, "Gravity", 0);
    d.TimeToExplode = config_int(s, "TimeToExplode", 0);
    d.Explosion = config_int(s, "Explosion", -1);
    d.Shrapnel = config_int8(s, "Shrapnel", 0);
    d.ShrapnelCount = config_int(s, "ShrapnelCount", -1);
    d.AffectShrapnelSpeed = config_int8(s, "AffectShrapnelSpeed", 0);
    d.ExplodeOnGround = config_int8(s, "ExplodeOnGround", 0);
    d.RemoveOnWorm = config_int8(s, "RemoveOnWorm", 0);
    d.ExplodeOnWorm = config_int8(s, "ExplodeOnWorm", 0);
    d.SpecialTrail = config_int(s, "SpecialTrail", -1);
    d.SpecialTrailDelay = config_int8(s, "SpecialTrailDelay", 1);
    d.ObjectTrail = config_int(s, "ObjectTrail", -1);
    d.ObjectTrailDelay = config_int8(s, "ObjectTrailDelay", 1);
    d.AffectObjectSpeed = config_int(s, "AffectObjectSpeed", 0);
    d.BulletColor = config_int(s, "BulletColor", 0);
    d.Spread = config_int(s, "Spread", 0);
    d.NumBullets = config_int(s, "NumBullets", 1);
    d.BlowAway = config_int(s, "BlowAway", 0);
    d.BlowOnHit = config_int(s, "BlowOnHit", 0);
    d.ShowFireCone = config_int(s, "ShowFireCone", 0);
    d.LaserSight = config_int(s, "LaserSight", -1);
    d.LoadTime = config_int(s, "LoadTime", 0);
    d.ExpTimeVariation = config_int(s, "ExpTimeVariation", 0);
    d.WeaponType = config_int8(s, "WeaponType", 0);
    d.DetectDist = config_int(s, "DetectDist", 0);
    d.PhysicsLoop = config_int(s, "PhysicsLoop", 1);
    d.Damage = config_int(s, "Damage", 0);
    d.Sound = config_int(s, "Sound", -1);
    d.AnimOnGround = config_int8(s, "AnimOnGround", 0);
    d.ReloadSound = config_int(s, "ReloadSound", rules.DefaultReloadSound);
  }
  log_printf("Loaded %d weapons...", configured);
}

const WeaponDef *weapon_def(int number) {
  return (number >= 0 && number < weapon_count) ? &weapon_defs[number] : nullptr;
}
