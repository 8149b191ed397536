// Loading the special definitions.
#include "content/special_defs.h"

#include "core/config.h"
#include "core/message_log.h"

#include <cstdio>

SpecialDef special_defs[MAX_DEFINITIONS];
int special_count;

void reset_special_defs() {
  for (SpecialDef &d : special_defs)
    d = SpecialDef{};
  special_count = 0;
}

void load_special_defs() {
  int configured = config_int("Weapons", "SpecialObjCount", 0);
  reset_special_defs();
  special_count = def_table_count(configured);
  for (int n = 0; n < special_count; n++) {
    char s[32];
    snprintf(s, sizeof s, "Special.%d", n);
    SpecialDef &d = special_defs[n];
    d.Index = n;
    d.FirstFrame = config_int8(s, "FirstFrame", 0);
    d.NumFrames = config_int8(s, "NumFrames", 1);
    d.FrameDelay = config_int(s, "FrameDelay", 1);
    d.Hole = config_int(s, "Hole", -1);
    d.BlowOnHit = config_int(s, "BlowOnHit", 0);
    d.DetectDist = config_int(s, "DetectDist", 0);
    d.Damage = config_int(s, "Damage", 0);
    d.FirstSound = config_int(s, "FirstSound", -1);
    d.NumSounds = config_int(s, "NumSounds", 1);
    d.FlashTime = config_int(s, "FlashTime", 0);
    d.ShakeTime = config_int(s, "ShakeTime", 0);
  }
  log_printf("Loaded %d special objects...", configured);
}

const SpecialDef *special_def(int number) {
  return (number >= 0 && number < special_count) ? &special_defs[number] : nullptr;
}
