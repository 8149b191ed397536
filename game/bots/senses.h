// What a computer player makes of the world around it: where a worm's body and muzzle are, what
// material lies ahead, whether a shot would fly clear, whom to fight and where to aim. All of it
// reads the world, the level and the content and writes nothing. Distances are in pixels.
#pragma once

#include "content/weapon_defs.h"
#include "world/game_state.h"

constexpr int SIGHT_PIXELS = 420; // no line of sight is traced further

inline int abs_int(int v) { return v < 0 ? -v : v; }

// The material at a level pixel as each kind of thing meets it.
bool shot_solid(int x, int y);
bool worm_solid(int x, int y);
bool diggable(int x, int y); // outside the level: no

// Where a worm's body and its muzzle are.
int body_x(const Worm &w);
int body_y(const Worm &w);
int muzzle_y(const Worm &w);

// Whether a shot could fly from (x0, y0) to (x1, y1) through the material image, as a computer
// player judges it: the far end itself is not looked at, and a line longer than its sight is not.
bool bot_line_clear(int x0, int y0, int x1, int y1);
// Whether the first pixels of a shot at the worm's aim run into material: firing would only hit
// the wall at its own feet.
bool muzzle_blocked(const Worm &w);
// Worm-solid pixels in the column `ahead` pixels in front of the worm (`dir` -1 left, 1 right),
// beside its body, as the world's side probe counts them.
int wall_ahead(const Worm &w, int dir, int ahead);
// Whether digging `dir`'s way would clear something: diggable pixels beside its body.
bool dig_would_help(const Worm &w, int dir);
// A step it can jump onto: the body's column ahead is blocked low but free high up.
bool step_ahead(const Worm &w, int dir);
// Whether the ground under its feet (or just ahead of them) can be dug.
bool floor_diggable(const Worm &w, int dir);

// Whether `other` is a living enemy of `me` (with teamplay on, team mates are not).
bool is_enemy(const Worm &me, const Worm &other);
// The nearest living enemy, one in sight before any other; -1 when there is none.
int pick_target(const Worm &me);

// The aim step whose direction is nearest (dx, dy) once the worm faces dx's way.
int straight_aim(int dx, int dy);
// The aim step, near `straight`, whose simulated shot (the weapon's speed and gravity, as the
// world moves it) passes nearest the target at (dx, dy) from the muzzle.
int ballistic_aim(const WeaponDef &W, int dx, int dy, int straight);
