// Special objects (explosions), holes, damage and digging.
#pragma once

#include <cstdint>

struct Worm;

// Starts explosion `def` at a level pixel: sound, flash and shake decisions, blast, hole.
// `owner` is a worm slot or -1, `weapon` a weapon number or -1. Returns the slot used, or -1 (and
// nothing happens) when there is no such special.
int spawn_special_object(int owner, int px, int py, int def, int weapon);
// Frame step 4: ends the explosions whose animation is over.
void expire_special_objects();
// Stamps hole `stamp` centred on level pixel (cx, cy) into the level and material images.
void cut_hole(int stamp, int cx, int cy);
// Hurts worm slot `victim` by `amount`; kills at zero. `attacker` a worm slot or -1, `weapon` a
// weapon number or -1, (blood_vx, blood_vy) the blood's velocity.
void damage(int attacker, int victim, int amount, int blood_vx, int blood_vy, int weapon);
// The worm cuts a hole in front of itself.
void dig(Worm &w);

// `colour` blended half and half over `pixel`, exactly as Allegro's 32-bit translucent putpixel
// with set_trans_blender(0, 0, 0, 127) mixes them.
int32_t blend_half_trans(int32_t colour, int32_t pixel);
// Paints the level image's pixel (x, y) with `colour` blended half and half; nothing outside.
void paint_level_half(int x, int y, int32_t colour);
