// Weapon objects and particles: their motion, bounces off the level's edges and material, and
// hits on worms.
#include "world/objects.h"

#include "content/object_defs.h"
#include "content/weapon_defs.h"
#include "world/arith.h"
#include "world/game_state.h"
#include "world/live_object_defs.h"
#include "world/material.h"
#include "world/pools.h"
#include "world/reach_cells.h"
#include "world/specials.h"

namespace {

// The level's edge keeps objects 3 pixels inside the left and top, 4 inside the right and bottom.
constexpr int32_t EDGE_NEAR = 3000;
constexpr int32_t EDGE_FAR = 4000;
// Speeds below this (thousandths of a pixel per step) after a bounce come to rest.
constexpr int32_t REST_SPEED = 20;

// The material's rows while a motion loop runs (material_rows, made as it starts; empty after).
MaterialRows rows;

inline bool object_solid(int x, int y) { return (material_in(rows, x, y) & MAT_OBJECT_SOLID) != 0; }

// Object-solid pixels among three in a row or a column.
inline int solid_row(int x0, int y) { return object_solid(x0, y) + object_solid(x0 + 1, y) + object_solid(x0 + 2, y); }
inline int solid_column(int x, int y0) {
  return object_solid(x, y0) + object_solid(x, y0 + 1) + object_solid(x, y0 + 2);
}

// The fields both kinds of object share, and what physics needs of a weapon definition.
struct Body {
  int32_t &x, &y, &vx, &vy, &prev_x, &prev_y, &px, &py, &anim;
};

struct Physics {
  int32_t BounceFactor;
  int32_t ExplodeOnGround;
  int32_t DetectDist;
  int32_t BlowOnHit;
  int32_t Gravity;
  int32_t AnimOnGround;
};

inline Physics physics_of(const WeaponDef &d) {
  return {d.BounceFactor, d.ExplodeOnGround, d.DetectDist, d.BlowOnHit, d.Gravity, d.AnimOnGround};
}

inline void set_pixel_position(Body b) {
  b.px = b.x / 1000;
  b.py = b.y / 1000;
}

inline void bounce_x(Body b, int32_t k) {
  b.vx = neg32(permille(b.vx, k));
  b.vy = permille(b.vy, k);
}
inline void bounce_y(Body b, int32_t k) {
  b.vx = permille(b.vx, k);
  b.vy = neg32(permille(b.vy, k));
}

// Keeps the object inside the level's edges; true when it bounced off one.
bool edge_bounce(Body b, int32_t k) {
  bool bounced = false;
  int32_t right = mul32(level.Width, 1000);
  int32_t bottom = mul32(level.Height, 1000);
  if (b.x <= EDGE_NEAR && b.vx < 0) {
    b.x = EDGE_NEAR;
    bounce_x(b, k);
    bounced = true;
  } else if (add32(b.x, EDGE_FAR) >= right && b.vx > 0) {
    b.x = sub32(right, EDGE_FAR);
    bounce_x(b, k);
    bounced = true;
  }
  if (b.y <= EDGE_NEAR && b.vy < 0) {
    b.y = EDGE_NEAR;
    bounce_y(b, k);
    bounced = true;
  } else if (add32(b.y, EDGE_FAR) >= bottom && b.vy > 0) {
    b.y = sub32(bottom, EDGE_FAR);
    bounce_y(b, k);
    bounced = true;
  }
  return bounced;
}

// The bounces off object-solid material around (px, py); returns the count under the object
// (B), which decides whether it lies on the ground.
int material_bounce(Body b, int32_t k) {
  int top, bottom, right, left;
  if (rows.row0 && b.px >= 2 && b.py >= 2 && b.px < rows.w - 2 && b.py < rows.h - 2) {
    // Wholly inside the image: the five rows from one pointer.
    const uint32_t *c = rows.row0 + b.py * rows.pitch + b.px;
    const intptr_t d = rows.pitch;
    auto s = [](uint32_t v) { return (v & MAT_OBJECT_SOLID) ? 1 : 0; };
    top = s(c[-2 * d - 1]) + s(c[-2 * d]) + s(c[-2 * d + 1]);
    bottom = s(c[2 * d - 1]) + s(c[2 * d]) + s(c[2 * d + 1]);
    right = s(c[-d + 2]) + s(c[2]) + s(c[d + 2]);
    left = s(c[-d - 2]) + s(c[-2]) + s(c[d - 2]);
  } else {
    top = solid_row(b.px - 1, b.py - 2);
    bottom = solid_row(b.px - 1, b.py + 2);
    right = solid_column(b.px + 2, b.py - 1);
    left = solid_column(b.px - 2, b.py - 1);
  }
  // Each test sees the velocity the one before left.
  if ((left < right || right > 2) && right > 1 && b.vx > 0) {
    b.x = b.prev_x;
    bounce_x(b, k);
  }
  if ((right < left || left > 2) && left > 1 && b.vx < 0) {
    b.x = b.prev_x;
    bounce_x(b, k);
  }
  if (bottom > 1 && b.vy > 0) {
    b.y = b.prev_y;
    bounce_y(b, k);
  }
  if (top > 1 && b.vy < 0) {
    b.y = b.prev_y;
    bounce_y(b, k);
  }
  if (abs32(b.vy) < REST_SPEED)
    b.vy = 0;
  if (abs32(b.vx) < REST_SPEED)
    b.vx = 0;
  return bottom;
}

// Whether a worm is inside an object's reach: the box of +-4 x +-5 pixels around the point 4
// pixels above the object, or the Manhattan distance `detect_dist` when that is set.
inline bool worm_in_reach(const Worm &w, int32_t px, int32_t py, int32_t detect_dist) {
  int32_t dx = abs32(sub32(w.px, px));
  int32_t dy = abs32(sub32(w.py, sub32(py, 4)));
  if (detect_dist == 0)
    return dx <= 4 && dy <= 5;
  return add32(dx, dy) <= detect_dist;
}

inline bool worm_present_alive(const Worm &w) { return w.join_state != JOIN_EMPTY && w.health > 0; }

// Pushes a worm by a blow; the vertical part lifts only an airborne worm, but always pulls up.
inline void push_worm(Worm &w, int32_t bx, int32_t by) {
  w.vx = add32(w.vx, bx);
  if (w.airborne || by < 0)
    w.vy = add32(w.vy, by);
}

} // namespace

