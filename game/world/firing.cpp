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
  const WeaponDef *W = weapon_def(number);
  if (!W || w.ammo[slot] <= 0)
    return;
  if (W->Sound != -1)
    world_sound(W->Sound);
  int32_t s = SineTable[aim_index(w.aim)];
  int32_t c = CosineTable[aim_index(w.aim)];
  bool right = w.facing == 0;
  // Each bullet draws its speed, its spread twice when it has one, and its time when that varies.
  const int64_t draws_per_bullet = 1 + (W->Spread > 0 ? 2 : 0) + (W->ExpTimeVariation > 0 ? 1 : 0);
  for (int b = 0; b < W->NumBullets; b++) {
    if (b < W->NumBullets - 1 && weapon_objects_full()) {
      // With the pool full every bullet lands in the last slot, over the one before: only the
      // last bullet stays, so those between only take their draws, however many a modder gave.
      random_skip(draws_per_bullet * (W->NumBullets - 1 - b));
      b = W->NumBullets - 1;
    }
    int32_t sv = mul32(abs32(random_draw()), W->SpeedVariation) / 1000;
    int32_t speed = add32(sv, W->InitialSpeed);
    int32_t start_x = right ? add32(w.x, WORM_MUZZLE_REACH * s) : sub32(w.x, WORM_MUZZLE_REACH * s);
    int32_t bvx = mul32(s, speed) / 1000;
    if (!right)
      bvx = neg32(bvx);
    if (W->Spread > 0) {
      int32_t spread = mul32(random_draw(), W->Spread) / 1000;
      bvx = right ? add32(bvx, spread) : sub32(bvx, spread);
    }
    int32_t start_y = add32(add32(w.y, WORM_MUZZLE_DROP * 1000), WORM_MUZZLE_REACH * c);
    int32_t bvy = mul32(c, speed) / 1000;
    if (W->Spread > 0)
      bvy = add32(bvy, mul32(random_draw(), W->Spread) / 1000);
    if (W->AffectedByWorm)
      add_worm_motion(w, bvx, bvy);
    spawn_weapon_object(start_x, start_y, w.slot, number, bvx, bvy);
  }
  // Recoil; on the ground it never pushes downward.
  int32_t rx = mul32(W->BlowAway, s) / 1000;
  if (right)
    rx = neg32(rx);
  int32_t ry = neg32(mul32(W->BlowAway, c) / 1000);
  w.vx = add32(w.vx, rx);
  if (w.airborne || ry < 0)
    w.vy = add32(w.vy, ry);
  w.ready_at[slot] = add32(game.frame_counter, W->FireDelay);
  w.fire_cone_until = add32(game.frame_counter, W->ShowFireCone);
  w.ammo[slot]--;
}

int spawn_weapon_object(int x, int y, int owner, int weapon, int vx, int vy) {
  const WeaponDef *W = weapon_def(weapon);
  if (!W)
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
  if (W->WeaponType == TYPE_FIXED_DIRECTION && owner >= 0 && owner < MAX_PLAYERS) {
    const Worm &w = game.worms[owner];
    int frame = aim_frame(w.aim);
    // Frames 0..8 face left, 16..8 mirror them to the right.
    o.anim = (w.facing == 1 || frame == 0) ? frame : 16 - frame;
  }
  o.born_at = game.frame_counter;
  if (W->ExpTimeVariation > 0)
    o.born_at = sub32(game.frame_counter, mul32(random_draw(), W->ExpTimeVariation) / 1000);
  return i;
}

void reload_worm(Worm &w) {
  if (w.join_state == JOIN_EMPTY || w.health <= 0)
    return;
  int slot = current_weapon_slot(w);
  const WeaponDef *W = weapon_def(w.weapons[slot]);
  if (!W || w.ammo[slot] != 0)
    return;
  w.reload_progress[slot]++;
  if (w.reload_progress[slot] < W->LoadTime)
    return;
  world_sound_volume(W->ReloadSound, own_sound_volume(w.slot));
  w.reload_progress[slot] = 0;
  w.ammo[slot] = W->Ammo;
  w.ready_at[slot] = game.frame_counter;
}

void reload_weapons() {
  for (int i = 0; i < slots_in_use(); i++)
    reload_worm(game.worms[i]);
}
