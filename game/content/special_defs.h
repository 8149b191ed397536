// Special definitions: explosion animations with blast, hole, sound, flash and shake.
#pragma once

#include "content/definition_table.h"
#include "content/flight_keys.h"

#include <cstdint>
#include <span>

// Entries at and above the count are all zero.
struct SpecialDef {
  int Index;
  int Damage;
  int8_t FirstFrame;
  int8_t NumFrames; // the object lives NumFrames x FrameDelay frames
  int FrameDelay;
  int Hole;
  int BlowOnHit;
  int DetectDist; // pixels, horizontal plus vertical distance
  int FlashTime;
  int ShakeTime;
  int FirstSound;
  int NumSounds;
};

// Every key of a special definition with its default.
std::span<const ConfigKey<SpecialDef>> special_keys();

extern SpecialDef special_defs[MAX_DEFINITIONS];
extern int special_count; // loaded entries, the configured `SpecialObjCount` clamped to the table

void reset_special_defs();
// Reads `SpecialObjCount` and every "Special.%d" section; logs "Loaded %d special objects...".
void load_special_defs();
// The definition with that number, or null when the number is outside the loaded table.
const SpecialDef *special_def(int number);
