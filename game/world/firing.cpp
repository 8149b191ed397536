// Firing and reloading.
#include "world/firing.h"

#include "content/weapon_defs.h"
#include "world/arith.h"
#include "world/pools.h"
#include "world/random_table.h"
#include "world/sound_requests.h"
#include "world/trig_tables.h"
#include "world/view_state.h"

namespace {

constexpr int OTHER_WORM_VOLUME = 128;
constexpr int TYPE_FIXED_DIRECTION = 1; // WeaponType whose sprite shows the direction it was fired in

// The worm's velocity projected on the shot's direction, added to the shot; halved when the
// worm moves against the shot. A shot too slow to have a direction (n = 0) is left as it is.
void add_worm_motion(const Worm &w, int32_t &bvx, int32_t &bvy) {
  // With a shot of (1000, 0) and a worm at (500, 0), dot is 500 and n is 1000, so 500 is added and
  // the shot leaves at 1500. A worm at (-500, 0) gives -500, halved to -250, so it leaves at 750.
  int32_t dot = add32(mul32(bvx, w.vx), mul32(bvy, w.vy)) / 1000;
  int32_t n = add32(mul32(bvx, bvx), mul32(bvy, bvy)) / 1000;
  if (n == 0)
    return;
  int32_t ax = div32(mul32(bvx, dot), n);
  int32_t ay = div32(mul32(bvy, dot), n);
  if (mul32(ax, bvx) < 0 || mul32(ay, bvy) < 0) {
    ax /= 2;
    ay /= 2;
  }
  bvx = add32(bvx, ax);
  bvy = add32(bvy, ay);
}

} // namespace

int own_sound_volume(int slot) { return slot == view.local_slot ? 255 : OTHER_WORM_VOLUME; }

void fire_weapon(Worm &w) {
  int slot = current_weapon_slot(w);
  int number = w.weapons[slot];
  const WeaponDef *weapon = weapon_def(number);
  if (!weapon || w.ammo[slot] <= 0)
    return;
  if (weapon->Sound != -1)
    world_sound(weapon->Sound);
  int32_t s = SineTable[aim_index(w.aim)];
  int32_t c = CosineTable[aim_index(w.aim)];
  bool right = w.facing == 0;
  // Each bullet draws its speed, its spread twice when it has one, and its time when that varies.
  const int64_t draws_per_bullet = 1 + (weapon->Spread > 0 ? 2 : 0) + (weapon->ExpTimeVariation > 0 ? 1 : 0);
  for (int b = 0; b < weapon->NumBullets; b++) {
    if (b < weapon->NumBullets - 1 && weapon_objects_full()) {
      // With the pool full every bullet lands in the last slot, over the one before: only the
      // last bullet stays, so those between only take their draws, however many a modder gave.
      random_skip(draws_per_bullet * (weapon->NumBullets - 1 - b));
      b = weapon->NumBullets - 1;
    }
    int32_t sv = mul32(abs32(random_draw()), weapon->SpeedVariation) / 1000;
    int32_t speed = add32(sv, weapon->InitialSpeed);
    int32_t start_x = right ? add32(w.x, WORM_MUZZLE_REACH * s) : sub32(w.x, WORM_MUZZLE_REACH * s);
    int32_t bvx = mul32(s, speed) / 1000;
    if (!right)
      bvx = neg32(bvx);
    if (weapon->Spread > 0) {
      int32_t spread = mul32(random_draw(), weapon->Spread) / 1000;
      bvx = right ? add32(bvx, spread) : sub32(bvx, spread);
    }
    int32_t start_y = add32(add32(w.y, WORM_MUZZLE_DROP * 1000), WORM_MUZZLE_REACH * c);
    int32_t bvy = mul32(c, speed) / 1000;
    if (weapon->Spread > 0)
      bvy = add32(bvy, mul32(random_draw(), weapon->Spread) / 1000);
    if (weapon->AffectedByWorm)
      add_worm_motion(w, bvx, bvy);
    spawn_weapon_object(start_x, start_y, w.slot, number, bvx, bvy);
  }
  // Recoil; on the ground it never pushes downward.
  int32_t rx = mul32(weapon->BlowAway, s) / 1000;
  if (right)
    rx = neg32(rx);
  int32_t ry = neg32(mul32(weapon->BlowAway, c) / 1000);
  w.vx = add32(w.vx, rx);
  if (w.airborne || ry < 0)
    w.vy = add32(w.vy, ry);
  w.ready_at[slot] = add32(game.frame_counter, weapon->FireDelay);
  w.fire_cone_until = add32(game.frame_counter, weapon->ShowFireCone);
  w.ammo[slot]--;
}

int spawn_weapon_object(int x, int y, int owner, int weapon, int vx, int vy) {
  const WeaponDef *definition = weapon_def(weapon);
  if (!definition)
    return -1;
  int i = find_weapon_object_slot();
  WeaponObject &o = game.weapon_objects[i];
  o.alive = 1;
  weapon_object_spawned(i);
  o.x = o.prev_x = x;
  o.y = o.prev_y = y;
  o.px = x / 1000;
  o.py = y / 1000;
  o.def = static_cast<int16_t>(weapon);
  o.owner = static_cast<int8_t>(owner);
  o.vx = vx;
  o.vy = vy;
  o.anim = 0;
  if (definition->WeaponType == TYPE_FIXED_DIRECTION && owner >= 0 && owner < MAX_PLAYERS) {
    const Worm &w = game.worms[owner];
    int frame = aim_frame(w.aim);
    // Frames 0..8 face left, 16..8 mirror them to the right.
    o.anim = (w.facing == 1 || frame == 0) ? frame : 16 - frame;
  }
  o.born_at = game.frame_counter;
  if (definition->ExpTimeVariation > 0)
    o.born_at = sub32(game.frame_counter, mul32(random_draw(), definition->ExpTimeVariation) / 1000);
  return i;
}

void reload_worm(Worm &w) {
  if (w.join_state == JOIN_EMPTY || w.health <= 0)
    return;
  int slot = current_weapon_slot(w);
  const WeaponDef *weapon = weapon_def(w.weapons[slot]);
  if (!weapon || w.ammo[slot] != 0)
    return;
  w.reload_progress[slot]++;
  if (w.reload_progress[slot] < weapon->LoadTime)
    return;
  world_sound_volume(weapon->ReloadSound, own_sound_volume(w.slot));
  w.reload_progress[slot] = 0;
  w.ammo[slot] = weapon->Ammo;
  w.ready_at[slot] = game.frame_counter;
}

// `respawn_worms` already reloads each living worm, so running both in one frame would count every
// reload twice.
void reload_weapons() {
  for (int i = 0; i < slots_in_use(); i++)
    reload_worm(game.worms[i]);
}
