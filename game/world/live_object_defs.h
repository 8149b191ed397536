// The definition of a live object by its number, inlined for the per-object and per-step loops;
// null for a number outside the loaded table.
#pragma once

#include "content/object_defs.h"
#include "content/weapon_defs.h"

inline const ObjectDef *obj_def(int n) { return n >= 0 && n < object_count ? &object_defs[n] : nullptr; }
inline const WeaponDef *weap_def(int n) { return n >= 0 && n < weapon_count ? &weapon_defs[n] : nullptr; }
