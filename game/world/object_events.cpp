// Weapon objects and particles: their per-frame events (zoom, time-outs, trails), particle
// bursts, and explosions.
#include "world/objects.h"

#include "content/game_rules.h"
#include "content/object_defs.h"
#include "content/weapon_defs.h"
#include "world/arith.h"
#include "world/game_state.h"
#include "world/live_object_defs.h"
#include "world/pools.h"
#include "world/random_table.h"
#include "world/specials.h"
#include "world/trig_tables.h"
#include "world/view_state.h"

namespace {

// Trail delays are 8-bit and may be negative: the truncating remainder then lays the special
// trail every |delay| frames, while the object trail, whose remainder would have to reach
// delay - 1, never comes due. A delay of 0 lays no trail.
inline bool special_trail_due(int trail, int delay, int32_t age) {
  return trail != -1 && delay != 0 && rem32(age, delay) == 0;
}
inline bool object_trail_due(int trail, int delay, int32_t age) {
  return trail != -1 && delay != 0 && rem32(age, delay) == delay - 1;
}

} // namespace

int spawn_particle(int owner, int x, int y, int vx, int vy, int def, int weapon) {
  const ObjectDef *o = obj_def(def);
  if (!o)
    return -1;
  int slot = find_particle_slot();
  if (slot < 0)
    return -1;
  Particle &p = game.particles[slot];
  p.alive = 1;
  particle_spawned(slot);
  p.owner = static_cast<int8_t>(owner);
  p.weapon = static_cast<int16_t>(weapon);
  p.def = static_cast<int16_t>(def);
  p.anim = 0;
  p.x = p.prev_x = x;
  p.y = p.prev_y = y;
  p.px = x / 1000;
  p.py = y / 1000;
  p.vx = vx;
  p.vy = vy;
  p.born_at = game.frame_counter;
  if (o->ExpTimeVariation > 0)
    p.born_at = sub32(game.frame_counter, mul32(random_draw(), o->ExpTimeVariation) / 1000);
  return slot;
}

int spawn_particle_burst(int owner, int x, int y, int vx, int vy, int def, int weapon, int count) {
  const ObjectDef *o = obj_def(def);
  if (count <= 0 || !o)
    return -1;
  int result = -1;
  for (int n = 0; n < count; n++) {
    if (find_particle_slot() < 0) {
      // Nothing frees a slot during a burst: each particle left would only take its three draws
      // and create nothing, whatever the count a modder gave.
      random_skip(int64_t{DRAWS_PER_BURST_PARTICLE} * (count - n));
      return -1;
    }
    int a = abs32(random_draw()) * 33 / 1000;
    int32_t side = random_draw();
    int32_t speed = add32(mul32(abs32(random_draw()), o->SpeedVariation) / 1000, o->InitialSpeed);
    int32_t ex = mul32(speed, SineTable[a]) / 1000;
    if (side % 2 != 0)
      ex = neg32(ex);
    int32_t ey = mul32(speed, CosineTable[a]) / 1000;
    int32_t nvx = add32(vx, ex);
    int32_t nvy = add32(vy, ey);
    // The particle starts one step away from the centre.
    result = spawn_particle(owner, add32(x, nvx), add32(y, nvy), nvx, nvy, def, weapon);
  }
  return result;
}

void explode_weapon_object(int slot) {
  if (slot < 0 || slot >= MAX_WEAPON_OBJECTS)
    return;
  WeaponObject &o = game.weapon_objects[slot];
  if (!o.alive)
    return;
  free_weapon_object(slot);
  const WeaponDef *w = weap_def(o.def);
  if (!w)
    return;
  // An explosion spawns no weapon object, so the slot still holds this object afterwards.
  if (w->Explosion != -1)
    spawn_special_object(o.owner, o.px, o.py, w->Explosion, o.def);
  if (w->ShrapnelCount > 0) {
    int32_t svx = w->AffectShrapnelSpeed ? permille(rules.AffectWeapons, o.vx) : 0;
    int32_t svy = w->AffectShrapnelSpeed ? permille(rules.AffectWeapons, o.vy) : 0;
    spawn_particle_burst(o.owner, o.x, o.y, svx, svy, w->Shrapnel, o.def, w->ShrapnelCount);
  }
}

