// What each weapon is good for, as a computer player sees it, judged from its definition: a
// straight shot, a lob that falls over cover, a close-range spray, or a digger that bores
// through earth. Computer players carry one of each role the content has, and fight with the one
// that fits the range and what stands between.
#pragma once

#include "content/weapon_defs.h"

enum WeaponRole { ROLE_STRAIGHT, ROLE_LOB, ROLE_CLOSE, ROLE_DIGGER, ROLE_COUNT };

// The role of a weapon definition.
int weapon_role(const WeaponDef &weapon);
// How far its shots carry before they burst or lose their bite, in pixels (a weapon whose shots
// fly until they hit something: as far as anyone sees).
int weapon_reach(const WeaponDef &weapon);
// Whether the weapon is of any use to a computer player: it fires something.
bool weapon_fires(const WeaponDef &weapon);
// What one shot may take off a worm it hits squarely: its projectiles' damage and their blast,
// and half of what their shrapnel carries.
int weapon_damage(const WeaponDef &weapon);
// Damage a worm can deal with it every 100 frames, reloading included.
int weapon_rate(const WeaponDef &weapon);
