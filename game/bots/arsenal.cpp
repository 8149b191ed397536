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
bool bores(const WeaponDef &W) {
  const SpecialDef *trail = special_def(W.SpecialTrail);
  return trail && trail->Hole >= 0 && W.ExplodeOnGround == 0;
}

} // namespace

bool weapon_fires(const WeaponDef &W) { return W.NumBullets > 0; }

int weapon_reach(const WeaponDef &W) {
  if (W.TimeToExplode <= 0)
    return FAR;
  // Thousandths of a pixel a frame times frames, each bounded so that a modder's extremes stay
  // within 64 bits (2^31 x 2^10 x 2^20).
  int64_t per_frame = bounded(W.InitialSpeed < 0 ? -int64_t{W.InitialSpeed} : int64_t{W.InitialSpeed}, INT32_MAX) *
                      bounded(W.PhysicsLoop > 0 ? W.PhysicsLoop : 1, 1 << 10);
  int64_t reach = per_frame * bounded(W.TimeToExplode, 1 << 20) / 1000;
  return reach > FAR ? FAR : static_cast<int>(reach);
}

int weapon_role(const WeaponDef &W) {
  if (bores(W))
    return ROLE_DIGGER;
  if (weapon_reach(W) < CLOSE_REACH || (W.NumBullets >= SPRAY_BULLETS && W.Spread >= SPRAY_SPREAD))
    return ROLE_CLOSE;
  if (W.Gravity >= LOB_GRAVITY)
    return ROLE_LOB;
  return ROLE_STRAIGHT;
}

int weapon_damage(const WeaponDef &W) {
  int64_t bullets = W.NumBullets < 1 ? 1 : bounded(W.NumBullets, 1000);
  int64_t d = bounded(W.Damage, MOST_DAMAGE) * bullets;
  if (const SpecialDef *blast = special_def(W.Explosion))
    d += bounded(blast->Damage, MOST_DAMAGE) * bullets;
  if (const ObjectDef *shrapnel = object_def(W.Shrapnel)) {
    int64_t each = bounded(shrapnel->Damage, MOST_DAMAGE);
    if (const SpecialDef *blast = special_def(shrapnel->Explosion))
      each += bounded(blast->Damage, MOST_DAMAGE);
    d += each * bounded(W.ShrapnelCount, 1000) * bullets / 2;
  }
  return static_cast<int>(bounded(d, MOST_DAMAGE));
}

int weapon_rate(const WeaponDef &W) {
  int64_t ammo = W.Ammo < 1 ? 1 : bounded(W.Ammo, 10000);
  int64_t frames = ammo * (W.FireDelay < 1 ? 1 : bounded(W.FireDelay, 100000)) + bounded(W.LoadTime, 100000);
  return static_cast<int>(bounded(int64_t{weapon_damage(W)} * ammo * 100 / (frames < 1 ? 1 : frames), MOST_DAMAGE));
}
