// Weapon roles, judged from the definitions.
#include "bots/arsenal.h"

#include "content/object_defs.h"
#include "content/special_defs.h"

#include <cstdint>

namespace {

constexpr int FAR = 1000;         // pixels: beyond anyone's view
constexpr int CLOSE_REACH = 110;  // shots that end nearer than this spray at close range
constexpr int SPRAY_BULLETS = 5;  // this many pellets at once...
constexpr int SPRAY_SPREAD = 300; // ...fanned this wide make a close-range weapon
constexpr int LOB_GRAVITY = 10;   // thousandths of a pixel per step a lob falls by

int64_t bounded(int64_t v, int64_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

constexpr int64_t MOST_DAMAGE = 100000;

// Its shots leave a trail that cuts holes and go on through the ground rather than burst on it.
bool bores(const WeaponDef &weapon) {
  const SpecialDef *trail = special_def(weapon.SpecialTrail);
  return trail && trail->Hole >= 0 && weapon.ExplodeOnGround == 0;
}

} // namespace

bool weapon_fires(const WeaponDef &weapon) { return weapon.NumBullets > 0; }

int weapon_reach(const WeaponDef &weapon) {
  if (weapon.TimeToExplode <= 0)
    return FAR;
  // Thousandths of a pixel a frame times frames, each bounded so that a modder's extremes stay
  // within 64 bits (2^31 x 2^10 x 2^20).
  int64_t per_frame =
      bounded(weapon.InitialSpeed < 0 ? -int64_t{weapon.InitialSpeed} : int64_t{weapon.InitialSpeed}, INT32_MAX) *
      bounded(weapon.PhysicsLoop > 0 ? weapon.PhysicsLoop : 1, 1 << 10);
  int64_t reach = per_frame * bounded(weapon.TimeToExplode, 1 << 20) / 1000;
  return reach > FAR ? FAR : static_cast<int>(reach);
}

int weapon_role(const WeaponDef &weapon) {
  if (bores(weapon))
    return ROLE_DIGGER;
  if (weapon_reach(weapon) < CLOSE_REACH || (weapon.NumBullets >= SPRAY_BULLETS && weapon.Spread >= SPRAY_SPREAD))
    return ROLE_CLOSE;
  if (weapon.Gravity >= LOB_GRAVITY)
    return ROLE_LOB;
  return ROLE_STRAIGHT;
}

int weapon_damage(const WeaponDef &weapon) {
  int64_t bullets = weapon.NumBullets < 1 ? 1 : bounded(weapon.NumBullets, 1000);
  int64_t d = bounded(weapon.Damage, MOST_DAMAGE) * bullets;
  if (const SpecialDef *blast = special_def(weapon.Explosion))
    d += bounded(blast->Damage, MOST_DAMAGE) * bullets;
  if (const ObjectDef *shrapnel = object_def(weapon.Shrapnel)) {
    int64_t each = bounded(shrapnel->Damage, MOST_DAMAGE);
    if (const SpecialDef *blast = special_def(shrapnel->Explosion))
      each += bounded(blast->Damage, MOST_DAMAGE);
    d += each * bounded(weapon.ShrapnelCount, 1000) * bullets / 2;
  }
  return static_cast<int>(bounded(d, MOST_DAMAGE));
}

int weapon_rate(const WeaponDef &weapon) {
  int64_t ammo = weapon.Ammo < 1 ? 1 : bounded(weapon.Ammo, 10000);
  int64_t frames =
      ammo * (weapon.FireDelay < 1 ? 1 : bounded(weapon.FireDelay, 100000)) + bounded(weapon.LoadTime, 100000);
  return static_cast<int>(
      bounded(int64_t{weapon_damage(weapon)} * ammo * 100 / (frames < 1 ? 1 : frames), MOST_DAMAGE));
}
