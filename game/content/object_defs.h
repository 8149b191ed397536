// Object definitions: shrapnel, trail particles, blood, flesh and dirt ("Object.%d" sections).
#pragma once

#include "content/definition_table.h"
#include "content/flight_keys.h"

#include <cstdint>
#include <span>

// Entries at and above the count are all zero.
struct ObjectDef : FlightKeys {
  int Index;
  int8_t DrawOnGround;
};

// The object's own keys beside the flight keys.
std::span<const ConfigKey<ObjectDef>> object_keys();

extern ObjectDef object_defs[MAX_DEFINITIONS];
extern int object_count; // loaded entries, the configured `WeapObjCount` clamped to the table

void reset_object_defs();
// Reads `WeapObjCount` and every "Object.%d" section; logs "Loaded %d objects...".
void load_object_defs();
// The definition with that number, or null when the number is outside the loaded table.
const ObjectDef *object_def(int number);