uint32_t isqrt(uint32_t n) {
  // Digit by digit, two bits at a time: exact for every 32-bit argument.
  uint32_t root = 0;
  uint32_t bit = 1u << 30;
  while (bit > n)
    bit >>= 2;
  while (bit != 0) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  return root;
}

namespace {

void weapon_object_step(int slot) {
  WeaponObject &o = game.weapon_objects[slot];
  Body b{o.x, o.y, o.vx, o.vy, o.prev_x, o.prev_y, o.px, o.py, o.anim};
  const WeaponDef *w = weap_def(o.def);
  if (!w)
    return;
  Physics ph = physics_of(*w);

  o.y = add32(o.y, o.vy);
  o.x = add32(o.x, o.vx);

  if (o.alive && edge_bounce(b, ph.BounceFactor) && ph.ExplodeOnGround)
    explode_weapon_object(slot);
  set_pixel_position(b);

  // Material: an object that explodes on the ground never bounces off material.
  int under = 0;
  if (!ph.ExplodeOnGround)
    under = material_bounce(b, ph.BounceFactor);
  if (w->WeaponType != 1 && (ph.AnimOnGround || under == 0))
    o.anim = add32(o.anim, 1);
  if (ph.ExplodeOnGround && object_solid(o.px, o.py))
    explode_weapon_object(slot);
  o.prev_x = o.x;
  o.prev_y = o.y;
  set_pixel_position(b);

  // Worms, in slot order: the test goes on over every worm even after the object is gone.
  for (uint32_t near = worms_maybe_in_reach(o.px, o.py, ph.DetectDist); near != 0; near &= near - 1) {
    const int j = __builtin_ctz(near);
    Worm &wm = game.worms[j];
    if (!worm_present_alive(wm) || !worm_in_reach(wm, o.px, o.py, ph.DetectDist))
      continue;
    uint32_t vx = static_cast<uint32_t>(o.vx), vy = static_cast<uint32_t>(o.vy);
    int32_t s = static_cast<int32_t>(isqrt(vx * vx + vy * vy)); // unsigned 32-bit sum, wrapping
    if (s == 0)
      s = 1;
    push_worm(wm, mul32(ph.BlowOnHit, o.vx) / s, mul32(ph.BlowOnHit, o.vy) / s);
    if (w->Damage != 0)
      damage(o.owner, j, w->Damage, o.vx, o.vy, o.def);
    if (w->RemoveOnWorm) {
      if (w->ExplodeOnWorm)
        explode_weapon_object(slot);
      else
        free_weapon_object(slot);
    }
  }

  o.vy = add32(o.vy, ph.Gravity);
}

void particle_material(int slot) {
  Particle &p = game.particles[slot];
  const ObjectDef *d = obj_def(p.def);
  if (!d)
    return;
  Body b{p.x, p.y, p.vx, p.vy, p.prev_x, p.prev_y, p.px, p.py, p.anim};
  if (d->DrawOnGround) {
    // The particle marks the very pixel it struck, even if its shrapnel takes over the slot.
    int32_t px = p.px, py = p.py;
    if (object_solid(px, py)) {
      int32_t colour = d->BulletColor;
      explode_particle(slot);
      paint_level_half(px, py, colour);
    }
  } else {
    int under = 0;
    if (!d->ExplodeOnGround)
      under = material_bounce(b, d->BounceFactor);
    if ((d->AnimOnGround || under == 0) && d->FirstFrame != -1)
      p.anim = add32(p.anim, 1);
    if (d->ExplodeOnGround && object_solid(p.px, p.py))
      explode_particle(slot);
  }
  p.prev_x = p.x;
  p.prev_y = p.y;
  set_pixel_position(b);
}

void particle_worms(int slot) {
  Particle &p = game.particles[slot];
  const ObjectDef *d = obj_def(p.def);
  if (!d)
    return;
  for (uint32_t near = worms_maybe_in_reach(p.px, p.py, d->DetectDist); near != 0; near &= near - 1) {
    const int j = __builtin_ctz(near);
    Worm &wm = game.worms[j];
    if (!worm_present_alive(wm) || !worm_in_reach(wm, p.px, p.py, d->DetectDist))
      continue;
    // Half the sum of the components, not the speed: a particle flying up and left pushes as if
    // it flew down and right.
    int32_t s = add32(p.vx, p.vy) / 2;
    if (s == 0)
      s = 1;
    push_worm(wm, div32(mul32(p.vx, d->BlowOnHit), s), div32(mul32(p.vy, d->BlowOnHit), s));
    if (d->RemoveOnWorm) {
      damage(p.owner, j, d->Damage, p.vx, p.vy, p.weapon);
      if (d->ExplodeOnWorm)
        explode_particle(slot);
      else
        free_particle(slot);
    }
  }
}

void particle_step(int slot) {
  Particle &p = game.particles[slot];
  Body b{p.x, p.y, p.vx, p.vy, p.prev_x, p.prev_y, p.px, p.py, p.anim};
  p.y = add32(p.y, p.vy);
  p.x = add32(p.x, p.vx);
  if (p.alive) {
    const ObjectDef *d = obj_def(p.def);
    if (d && edge_bounce(b, d->BounceFactor) && d->ExplodeOnGround)
      explode_particle(slot);
  }
  set_pixel_position(b);
  particle_material(slot);
  particle_worms(slot);
  if (const ObjectDef *d = obj_def(p.def))
    p.vy = add32(p.vy, d->Gravity);
}

} // namespace

void move_weapon_objects() {
  mark_reach_cells();
  rows = material_rows();
  // Read at every slot: a spawn during the loop may raise it.
  for (int i = 0; i < weapon_object_extent(); i++) {
    WeaponObject &o = game.weapon_objects[i];
    if (!o.alive)
      continue;
    const WeaponDef *w = weap_def(o.def);
    if (!w)
      continue;
    o.frame_px = o.px;
    o.frame_py = o.py;
    for (int step = 0; step < w->PhysicsLoop && o.alive; step++)
      weapon_object_step(i);
  }
  clear_reach_cells();
  rows = {};
}

void move_particles() {
  mark_reach_cells();
  rows = material_rows();
  for (int i = 0; i < particle_extent(); i++) {
    Particle &p = game.particles[i];
    if (!p.alive)
      continue;
    // The number of steps is the turn's first definition's; each step reads the slot as it
    // stands, so a shrapnel particle that took over the slot moves on with its own definition.
    const ObjectDef *d = obj_def(p.def);
    if (!d)
      continue;
    for (int step = 0; step < d->PhysicsLoop && p.alive; step++)
      particle_step(i);
  }
  clear_reach_cells();
  rows = {};
}
