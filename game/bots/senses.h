// What a computer player makes of the world around it: where a worm's body and muzzle are, what
// material lies ahead, whether a shot would fly clear, whom to fight and where to aim. All of it
// reads the world, the level and the content and writes nothing. Distances are in pixels.
#pragma once

#include "content/weapon_defs.h"
#include "world/game_state.h"

#include <cstdint>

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
// Whether the worm's head row meets undiggable ground: a rope hauling it further would drag it
// into the rock, where nothing frees it.
bool head_in_rock(const Worm &w);
// Whether the worm is shut in undiggable ground: its head and both sides in it.
bool worm_buried(const Worm &w);
// Whether the ground under its feet (or just ahead of them) can be dug.
bool floor_diggable(const Worm &w, int dir);

// Whether `other` is a living enemy of `me` (with teamplay on, team mates are not).
bool is_enemy(const Worm &me, const Worm &other);
// A player's view of the level around its worm, in pixels either way: what is on its screen.
constexpr int SCREEN_HALF_W = 160;
constexpr int SCREEN_HALF_H = 75;

// Whether `me` sees `other`: within its sight (with `screen_only`, on its screen), with a clear
// line from its muzzle to the middle of the body.
bool sees_worm(const Worm &me, const Worm &other, bool screen_only = false);
// The nearest living enemy in sight; -1 when there is none.
int pick_target(const Worm &me, bool screen_only = false);

// The aim step whose direction is nearest (dx, dy) once the worm faces dx's way.
int straight_aim(int dx, int dy);
// The aim step, within `span` steps of `straight`, whose simulated shot (the weapon's speed and
// gravity, as the world moves it) passes nearest the target at (dx, dy) from the muzzle at
// (from_x, from_y), facing -1 left or 1 right; a shot ends where it meets the ground. The
// nearest it passes, squared (pixels), goes to `miss_squared` (the largest value for a weapon
// without gravity, whose straight aim is given back).
int ballistic_aim(const WeaponDef &weapon, int from_x, int from_y, int facing, int dx, int dy, int straight,
                  int span = 8, int64_t *miss_squared = nullptr);
