// Seating worms and stepping the tick and worm motion for the simulation tests.
#pragma once

#include "content/weapon_defs.h"
#include "world/game_state.h"
#include "world/game_tick.h"
#include "world/sound_requests.h"
#include "world/worm_motion.h"

#include <cstdint>
#include <initializer_list>

// A living worm in the game at pixel (px, py), at rest, facing right, aim level; player_count
// grows to include it.
inline Worm &seat_worm(int slot, int px, int py) {
  Worm &w = game.worms[slot];
  w.join_state = JOIN_IN_GAME;
  w.slot = slot;
  w.health = 100;
  w.lives = 10;
  w.x = w.prev_x = px * 1000;
  w.y = w.prev_y = py * 1000;
  w.px = px;
  w.py = py;
  w.aim = 16;
  if (game.player_count <= slot)
    game.player_count = slot + 1;
  return w;
}

// The input byte of a set of controls.
inline uint8_t input_byte(std::initializer_list<Control> held) {
  uint8_t b = 0;
  for (Control c : held)
    b = static_cast<uint8_t>(b | (1u << c));
  return b;
}

// One frame of the tick and the worm motion with gravity (no objects, no camera); the same input
// table for every slot, read on odd frames.
inline void tick_and_move(const uint8_t *inputs) {
  game_tick(inputs);
  move_worms();
  apply_gravity();
  game.frame_counter++;
}

// A weapon definition with the loader's defaults for the fields firing reads.
inline WeaponDef &plain_weapon(int number) {
  WeaponDef &d = weapon_defs[number];
  d = WeaponDef{};
  d.Index = number;
  d.Sound = -1;
  d.NumBullets = 1;
  d.InitialSpeed = 1000;
  d.FireDelay = 1;
  d.Ammo = 1;
  d.LaserSight = -1;
  d.Explosion = -1;
  d.SpecialTrail = -1;
  d.ObjectTrail = -1;
  d.BounceFactor = 1000;
  d.PhysicsLoop = 1;
  if (weapon_count <= number)
    weapon_count = number + 1;
  return d;
}