void explode_particle(int slot) {
  if (slot < 0 || slot >= MAX_PARTICLES)
    return;
  Particle &p = game.particles[slot];
  if (!p.alive)
    return;
  free_particle(slot);
  const ObjectDef *d = obj_def(p.def);
  if (!d)
    return;
  if (d->Explosion != -1)
    spawn_special_object(p.owner, p.px, p.py, d->Explosion, p.weapon);
  if (d->ShrapnelCount > 0) {
    // The blast's blood may have taken this very slot: the shrapnel reads the slot as it stands
    // now (a plain reading, which every peer makes alike), with the definition the particle had.
    // A particle's shrapnel takes the factor times its velocity, undivided.
    int32_t svx = d->AffectShrapnelSpeed ? mul32(rules.AffectWeapons, p.vx) : 0;
    int32_t svy = d->AffectShrapnelSpeed ? mul32(rules.AffectWeapons, p.vy) : 0;
    spawn_particle_burst(p.owner, p.x, p.y, svx, svy, d->Shrapnel, p.weapon, d->ShrapnelCount);
  }
}

void weapon_object_events() {
  int local = local_slot_index();
  WormView &lv = view.worms[local];
  lv.zoom_on_object = 0;
  const Worm &lw = game.worms[local];
  int local_weapon = lw.current_slot >= 0 && lw.current_slot < WEAPON_SLOTS ? lw.weapons[lw.current_slot] : -1;
  int highest_live = -1;
  for (int i = 0; i < MAX_WEAPON_OBJECTS; i++) {
    WeaponObject &o = game.weapon_objects[i];
    if (!o.alive)
      continue;
    highest_live = i;
    const WeaponDef *w = weap_def(o.def);
    if (!w)
      continue;
    if (o.owner == view.local_slot && o.def == local_weapon && w->LaserSight == -3) {
      lv.zoom_on_object = 1;
      lv.zoom_x = o.px - 24;
      lv.zoom_y = o.py - 24;
    }
    if (w->TimeToExplode != 0 && add32(o.born_at, w->TimeToExplode) <= game.frame_counter)
      explode_weapon_object(i);
    // The trails are laid even in the frame the object exploded in.
    if (special_trail_due(w->SpecialTrail, w->SpecialTrailDelay, sub32(game.frame_counter, o.born_at)))
      spawn_special_object(o.owner, o.px, o.py, w->SpecialTrail, o.def);
    if (object_trail_due(w->ObjectTrail, w->ObjectTrailDelay, sub32(game.frame_counter, o.born_at))) {
      int32_t tvx = w->AffectObjectSpeed != 0 ? permille(w->AffectObjectSpeed, o.vx) : 0;
      int32_t tvy = w->AffectObjectSpeed != 0 ? permille(w->AffectObjectSpeed, o.vy) : 0;
      spawn_particle_burst(o.owner, o.x, o.y, tvx, tvy, w->ObjectTrail, o.def, 1);
    }
  }
  weapon_object_events_passed(highest_live);
}

void particle_events() {
  int highest_live = -1;
  for (int i = 0; i < MAX_PARTICLES; i++) {
    Particle &p = game.particles[i];
    if (!p.alive)
      continue;
    highest_live = i;
    // The definition that began the turn drives it; an explosion may refill the slot, and the
    // trails then read the new particle's fields.
    const ObjectDef *d = obj_def(p.def);
    if (!d)
      continue;
    if (d->TimeToExplode != 0 && add32(p.born_at, d->TimeToExplode) <= game.frame_counter)
      explode_particle(i);
    if (special_trail_due(d->SpecialTrail, d->SpecialTrailDelay, sub32(game.frame_counter, p.born_at)))
      spawn_special_object(p.owner, p.px, p.py, d->SpecialTrail, p.weapon);
    if (object_trail_due(d->ObjectTrail, d->ObjectTrailDelay, sub32(game.frame_counter, p.born_at))) {
      // A particle's trail takes the factor times its velocity, undivided.
      int32_t tvx = d->AffectObjectSpeed != 0 ? mul32(d->AffectObjectSpeed, p.vx) : 0;
      int32_t tvy = d->AffectObjectSpeed != 0 ? mul32(d->AffectObjectSpeed, p.vy) : 0;
      spawn_particle_burst(p.owner, p.x, p.y, tvx, tvy, d->ObjectTrail, p.weapon, 1);
    }
  }
  particle_events_passed(highest_live);
}
