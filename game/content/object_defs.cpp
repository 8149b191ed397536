// Loading the object definitions.
#include "content/object_defs.h"

#include "core/config.h"
#include "core/message_log.h"

#include <cstdio>

ObjectDef object_defs[MAX_DEFINITIONS];
int object_count;

void reset_object_defs() {
  for (ObjectDef &d : object_defs)
    d = ObjectDef{};
  object_count = 0;
}

void load_object_defs() {
  int configured = config_int("Weapons", "WeapObjCount", 0);
  reset_object_defs();
  object_count = def_table_count(configured);
  for (int n = 0; n < object_count; n++) {
    char s[32];
    snprintf(s, sizeof s, "Object.%d", n);
    ObjectDef &d = object_defs[n];
    d.Index = n;
    d.InitialSpeed = config_int(s, "InitialSpeed", 1000);
    d.SpeedVariation = config_int(s, "SpeedVariation", 0);
    d.BlowOnHit = config_int(s, "BlowOnHit", 0);
    d.BounceFactor = config_int(s, "BounceFactor", 1000);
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
    d.ExpTimeVariation = config_int(s, "ExpTimeVariation", 0);
    d.DetectDist = config_int(s, "DetectDist", 0);
    d.PhysicsLoop = config_int(s, "PhysicsLoop", 1);
    d.Damage = config_int(s, "Damage", 0);
    d.DrawOnGround = config_int8(s, "DrawOnGround", 0);
    d.AnimOnGround = config_int8(s, "AnimOnGround", 0);
  }
  log_printf("Loaded %d objects...", configured);
}

const ObjectDef *object_def(int number) {
  return (number >= 0 && number < object_count) ? &object_defs[number] : nullptr;
}
