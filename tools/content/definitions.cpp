// The text configuration files: "Grubo!.cfg" (settings, weapons, objects, specials, sounds),
// "data/grubo!.cfg" (game rules) and the default "Player.cfg". Lines end in CR LF, as the
// launcher writes them.
#include "definitions.h"

#include "layout.h"
#include "physics_rules.h"
#include "sounds.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace layout;

namespace {

// A weapon with the loader's defaults; every field is written out so that a modder sees all.
struct Weapon {
  std::string role; // one comment line above the section
  std::string Name = "Unknown";
  // LoadTime and FireDelay are in frames, 40 a second, so a LoadTime of 120 is 3 s. InitialSpeed
  // and SpeedVariation are in 1/1000 pixel per physics step: the default 1000 is 1 px a step.
  int Ammo = 1, LoadTime = 0, FireDelay = 1, NumBullets = 1, InitialSpeed = 1000, SpeedVariation = 0, Spread = 0;
  // LaserSight holds two kinds of value: 0 or more is a colour 0xRRGGBB, a negative number is a
  // mode. -1 is the default, the Ghost Scope uses -2 and the Scout Drone -3. write_weapon tells
  // them apart by the sign.
  int AffectedByWorm = 0, BlowAway = 0, ShowFireCone = 0, LaserSight = -1, Sound = -1, ReloadSound = snd::RELOAD;
  // Entries drawn as a plain coloured dot set FirstFrame to -1 and give BulletColor; the others
  // take FirstFrame from the wf:: numbers and leave the colour at 0.
  int WeaponType = 0, FirstFrame = 0, NumFrames = 1, FrameDelay = 1, AnimOnGround = 0, BulletColor = 0;
  // TimeToExplode is the fuse in frames. Every weapon in weapons() that leaves it at 0 sets
  // ExplodeOnGround, and every one without ExplodeOnGround has a fuse, so a shot has some way to
  // end. Keep to that when adding one.
  int Gravity = 0, BounceFactor = 1000, PhysicsLoop = 1, TimeToExplode = 0, ExpTimeVariation = 0;
  int ExplodeOnGround = 0, RemoveOnWorm = 0, ExplodeOnWorm = 0, DetectDist = 0, Damage = 0, BlowOnHit = 0;
  // Explosion and SpecialTrail take spc:: numbers, Shrapnel and ObjectTrail take obj:: numbers.
  // All are stored as int and some names exist in both sets, such as SMOKE, so a mix-up compiles
  // and quietly picks another effect. Shrapnel defaults to 0, itself an object number; what marks
  // an entry without shrapnel is the count of -1.
  int Explosion = -1, Shrapnel = 0, ShrapnelCount = -1, AffectShrapnelSpeed = 0;
  int SpecialTrail = -1, SpecialTrailDelay = 1, ObjectTrail = -1, ObjectTrailDelay = 1, AffectObjectSpeed = 0;
};

// A secondary projectile that weapons and other objects refer to by its obj:: number. The fields
// from the fuse to the trails must keep the names they have in Weapon, because write_flight_keys
// writes both types. DrawOnGround exists here alone.
struct Object {
  std::string role;
  int InitialSpeed = 1000, SpeedVariation = 0, BounceFactor = 1000, Gravity = 0, PhysicsLoop = 1;
  int FirstFrame = 0, NumFrames = 1, FrameDelay = 1, AnimOnGround = 0, BulletColor = 0, DrawOnGround = 0;
  // Every entry in objects() sets a TimeToExplode, so even decoration such as blood or smoke has a
  // limited life and does not pile up.
  int TimeToExplode = 0, ExpTimeVariation = 0, ExplodeOnGround = 0, RemoveOnWorm = 0, ExplodeOnWorm = 0;
  int DetectDist = 0, Damage = 0, BlowOnHit = 0, Explosion = -1, Shrapnel = 0, ShrapnelCount = -1;
  int AffectShrapnelSpeed = 0, SpecialTrail = -1, SpecialTrailDelay = 1, ObjectTrail = -1, ObjectTrailDelay = 1;
  int AffectObjectSpeed = 0;
};

// An effect that stays where it is set off, referred to by its spc:: number. The order of the
// fields matters: specials() fills them by position, so a field put in between would shift the
// values after it.
struct Special {
  std::string role;
  // Hole takes a hole:: number, and -1 marks an effect that digs nothing, such as the smoke puff
  // or the shockwave. Its frames are sf:: numbers, a different set from the wf:: ones of weapons
  // and objects.
  int FirstFrame = 0, NumFrames = 1, FrameDelay = 1, Hole = -1, Damage = 0, DetectDist = 0, BlowOnHit = 0;
  // FirstSound and NumSounds name a run of consecutive sound numbers. The small explosion gives
  // EXPL_SMALL1 and 2, so its second sound must directly follow the first in snd::. A FirstSound
  // of -1 stands for no sound.
  int FirstSound = -1, NumSounds = 1, FlashTime = 0, ShakeTime = 0;
};

// Pads to six digits, so 0x50 becomes 0x000050 and black 0x000000. Meant for values from 0 to
// 0xFFFFFF: a negative one would print as eight digits and read as a huge number, which is why
// write_weapon sends negative sights elsewhere.
std::string hex(int v) {
  char b[16];
  snprintf(b, sizeof b, "0x%06X", v);
  return b;
}

// Collects a whole file in memory, to be written in one go by write_text. Every line passes
// through line(), which adds the CR LF, so no caller puts line ends in its text.
struct Writer {
  std::string text;
  void line(const std::string &s) { text += s + "\r\n"; }
  void key(const char *k, int v) { line(std::string(k) + "=" + std::to_string(v)); }
  void key(const char *k, const std::string &v) { line(std::string(k) + "=" + v); }
  // Colours in hexadecimal, 0xRRGGBB: the loader's integer reading takes the 0x prefix.
  void colour(const char *k, int v) { line(std::string(k) + "=" + hex(v)); }
};

// Builds the objects, each stored at its obj:: number, which is also the number of its section in
// the file. The vector gets its full size first and does not grow, so the references below stay
// valid and the order of the blocks is free. A new obj:: number without a block would be written
// with the defaults and an empty role.
std::vector<Object> objects() {
  std::vector<Object> o(obj::COUNT);
  auto &blood = o[obj::BLOOD];
  blood.role = "blood: a spray of drops that stain the ground where they land";
  blood.InitialSpeed = 250, blood.SpeedVariation = 700, blood.BounceFactor = 300, blood.Gravity = 35;
  blood.FirstFrame = -1, blood.BulletColor = 0xB01818, blood.DrawOnGround = 1;
  blood.TimeToExplode = 90, blood.ExpTimeVariation = 30;

  auto &flesh = o[obj::FLESH];
  flesh.role = "flesh: tumbling chunks that bleed as they fly";
  flesh.InitialSpeed = 700, flesh.SpeedVariation = 900, flesh.BounceFactor = 350, flesh.Gravity = 40;
  flesh.FirstFrame = wf::FLESH, flesh.NumFrames = 4, flesh.FrameDelay = 3;
  // Trails and shrapnel can chain, so they must not form a loop. Here flesh trails blood, napalm
  // and meteors trail embers, and stars trail sparks; blood, embers and sparks trail nothing, and
  // no object sets Shrapnel. The longest chain is therefore weapon, object, trail, as in Fire Jar,
  // napalm, ember.
  flesh.TimeToExplode = 160, flesh.ExpTimeVariation = 40, flesh.ObjectTrail = obj::BLOOD, flesh.ObjectTrailDelay = 4;

  auto &dirt = o[obj::DIRT];
  dirt.role = "dirt: crumbs knocked out of the ground, drawn in the colour they had (fade out within 60 frames)";
  dirt.InitialSpeed = 300, dirt.SpeedVariation = 500, dirt.BounceFactor = 250, dirt.Gravity = 40;
  // The 60 is repeated by hand in the role text above, so change both together. BulletColor is
  // left out on purpose, as the crumbs take the colour of the ground they came from.
  dirt.FirstFrame = -1, dirt.TimeToExplode = 60;

  auto &shr = o[obj::SHRAPNEL];
  shr.role = "shrapnel: hot fragments of grenades and mines";
  shr.InitialSpeed = 2400, shr.SpeedVariation = 1600, shr.BounceFactor = 450, shr.Gravity = 25, shr.PhysicsLoop = 2;
  shr.FirstFrame = wf::SHRAPNEL, shr.NumFrames = 2, shr.FrameDelay = 2;
  // The damage is per fragment, so the weapon's ShrapnelCount sets the total: 18 from the
  // Pineapple carry up to 90, 8 from the Tripwire Mine up to 40.
  shr.TimeToExplode = 28, shr.ExpTimeVariation = 10, shr.RemoveOnWorm = 1, shr.Damage = 5, shr.BlowOnHit = 150;
  shr.Explosion = spc::IMPACT;

  auto &bomblet = o[obj::BOMBLET];
  bomblet.role = "bomblet: the cluster pod's children, bursting on contact";
  bomblet.InitialSpeed = 900, bomblet.SpeedVariation = 900, bomblet.BounceFactor = 300, bomblet.Gravity = 30;
  bomblet.FirstFrame = wf::BOMBLET, bomblet.NumFrames = 2, bomblet.FrameDelay = 4;
  bomblet.TimeToExplode = 120, bomblet.ExpTimeVariation = 20, bomblet.ExplodeOnGround = 1, bomblet.RemoveOnWorm = 1;
  // Damage stays 0 here: the harm comes from the small explosion, worth 10. The Cluster Pod's 8
  // bomblets can thus deal up to 80 between them.
  bomblet.ExplodeOnWorm = 1, bomblet.Explosion = spc::EXPL_SMALL;

  auto &smoke = o[obj::SMOKE];
  smoke.role = "smoke: a rising puff left behind by heavy shells";
  // A negative Gravity makes the puff rise instead of fall; embers use the same trick with -4.
  smoke.InitialSpeed = 150, smoke.SpeedVariation = 200, smoke.BounceFactor = 0, smoke.Gravity = -3;
  smoke.FirstFrame = wf::SMOKE, smoke.NumFrames = 4, smoke.FrameDelay = 5, smoke.TimeToExplode = 20;

  auto &spark = o[obj::SPARK];
  spark.role = "spark: a short-lived glint";
  spark.InitialSpeed = 600, spark.SpeedVariation = 600, spark.BounceFactor = 500, spark.Gravity = 20;
  spark.FirstFrame = -1, spark.BulletColor = 0xFFD060, spark.TimeToExplode = 10, spark.ExpTimeVariation = 4;

  auto &napalm = o[obj::NAPALM];
  napalm.role = "napalm: burning jelly that clings to the ground and hurts whoever walks in";
  napalm.InitialSpeed = 700, napalm.SpeedVariation = 900, napalm.BounceFactor = 100, napalm.Gravity = 25;
  napalm.FirstFrame = wf::NAPALM, napalm.NumFrames = 4, napalm.FrameDelay = 3, napalm.AnimOnGround = 1;
  // A blob lies burning for about 150 frames, or 3.75 s, varied by up to 50. RemoveOnWorm uses it
  // up on the first worm it touches, so its 3 damage does not repeat every frame.
  napalm.TimeToExplode = 150, napalm.ExpTimeVariation = 50, napalm.RemoveOnWorm = 1, napalm.Damage = 3;
  napalm.BlowOnHit = 50, napalm.Explosion = spc::FIRE, napalm.ObjectTrail = obj::EMBER, napalm.ObjectTrailDelay = 7;

  auto &ember = o[obj::EMBER];
  ember.role = "ember: a rising fleck of fire";
  ember.InitialSpeed = 200, ember.SpeedVariation = 300, ember.BounceFactor = 0, ember.Gravity = -4;
  ember.FirstFrame = wf::EMBER, ember.NumFrames = 4, ember.FrameDelay = 3, ember.TimeToExplode = 14;
  ember.ExpTimeVariation = 4;

  auto &acid = o[obj::ACID_DROP];
  acid.role = "acid drop: eats into worms, stains the ground green";
  acid.InitialSpeed = 900, acid.SpeedVariation = 700, acid.BounceFactor = 300, acid.Gravity = 35;
  acid.FirstFrame = -1, acid.BulletColor = 0x70E020, acid.DrawOnGround = 1, acid.TimeToExplode = 80;
  acid.ExpTimeVariation = 20, acid.RemoveOnWorm = 1, acid.Damage = 3;

  auto &plasma = o[obj::PLASMA_SPARK];
  plasma.role = "plasma spark: the glow trailing a plasma ball";
  plasma.InitialSpeed = 200, plasma.SpeedVariation = 300, plasma.FirstFrame = -1, plasma.BulletColor = 0x80C0FF;
  plasma.TimeToExplode = 8;

  auto &frag = o[obj::FRAG];
  frag.role = "frag: the mortar's secondary charges";
  frag.InitialSpeed = 1200, frag.SpeedVariation = 1000, frag.BounceFactor = 300, frag.Gravity = 30;
  frag.FirstFrame = wf::BOMBLET, frag.NumFrames = 2, frag.FrameDelay = 3, frag.TimeToExplode = 90;
  // Works like the bomblet and shares its picture, but flies faster and lives for 90 frames
  // instead of 120.
  frag.ExplodeOnGround = 1, frag.RemoveOnWorm = 1, frag.ExplodeOnWorm = 1, frag.Explosion = spc::EXPL_SMALL;

  auto &debris = o[obj::DEBRIS];
  debris.role = "debris: burning boulders hurled by the sunmaker, each a blast of its own";
  debris.InitialSpeed = 2200, debris.SpeedVariation = 2200, debris.BounceFactor = 300, debris.Gravity = 30;
  debris.FirstFrame = wf::ROCK, debris.NumFrames = 4, debris.FrameDelay = 3, debris.TimeToExplode = 100;
  debris.ExpTimeVariation = 20, debris.ExplodeOnGround = 1, debris.RemoveOnWorm = 1, debris.ExplodeOnWorm = 1;
  // Each boulder ends in a medium explosion of its own, worth 20, so the Sunmaker's 10 boulders
  // spread far more harm than its first blast alone. The smoke is the spc:: puff, not the obj::
  // one the bomb itself trails.
  debris.Explosion = spc::EXPL_MEDIUM, debris.SpecialTrail = spc::SMOKE, debris.SpecialTrailDelay = 4;

  auto &meteor = o[obj::METEOR];
  meteor.role = "meteor: a falling stone with a fiery tail";
  meteor.InitialSpeed = 500, meteor.SpeedVariation = 900, meteor.BounceFactor = 300, meteor.Gravity = 35;
  meteor.FirstFrame = wf::ROCK, meteor.NumFrames = 4, meteor.FrameDelay = 4, meteor.TimeToExplode = 200;
  meteor.ExplodeOnGround = 1, meteor.RemoveOnWorm = 1, meteor.ExplodeOnWorm = 1, meteor.Explosion = spc::EXPL_SMALL;
  // Two trails run at once: exhaust puffs from the specials every 2 frames and embers from the
  // objects every 3. Each has its own delay, so they can be tuned apart.
  meteor.SpecialTrail = spc::TRAIL, meteor.SpecialTrailDelay = 2, meteor.ObjectTrail = obj::EMBER;
  meteor.ObjectTrailDelay = 3;

  auto &star = o[obj::STAR];
  star.role = "star: a coloured firework spark that stings";
  star.InitialSpeed = 1400, star.SpeedVariation = 800, star.BounceFactor = 400, star.Gravity = 15;
  star.FirstFrame = wf::STAR, star.NumFrames = 4, star.FrameDelay = 2, star.TimeToExplode = 35;
  // The star does its harm by touch, 4 each, and has no Explosion, so one that touches nobody
  // burns out after about 35 frames without effect.
  star.ExpTimeVariation = 10, star.RemoveOnWorm = 1, star.Damage = 4, star.ObjectTrail = obj::SPARK;
  star.ObjectTrailDelay = 3, star.AffectObjectSpeed = 0;

  auto &chip = o[obj::ICE_CHIP];
  chip.role = "ice chip: splinters of a shattered frost shard";
  chip.InitialSpeed = 900, chip.SpeedVariation = 600, chip.BounceFactor = 400, chip.Gravity = 30;
  chip.FirstFrame = wf::ICE, chip.NumFrames = 2, chip.FrameDelay = 3, chip.TimeToExplode = 25;
  chip.RemoveOnWorm = 1, chip.Damage = 2, chip.BlowOnHit = 80;

  auto &dust = o[obj::DUST];
  dust.role = "dust: spoil thrown back by the borers";
  dust.InitialSpeed = 300, dust.SpeedVariation = 400, dust.BounceFactor = 0, dust.Gravity = 5;
  dust.FirstFrame = wf::SMOKE, dust.NumFrames = 4, dust.FrameDelay = 4, dust.TimeToExplode = 16;
  return o;
}

// Builds the effects, each stored at its spc:: number, which is also its section number. As with
// objects(), the order of the calls below does not matter, and a number without a call would keep
// the defaults.
std::vector<Special> specials() {
  std::vector<Special> s(spc::COUNT);
  // One call is one table row, where reach becomes DetectDist and blow becomes BlowOnHit. The
  // small explosion reads: 6 pictures of 2 frames each, 12 frames or 0.3 s in all; a small hole;
  // 10 damage within 9 px; a shove of 900; one of 2 sounds; no flash and no shake.
  auto set = [&](int n, const char *role, int first, int frames, int delay, int hole, int damage, int reach, int blow,
                 int sound, int sounds, int flash, int shake) {
    // Filled by position, so the parameters, this list and the fields of Special must keep one
    // order. All but the role are int, and the compiler would not notice two of them swapped.
    s[n] = Special{role, first, frames, delay, hole, damage, reach, blow, sound, sounds, flash, shake};
  };
  set(spc::EXPL_SMALL, "small explosion", sf::EXPL_SMALL, 6, 2, hole::SMALL, 10, 9, 900, snd::EXPL_SMALL1, 2, 0, 0);
  set(spc::EXPL_MEDIUM, "medium explosion", sf::EXPL_MEDIUM, 8, 2, hole::MEDIUM, 20, 14, 1500, snd::EXPL_MEDIUM1, 2, 0,
      5);
  set(spc::EXPL_LARGE, "large explosion", sf::EXPL_LARGE, 10, 2, hole::LARGE, 32, 20, 2200, snd::EXPL_LARGE, 1, 2, 10);
  set(spc::EXPL_HUGE, "huge explosion: flash and a long shake", sf::EXPL_HUGE, 12, 3, hole::HUGE, 45, 34, 3500,
      snd::EXPL_HUGE, 1, 14, 40);
  set(spc::IMPACT, "bullet impact: sparks and a chip out of the ground", sf::SPARKS, 4, 1, hole::TINY, 0, 0, 0, -1, 1,
      0, 0);
  set(spc::SMOKE, "smoke puff", sf::SMOKE, 6, 4, -1, 0, 0, 0, -1, 1, 0, 0);
  set(spc::RESPAWN, "respawn shimmer where a worm appears", sf::RESPAWN, 8, 3, -1, 0, 0, 0, snd::RESPAWN, 1, 0, 0);
  set(spc::PLASMA, "plasma burst", sf::PLASMA, 4, 2, hole::SMALL, 8, 8, 500, snd::POP, 1, 0, 0);
  set(spc::LASER_BURN, "laser burn: cuts a thin line", sf::LASER, 4, 1, hole::TINY, 0, 0, 0, -1, 1, 0, 0);
  set(spc::FIRE, "fire burst: scorches and singes", sf::FIRE, 6, 2, hole::SCORCH, 2, 5, 100, -1, 1, 0, 0);
  set(spc::BORE, "bore: digs a worm-sized tunnel, harmless", sf::DUST, 6, 2, hole::BORE, 0, 0, 0, -1, 1, 0, 0);
  set(spc::TRAIL, "exhaust puff of rockets", sf::TRAIL, 4, 3, -1, 0, 0, 0, -1, 1, 0, 0);
  set(spc::ACID, "acid splash", sf::ACID, 4, 2, hole::ACID, 4, 7, 200, snd::POP, 1, 0, 0);
  set(spc::SHOCKWAVE, "shockwave: little harm, a mighty shove", sf::SHOCKWAVE, 6, 2, -1, 10, 32, 3800, snd::MORTAR, 1,
      0, 8);
  set(spc::CRATER, "mortar crater", sf::EXPL_LARGE, 10, 2, hole::CRATER, 28, 18, 2000, snd::EXPL_LARGE, 1, 0, 12);
  set(spc::STARBURST, "firework burst", sf::STARBURST, 5, 2, -1, 0, 0, 0, snd::POP, 1, 0, 0);
  set(spc::FROST, "frost puff", sf::FROST, 4, 2, -1, 2, 5, 100, -1, 1, 0, 0);
  set(spc::ZAP, "electric spark", sf::ZAP, 4, 1, -1, 0, 0, 0, -1, 1, 0, 0);
  return s;
}

// Builds the weapons in the order of their numbers: the place in this list becomes N in
// [Weapon.N]. Unlike objects and specials they have no named constants, so inserting or moving one
// renumbers those after it. The starting weapons in player_file follow by themselves, since
// weapon_number looks them up by name.
std::vector<Weapon> weapons() {
  std::vector<Weapon> list;
  // Appends a weapon with the defaults and returns a reference to it. The next add may move the
  // whole list in memory, so the reference is good only until then; each block below takes a fresh
  // one before it sets anything.
  auto add = [&](const char *role, const char *name) -> Weapon & {
    list.push_back(Weapon{});
    list.back().role = role;
    list.back().Name = name;
    return list.back();
  };
  // Bullets: small, fast, chip the ground.
  auto bullet = [](Weapon &w, int speed, int loop, int damage) {
    // Sets only what the plain bullets share. Call it right after add, so that the lines following
    // it can still change any of these values.
    w.InitialSpeed = speed, w.PhysicsLoop = loop, w.Damage = damage;
    w.ExplodeOnGround = 1, w.RemoveOnWorm = 1, w.Explosion = spc::IMPACT;
  };

  // This one pointer is reused for every weapon. Moving a line past the next add would change the
  // wrong weapon, without an error.
  Weapon *w = &add("reliable sidearm: accurate, quick to reload", "Snub Pistol");
  bullet(*w, 4000, 3, 9);
  // A full magazine carries 10 x 9 = 90 damage, just short of the MaxHealth of 100 in rules_file,
  // so killing a healthy worm with this alone takes a reload.
  w->Ammo = 10, w->LoadTime = 55, w->FireDelay = 7, w->FirstFrame = wf::BULLET, w->BlowOnHit = 300;
  w->ShowFireCone = 2, w->Sound = snd::PISTOL;

  w = &add("bullet hose: a storm of weak rounds", "Buzzsaw Gun");
  bullet(*w, 4000, 3, 3);
  // At 3 damage it takes 34 hits to remove 100 health. A round every 2 frames empties the 60 in
  // about 120 frames, 3 s, as long as the reload that follows.
  w->Ammo = 60, w->LoadTime = 120, w->FireDelay = 2, w->SpeedVariation = 400, w->Spread = 180;
  w->FirstFrame = -1, w->BulletColor = 0xFFE060, w->BlowAway = 30, w->ShowFireCone = 2, w->Sound = snd::CHAINGUN;

  w = &add("pump shotgun: a cone of pellets at mid range", "Scattergun");
  bullet(*w, 3500, 2, 4);
  // Damage counts per pellet: 9 x 4 = 36 for a shot that lands whole, so three full hits take 108.
  // The Spread of 450 makes that unlikely at a distance.
  w->Ammo = 4, w->LoadTime = 90, w->FireDelay = 30, w->NumBullets = 9, w->SpeedVariation = 800, w->Spread = 450;
  w->FirstFrame = wf::PELLET, w->BlowAway = 250, w->BlowOnHit = 120, w->ShowFireCone = 3, w->Sound = snd::SHOTGUN;

  w = &add("double barrel: devastating up close, the recoil doubles as a jump", "Twin Boomstick");
  bullet(*w, 3000, 2, 4);
  // One barrel carries 14 x 4 = 56 and both 112, just above full health, but only if nearly every
  // pellet hits. BlowAway, the recoil, is the highest in the list, and the jump the role text
  // promises depends on it.
  w->Ammo = 2, w->LoadTime = 110, w->FireDelay = 10, w->NumBullets = 14, w->SpeedVariation = 1500, w->Spread = 900;
  w->FirstFrame = wf::PELLET, w->BlowAway = 900, w->BlowOnHit = 150, w->ShowFireCone = 4, w->Sound = snd::SHOTGUN;

  w = &add("sniper rifle: red laser, zoomed view, one deadly tracer", "Longshot Rifle");
  bullet(*w, 5000, 8, 45);
  // With a magazine of one shot the reload sets the pace, so FireDelay keeps its default here and
  // in the other weapons with an Ammo of 1. At 5 px a step and 8 steps the tracer covers 40 px a
  // frame. Two hits of 45 leave a healthy worm with 10.
  w->Ammo = 1, w->LoadTime = 110, w->WeaponType = 3, w->FirstFrame = -1, w->BulletColor = 0xFFFFC0;
  w->BlowOnHit = 1500, w->BlowAway = 300, w->ShowFireCone = 3, w->LaserSight = 0xFF2020, w->Sound = snd::SNIPER;
  w->ReloadSound = snd::HEAVY_RELOAD;

  w = &add("silent scope: zoomed view with an invisible sight line", "Ghost Scope");
  bullet(*w, 4500, 5, 22);
  w->Ammo = 3, w->LoadTime = 90, w->FireDelay = 30, w->FirstFrame = wf::BULLET, w->BlowOnHit = 600;
  // The -2 gives the zoomed view without a visible line, so it must not be replaced by a colour.
  // Any value of 0 or more would draw a laser.
  w->LaserSight = -2, w->Sound = snd::PISTOL;

  w = &add("rocket launcher: straight flight, big blast, smoke trail", "Rocket Tube");
  w->Ammo = 1, w->LoadTime = 75, w->InitialSpeed = 2500, w->PhysicsLoop = 2, w->AffectedByWorm = 1;
  w->WeaponType = 1, w->FirstFrame = wf::ROCKET, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1;
  // The rocket's own 10 damage is for the worm it touches; the large explosion brings up to 32
  // more to whoever stands near.
  w->Damage = 10, w->Explosion = spc::EXPL_LARGE, w->SpecialTrail = spc::TRAIL, w->SpecialTrailDelay = 2;
  w->BlowAway = 200, w->ShowFireCone = 4, w->Sound = snd::ROCKET, w->ReloadSound = snd::HEAVY_RELOAD;

  w = &add("scout drone: drifts slowly straight ahead with the zoom window riding along; blows up on what it "
           "touches. Counter: slow, easy to step away from",
           "Scout Drone");
  // Gravity 2, against 30 for the grenades, is what lets it drift almost level. The fuse of 360
  // frames ends an undisturbed flight after 9 s.
  w->Ammo = 1, w->LoadTime = 120, w->InitialSpeed = 1400, w->Gravity = 2, w->FirstFrame = wf::EYE, w->NumFrames = 4;
  w->FrameDelay = 6, w->TimeToExplode = 360, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1;
  // The -3 is the mode in which the zoom window follows the projectile. No other weapon here uses
  // it.
  w->Damage = 10, w->Explosion = spc::EXPL_LARGE, w->LaserSight = -3, w->Sound = snd::PLASMA;

  w = &add("frag grenade: bounces, then bursts into shrapnel", "Pineapple");
  w->Ammo = 1, w->LoadTime = 70, w->InitialSpeed = 2300, w->SpeedVariation = 200, w->Gravity = 30;
  w->BounceFactor = 450, w->AffectedByWorm = 1, w->FirstFrame = wf::GRENADE, w->NumFrames = 4, w->FrameDelay = 3;
  // The fuse is 80 frames, 2 s, varied by up to 12, so the burst cannot be timed exactly.
  // ExplodeOnGround is left at 0; setting it would end the grenade at its first bounce.
  w->TimeToExplode = 80, w->ExpTimeVariation = 12, w->Explosion = spc::EXPL_MEDIUM, w->Shrapnel = obj::SHRAPNEL;
  w->ShrapnelCount = 18, w->Sound = snd::THROW;

  w = &add("cluster bomb: scatters bomblets that burst on contact", "Cluster Pod");
  w->Ammo = 1, w->LoadTime = 90, w->InitialSpeed = 2400, w->Gravity = 30, w->BounceFactor = 300;
  w->AffectedByWorm = 1, w->FirstFrame = wf::CLUSTER, w->NumFrames = 4, w->FrameDelay = 3, w->TimeToExplode = 70;
  // The pod's own blast is small on purpose in the sum: 10 damage, against up to 80 from the 8
  // bomblets.
  w->Explosion = spc::EXPL_SMALL, w->Shrapnel = obj::BOMBLET, w->ShrapnelCount = 8, w->AffectShrapnelSpeed = 1;
  w->Sound = snd::THROW;

  // It leaves the thrower 9 px away in its first step, beyond its own 8 px: thrown level or up it
  // never wakes for its owner at once.
  w = &add("proximity mine: wakes for a worm within 8 px, waits up to 40 seconds", "Tripwire Mine");
  w->Ammo = 2, w->LoadTime = 140, w->FireDelay = 20, w->InitialSpeed = 2000, w->DetectDist = 8, w->Gravity = 30,
  w->BounceFactor = 200;
  // 1600 frames are the 40 seconds of the role text, and the DetectDist of 8 is its 8 px. Both
  // texts are typed by hand, so change them along with the numbers.
  w->FirstFrame = wf::MINE, w->NumFrames = 2, w->FrameDelay = 10, w->AnimOnGround = 1, w->TimeToExplode = 1600;
  w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1, w->Explosion = spc::EXPL_MEDIUM, w->Shrapnel = obj::SHRAPNEL;
  w->ShrapnelCount = 8, w->Sound = snd::MINE;

  w = &add("flamethrower: short-range stream of fire that leaves embers", "Dragon Breath");
  // FireDelay stays at 1, a flame every frame, so the 90 last 2.25 s.
  w->Ammo = 90, w->LoadTime = 130, w->InitialSpeed = 1600, w->SpeedVariation = 600, w->Spread = 250;
  // The fuse sets the range: 1.6 px a step for 22 frames is about 35 px. Raising either the speed
  // or the fuse turns it into a longer-range weapon.
  w->Gravity = -4, w->FirstFrame = wf::FLAME, w->NumFrames = 6, w->FrameDelay = 3, w->TimeToExplode = 22;
  w->ExpTimeVariation = 5, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->Damage = 2, w->BlowOnHit = 60;
  w->Explosion = spc::FIRE, w->ObjectTrail = obj::EMBER, w->ObjectTrailDelay = 4, w->AffectObjectSpeed = 300;
  w->ShowFireCone = 1, w->Sound = snd::FLAMER;

  w = &add("napalm canister: lobbed, spills burning jelly", "Fire Jar");
  w->Ammo = 1, w->LoadTime = 110, w->InitialSpeed = 2000, w->Gravity = 30, w->AffectedByWorm = 1;
  w->FirstFrame = wf::NAPALM, w->NumFrames = 4, w->FrameDelay = 3, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1;
  // The jar itself does almost nothing, as the fire burst is worth 2. The weapon is its 24 blobs
  // of napalm, which carry 3 each, or 72 together.
  w->ExplodeOnWorm = 1, w->Explosion = spc::FIRE, w->Shrapnel = obj::NAPALM, w->ShrapnelCount = 24;
  w->Sound = snd::THROW;

  w = &add("laser: a stream of red streaks that cut thin lines", "Cutting Beam");
  // Thirty shots at one a frame last 0.75 s and carry 30 x 2 = 60 damage, so full health takes
  // more than one magazine. The 10 physics steps of 3 px make the shots look like a beam.
  w->Ammo = 30, w->LoadTime = 120, w->InitialSpeed = 3000, w->PhysicsLoop = 10, w->WeaponType = 3;
  w->FirstFrame = -1, w->BulletColor = 0xFF4040, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->Damage = 2;
  w->Explosion = spc::LASER_BURN, w->Sound = snd::LASER;

  w = &add("burst rifle: three green bolts, green sighting laser", "Pulse Carbine");
  // The burst is simply the magazine: 3 shots 5 frames apart, then a reload of 45 frames as the
  // pause between bursts. A whole burst carries 36, so three are needed for 100.
  w->Ammo = 3, w->LoadTime = 45, w->FireDelay = 5, w->InitialSpeed = 4000, w->PhysicsLoop = 6, w->WeaponType = 3;
  w->FirstFrame = -1, w->BulletColor = 0x50FF70, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->Damage = 12;
  w->Explosion = spc::IMPACT, w->BlowOnHit = 400, w->LaserSight = 0x30C040, w->Sound = snd::LASER;

  w = &add("plasma gun: slow glowing balls that burst on contact", "Plasma Caster");
  w->Ammo = 8, w->LoadTime = 80, w->FireDelay = 8, w->InitialSpeed = 1800, w->SpeedVariation = 200;
  w->PhysicsLoop = 2, w->FirstFrame = wf::PLASMA, w->NumFrames = 2, w->FrameDelay = 2, w->ExplodeOnGround = 1;
  // Two sources of harm again: 4 from the ball itself and up to 8 from the plasma burst, which
  // also chips a small hole in the ground.
  w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1, w->Damage = 4, w->Explosion = spc::PLASMA;
  w->ObjectTrail = obj::PLASMA_SPARK, w->ObjectTrailDelay = 2, w->Sound = snd::PLASMA;

  w = &add("digger: bores a worm-sized tunnel through earth (not stone) four times as far as digging by hand, and "
           "grinds and shoves a worm in its way",
           "Tunnel Borer");
  // ExplodeOnGround and RemoveOnWorm are left at 0 so that the drill keeps going through earth and
  // worms alike until its fuse ends it. At 2.2 px a step for 40 frames it gets 88 px at most.
  w->Ammo = 3, w->LoadTime = 90, w->FireDelay = 12, w->InitialSpeed = 2200, w->BounceFactor = 0;
  w->FirstFrame = wf::DRILL, w->NumFrames = 4, w->FrameDelay = 2, w->AnimOnGround = 1, w->TimeToExplode = 40;
  w->Damage = 3, w->BlowOnHit = 600;
  // The tunnel is dug by the trail, not by the drill: a bore effect every frame leaves holes that
  // overlap into one passage. A longer delay would leave gaps. The effect has no damage, so the
  // grinding comes from the 3 above.
  w->SpecialTrail = spc::BORE, w->SpecialTrailDelay = 1, w->ObjectTrail = obj::DUST, w->ObjectTrailDelay = 3;
  w->Sound = snd::DRILL;

  w = &add("bouncy ball: keeps bouncing until it finds a worm", "Boing Ball");
  // A BounceFactor of 750 keeps three quarters of the speed at a bounce, the highest of the
  // weapons that set one.
  w->Ammo = 2, w->LoadTime = 90, w->FireDelay = 15, w->InitialSpeed = 2600, w->Gravity = 30, w->BounceFactor = 750;
  w->AffectedByWorm = 1, w->FirstFrame = wf::BALL, w->NumFrames = 4, w->FrameDelay = 3, w->AnimOnGround = 1;
  // ExplodeOnGround is missing because the ball has to survive its bounces; it goes off at a worm
  // or when the fuse of about 140 frames, 3.5 s, runs out.
  w->TimeToExplode = 140, w->ExpTimeVariation = 20, w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1;
  w->Explosion = spc::EXPL_MEDIUM, w->Sound = snd::BOING;

  w = &add("mortar: a high arc over cover, cratering, throws frags", "Trench Mortar");
  // The highest Gravity in the list gives the steep arc, and the speed of 3000 makes up for it.
  // Lowering one without the other changes the reach greatly.
  w->Ammo = 1, w->LoadTime = 90, w->InitialSpeed = 3000, w->Gravity = 55, w->FirstFrame = wf::SHELL;
  w->NumFrames = 2, w->FrameDelay = 4, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1;
  w->Explosion = spc::CRATER, w->Shrapnel = obj::FRAG, w->ShrapnelCount = 6, w->BlowAway = 500;
  w->ShowFireCone = 3, w->Sound = snd::MORTAR;

  w = &add("doomsday bomb: a huge blast that hurls burning boulders; long reload", "Sunmaker");
  // The reload of 240 frames, 6 s, is the longest in the list and the main price of this weapon.
  w->Ammo = 1, w->LoadTime = 240, w->InitialSpeed = 1500, w->Gravity = 25, w->FirstFrame = wf::NUKE;
  w->NumFrames = 2, w->FrameDelay = 6, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1;
  // The first blast deals up to 45 within 34 px, the widest reach of all the effects, while the
  // shell leaves at a modest 1.5 px a step. The shooter therefore needs distance or cover.
  w->Explosion = spc::EXPL_HUGE, w->Shrapnel = obj::DEBRIS, w->ShrapnelCount = 10, w->ObjectTrail = obj::SMOKE;
  w->ObjectTrailDelay = 3, w->Sound = snd::WHISTLE, w->ReloadSound = snd::HEAVY_RELOAD;

  w = &add("acid gun: globs that splash and keep eating", "Acid Spitter");
  w->Ammo = 6, w->LoadTime = 100, w->FireDelay = 5, w->InitialSpeed = 2000, w->SpeedVariation = 300;
  w->Spread = 150, w->Gravity = 25, w->FirstFrame = wf::ACID, w->NumFrames = 2, w->FrameDelay = 4;
  w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1, w->Damage = 3, w->Explosion = spc::ACID;
  // A glob hurts in three ways: 3 on contact, up to 4 from the splash and 3 from each of the 3
  // drops thrown off.
  w->Shrapnel = obj::ACID_DROP, w->ShrapnelCount = 3, w->Sound = snd::POP;

  w = &add("ricochet rifle: rounds that bounce around corners", "Ricochet Rifle");
  w->Ammo = 4, w->LoadTime = 70, w->FireDelay = 14, w->InitialSpeed = 3500, w->PhysicsLoop = 3;
  // The rounds have to bounce, so ExplodeOnGround stays 0 and the fuse of 45 frames ends them. No
  // Explosion is set, so a spent round just vanishes.
  w->BounceFactor = 700, w->FirstFrame = wf::BULLET, w->TimeToExplode = 45, w->RemoveOnWorm = 1, w->Damage = 14;
  w->BlowOnHit = 300, w->ObjectTrail = obj::SPARK, w->ObjectTrailDelay = 1, w->ShowFireCone = 2;
  w->Sound = snd::RICOCHET;

  w = &add("harpoon: a heavy barbed spear that knocks worms flying", "Harpoon Gun");
  w->Ammo = 1, w->LoadTime = 60, w->InitialSpeed = 3500, w->PhysicsLoop = 2, w->Gravity = 3, w->WeaponType = 1;
  // At 30 damage it takes four hits to remove 100 health. The weapon lives by its BlowOnHit of
  // 3500, the strongest shove of any direct hit here.
  w->FirstFrame = wf::DART, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->Damage = 30, w->BlowOnHit = 3500;
  w->Explosion = spc::IMPACT, w->Sound = snd::THROW;

  w = &add("firework: bursts overhead into stinging stars", "Star Shell");
  w->Ammo = 2, w->LoadTime = 90, w->FireDelay = 20, w->InitialSpeed = 2400, w->Gravity = 20;
  // The fuse of 50 frames makes it burst in the air after 1.25 s; the ground or a worm can set it
  // off sooner. The burst effect itself has no damage, so the harm is the 12 stars, 48 in all.
  w->FirstFrame = wf::STAR, w->NumFrames = 4, w->FrameDelay = 2, w->TimeToExplode = 50, w->ExplodeOnGround = 1;
  w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1, w->Explosion = spc::STARBURST, w->Shrapnel = obj::STAR,
  w->ShrapnelCount = 12, w->ObjectTrail = obj::SPARK;
  w->ObjectTrailDelay = 2, w->Sound = snd::WHISTLE;

  w = &add("concussion gun: little damage, a blast that throws worms off ledges", "Thumper");
  w->Ammo = 2, w->LoadTime = 80, w->FireDelay = 20, w->InitialSpeed = 2500, w->PhysicsLoop = 2;
  w->FirstFrame = wf::SHOCK, w->NumFrames = 2, w->FrameDelay = 2, w->TimeToExplode = 40, w->ExplodeOnGround = 1;
  // The shove comes from the shockwave effect, whose 3800 is the strongest of the specials and
  // reaches 32 px, while its damage is only 10.
  w->RemoveOnWorm = 1, w->ExplodeOnWorm = 1, w->Explosion = spc::SHOCKWAVE, w->DetectDist = 5;
  w->BlowAway = 400, w->Sound = snd::MORTAR;

  w = &add("sticky bomb: stops dead where it lands, blows after three seconds", "Limpet Charge");
  // The BounceFactor of 0 is what makes it stick where it lands.
  w->Ammo = 2, w->LoadTime = 110, w->FireDelay = 15, w->InitialSpeed = 2400, w->Gravity = 30, w->BounceFactor = 0;
  // The 120 frames are the three seconds of the role text. Neither the ground nor a worm sets it
  // off, since both ExplodeOnGround and ExplodeOnWorm keep their 0; the fuse alone does.
  w->FirstFrame = wf::LIMPET, w->NumFrames = 2, w->FrameDelay = 8, w->AnimOnGround = 1, w->TimeToExplode = 120;
  w->Explosion = spc::EXPL_LARGE, w->Sound = snd::MINE;

  w = &add("ice gun: a fan of shards that shatter into chips", "Frost Shards");
  // One fan carries 6 x 4 = 24 by direct hits and the magazine 72, and every shard that shatters
  // adds 3 chips of 2 damage.
  w->Ammo = 3, w->LoadTime = 70, w->FireDelay = 18, w->NumBullets = 6, w->InitialSpeed = 3000;
  w->SpeedVariation = 600, w->Spread = 350, w->PhysicsLoop = 2, w->Gravity = 10, w->BounceFactor = 400;
  w->FirstFrame = wf::ICE, w->NumFrames = 2, w->FrameDelay = 3, w->TimeToExplode = 40, w->ExplodeOnGround = 1;
  w->RemoveOnWorm = 1, w->Damage = 4, w->BlowOnHit = 300, w->Explosion = spc::FROST, w->Shrapnel = obj::ICE_CHIP,
  w->ShrapnelCount = 3;
  w->Sound = snd::ZAP;

  w = &add("dart volley: three arcing darts", "Dart Volley");
  w->Ammo = 3, w->LoadTime = 80, w->FireDelay = 12, w->NumBullets = 3, w->InitialSpeed = 2800;
  w->SpeedVariation = 300, w->Spread = 180, w->Gravity = 15, w->WeaponType = 1, w->FirstFrame = wf::DART;
  // No Explosion is given, so a dart that hits the ground ends there without an effect or a hole.
  // Nine darts of 8 carry 72 in a magazine.
  w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->Damage = 8, w->Sound = snd::THROW;

  w = &add("rocket swarm: five wobbly mini rockets", "Hornet Swarm");
  w->Ammo = 1, w->LoadTime = 100, w->NumBullets = 5, w->InitialSpeed = 1800, w->SpeedVariation = 700;
  w->Spread = 400, w->PhysicsLoop = 2, w->Gravity = 4, w->WeaponType = 1, w->FirstFrame = wf::ROCKET;
  w->TimeToExplode = 90, w->ExpTimeVariation = 10, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1;
  // The rockets have no Damage of their own: five small explosions of 10 each make up to 50 for
  // the swarm.
  w->ExplodeOnWorm = 1, w->Explosion = spc::EXPL_SMALL, w->SpecialTrail = spc::TRAIL, w->SpecialTrailDelay = 3;
  w->ShowFireCone = 3, w->Sound = snd::ROCKET;

  w = &add("arc zapper: wild short-range lightning, no aim needed", "Arc Zapper");
  w->Ammo = 20, w->LoadTime = 90, w->FireDelay = 2, w->NumBullets = 3, w->InitialSpeed = 2000, w->Spread = 900;
  // The range is set by the fuse: 2 px a step, 5 steps a frame and 6 frames give about 60 px. The
  // wide Spread of 900 then scatters the three bolts of a shot.
  w->PhysicsLoop = 5, w->WeaponType = 3, w->FirstFrame = -1, w->BulletColor = 0x80C0FF, w->TimeToExplode = 6;
  w->ExplodeOnGround = 1, w->RemoveOnWorm = 1, w->Damage = 3, w->BlowOnHit = 400, w->Explosion = spc::ZAP;
  w->Sound = snd::ZAP;

  w = &add("meteor call: a shell that breaks into falling stones", "Meteor Call");
  w->Ammo = 1, w->LoadTime = 130, w->InitialSpeed = 2600, w->Gravity = 20, w->FirstFrame = wf::SHELL;
  // The shell breaks up after 45 frames, a little over a second, or earlier if it hits something.
  // Aimed high it releases its stones above the target.
  w->NumFrames = 2, w->FrameDelay = 4, w->TimeToExplode = 45, w->ExplodeOnGround = 1, w->RemoveOnWorm = 1;
  w->ExplodeOnWorm = 1, w->Explosion = spc::EXPL_SMALL, w->Shrapnel = obj::METEOR, w->ShrapnelCount = 5,
  w->Sound = snd::WHISTLE;

  w = &add("bore charge: drills down through earth, then blows up", "Bore Charge");
  w->Ammo = 1, w->LoadTime = 100, w->InitialSpeed = 1500, w->Gravity = 40, w->BounceFactor = 0;
  // ExplodeOnGround must stay 0, or the charge would blow up on the surface instead of drilling.
  // It digs for 55 frames through the same bore trail as the Tunnel Borer, and the large explosion
  // follows at the end of the fuse.
  w->FirstFrame = wf::DRILL, w->NumFrames = 4, w->FrameDelay = 2, w->AnimOnGround = 1, w->TimeToExplode = 55;
  w->SpecialTrail = spc::BORE, w->SpecialTrailDelay = 1, w->Explosion = spc::EXPL_LARGE, w->Sound = snd::DRILL;
  return list;
}

// The keys weapons and objects share, from the fuse to the trails, in the files' order.
template <typename Flying> void write_flight_keys(Writer &o, const Flying &f) {
  // The fields are found by name, so the template takes any type that has all of them, and a field
  // renamed in only one of the two structs fails to compile.
  o.key("TimeToExplode", f.TimeToExplode);
  o.key("ExpTimeVariation", f.ExpTimeVariation);
  o.key("ExplodeOnGround", f.ExplodeOnGround);
  o.key("RemoveOnWorm", f.RemoveOnWorm);
  o.key("ExplodeOnWorm", f.ExplodeOnWorm);
  o.key("DetectDist", f.DetectDist);
  o.key("Damage", f.Damage);
  o.key("BlowOnHit", f.BlowOnHit);
  o.key("Explosion", f.Explosion);
  o.key("Shrapnel", f.Shrapnel);
  o.key("ShrapnelCount", f.ShrapnelCount);
  o.key("AffectShrapnelSpeed", f.AffectShrapnelSpeed);
  o.key("SpecialTrail", f.SpecialTrail);
  o.key("SpecialTrailDelay", f.SpecialTrailDelay);
  o.key("ObjectTrail", f.ObjectTrail);
  o.key("ObjectTrailDelay", f.ObjectTrailDelay);
  o.key("AffectObjectSpeed", f.AffectObjectSpeed);
}

void write_weapon(Writer &o, int n, const Weapon &w) {
  // The role goes into the file as a single comment line, so it must not contain a line break;
  // what came after one would be read as configuration.
  o.line("# " + w.role);
  o.line("[Weapon." + std::to_string(n) + "]");
  o.key("Name", w.Name); // first, without spaces: the launcher reads it from this line
  o.key("Ammo", w.Ammo);
  o.key("LoadTime", w.LoadTime);
  o.key("FireDelay", w.FireDelay);
  o.key("NumBullets", w.NumBullets);
  o.key("InitialSpeed", w.InitialSpeed);
  o.key("SpeedVariation", w.SpeedVariation);
  o.key("Spread", w.Spread);
  o.key("AffectedByWorm", w.AffectedByWorm);
  o.key("BlowAway", w.BlowAway);
  o.key("ShowFireCone", w.ShowFireCone);
  // A colour goes out as hexadecimal and a mode such as -2 as a plain decimal number, because
  // hex() would turn it into 0xFFFFFFFE.
  if (w.LaserSight >= 0)
    o.colour("LaserSight", w.LaserSight);
  else
    o.key("LaserSight", w.LaserSight);
  o.key("Sound", w.Sound);
  o.key("ReloadSound", w.ReloadSound);
  o.key("WeaponType", w.WeaponType);
  o.key("FirstFrame", w.FirstFrame);
  o.key("NumFrames", w.NumFrames);
  o.key("FrameDelay", w.FrameDelay);
  o.key("AnimOnGround", w.AnimOnGround);
  o.colour("BulletColor", w.BulletColor);
  o.key("Gravity", w.Gravity);
  o.key("BounceFactor", w.BounceFactor);
  o.key("PhysicsLoop", w.PhysicsLoop);
  write_flight_keys(o, w);
  o.line("");
}

// Weapons have a longer list of keys before the shared ones; of the keys here only DrawOnGround is
// missing from theirs.
void write_object(Writer &o, int n, const Object &b) {
  o.line("# " + b.role);
  o.line("[Object." + std::to_string(n) + "]");
  o.key("InitialSpeed", b.InitialSpeed);
  o.key("SpeedVariation", b.SpeedVariation);
  o.key("BounceFactor", b.BounceFactor);
  o.key("Gravity", b.Gravity);
  o.key("PhysicsLoop", b.PhysicsLoop);
  o.key("FirstFrame", b.FirstFrame);
  o.key("NumFrames", b.NumFrames);
  o.key("FrameDelay", b.FrameDelay);
  o.key("AnimOnGround", b.AnimOnGround);
  o.colour("BulletColor", b.BulletColor);
  o.key("DrawOnGround", b.DrawOnGround);
  write_flight_keys(o, b);
  o.line("");
}

void write_special(Writer &o, int n, const Special &s) {
  o.line("# " + s.role);
  o.line("[Special." + std::to_string(n) + "]");
  o.key("FirstFrame", s.FirstFrame);
  o.key("NumFrames", s.NumFrames);
  o.key("FrameDelay", s.FrameDelay);
  o.key("Hole", s.Hole);
  o.key("Damage", s.Damage);
  o.key("DetectDist", s.DetectDist);
  o.key("BlowOnHit", s.BlowOnHit);
  o.key("FirstSound", s.FirstSound);
  o.key("NumSounds", s.NumSounds);
  o.key("FlashTime", s.FlashTime);
  o.key("ShakeTime", s.ShakeTime);
  o.line("");
}

// Sorts the sounds into four levels. Large blasts and deaths come first; sounds of weapons that
// fire in quick succession, such as the Buzzsaw Gun with a round every 2 frames, get 90, below the
// ordinary 128. A new sound lands at 128 unless it is named here.
int sound_priority(int n) {
  using namespace snd;
  switch (n) {
  case EXPL_HUGE:
  case EXPL_LARGE:
  case DEATH1:
  case DEATH2:
  case DEATH3:
    return 220;
  case EXPL_MEDIUM1:
  case EXPL_MEDIUM2:
  case HURT1:
  case HURT2:
  case HURT3:
  case SNIPER:
  case CHAT:
    return 180;
  case CHAINGUN:
  case FLAMER:
  case LASER:
  case ZAP:
    return 90;
  default:
    return 128;
  }
}

// Builds the whole text of Grubo!.cfg: settings, counts, then weapons, objects, specials and
// sounds, each kind numbered from 0.
std::string settings_file() {
  Writer o;
  o.line("# Grubo! settings and definitions. The launcher rewrites the settings lines below in place:");
  o.line("# keep each as Key=value on its own line. Weapon sections must start with their Name line.");
  o.line("[grubo!]");
  o.key("FullScreen", 0);
  o.key("Stretch", 2);
  o.key("WindowScale", 0);
  // The same 40 frames a second that the frame counts of the weapons are based on.
  o.key("LimitFps", 40);
  o.key("Map", std::string("Default"));
  o.key("GameType", 1);
  o.key("Teamplay", 0);
  o.key("FriendlyFire", 500);
  o.key("InstantReload", 0);
  o.key("AsyncServer", 0);
  o.key("InputTimeout", 20);
  o.key("Bots", 0);
  o.key("BotSkill", 1);
  o.key("AutoRecord", 1);
  o.key("KeepRecordings", 50);
  o.key("AutoScreenshot", 0);
  o.key("DeathCamDelay", 20);
  // Internet play: the list servers a server registers with, and its router asked to forward.
  o.key("ListServer", std::string(""));
  o.key("UPnP", 1);
  o.line("");
  // The lists are built before anything about them is written, because their sizes have to stand
  // ahead of the sections. Counts and sections then come from the same lists and cannot disagree:
  // the 32 weapons give WeaponCount=32 and sections 0 to 31.
  std::vector<Weapon> ws = weapons();
  std::vector<Object> os = objects();
  std::vector<Special> ss = specials();
  o.line("[Weapons]");
  o.key("WeaponCount", static_cast<int>(ws.size()));
  o.key("WeapObjCount", static_cast<int>(os.size()));
  o.key("SpecialObjCount", static_cast<int>(ss.size()));
  o.key("SoundCount", snd::COUNT);
  o.line("");
  o.line("# ---- Weapons. Units: 1/1000 pixel, 1/1000 pixel per physics step, frames (40 a second), 1/1000.");
  for (size_t i = 0; i < ws.size(); i++)
    write_weapon(o, static_cast<int>(i), ws[i]);
  o.line("# ---- Objects: shrapnel, trails, blood, flesh and dirt.");
  for (size_t i = 0; i < os.size(); i++)
    write_object(o, static_cast<int>(i), os[i]);
  o.line("# ---- Specials: explosions, puffs and the respawn effect.");
  for (size_t i = 0; i < ss.size(); i++)
    write_special(o, static_cast<int>(i), ss[i]);
  o.line("# ---- Sounds, files under sound/.");
  // The section number is the snd:: number that weapons and specials store, so the loop runs over
  // all of them in order, up to the same COUNT that was written as SoundCount.
  for (int i = 0; i < snd::COUNT; i++) {
    o.line("[Sound." + std::to_string(i) + "]");
    o.key("File", std::string(sound_file_name(i)));
    o.key("Priority", sound_priority(i));
    o.line("");
  }
  return o.text;
}

std::string rules_file() {
  Writer o;
  o.line("# Grubo! game rules. Settings (Map, FullScreen, Stretch, GameType, Teamplay, FriendlyFire,");
  o.line("# InstantReload, AutoScreenshot, DeathCamDelay) belong in Grubo!.cfg: a key here would override it.");
  o.line("[grubo!]");
  o.key("BloodObject", obj::BLOOD);
  o.key("FleshObject", obj::FLESH);
  o.key("FleshCount", 14);
  o.key("DirtObject", obj::DIRT);
  o.key("DirtChance", 120);
  o.key("HurtFirstSound", snd::HURT1);
  // The three hurt sounds must have consecutive numbers starting at HURT1, and the three death
  // sounds below likewise from DEATH1. Adding one means placing it in the run and raising the
  // count.
  o.key("HurtNumSounds", 3);
  o.key("DeathFirstSound", snd::DEATH1);
  o.key("DeathNumSounds", 3);
  o.key("ReloadSound", snd::RELOAD);
  // The figure the damage of every weapon has to be judged against.
  o.key("MaxHealth", 100);
  o.key("ForcedRespawn", 160);
  o.key("TalkSound", snd::CHAT);
  o.key("RespawnObject", spc::RESPAWN);
  o.key("DigDelay", 5);
  o.key("DigDist", 5);
  o.key("DigHole", hole::DIG);
  o.line("");
  o.line("[Weapons]");
  o.key("FlashDimTime", 12);
  o.line("");
  o.line("[Physics]");
  // These values come from physics_rules.h and should be changed there, so that other users of the
  // constants stay in step with the file.
  o.key("AffectWeapons", physics::AFFECT_WEAPONS);
  o.key("JumpForce", physics::JUMP_FORCE);
  o.key("Gravity", physics::GRAVITY);
  o.key("AirControl", physics::AIR_CONTROL);
  o.key("Friction", physics::FRICTION);
  o.key("TerminalVelocity", physics::TERMINAL_VELOCITY);
  o.key("BounceOffFloor", physics::BOUNCE_OFF_FLOOR);
  o.key("JumpBuffer", physics::JUMP_BUFFER);
  o.key("JumpGrace", physics::JUMP_GRACE);
  o.line("");
  o.line("[Rope]");
  // The same key name as in [Physics], kept apart only by the section line, so the rope keys must
  // stay below [Rope].
  o.key("Gravity", 12);
  o.key("HookImage", sf::HOOK);
  // Must match the number of RopeColor lines below, which count from 0 to 3.
  o.key("NumColors", 4);
  o.colour("RopeColor0", 0xA87A48);
  o.colour("RopeColor1", 0x7A5630);
  o.colour("RopeColor2", 0xC89A60);
  o.colour("RopeColor3", 0x7A5630);
  o.key("Sound", snd::ROPE);
  o.key("PhysicsLoop", 2);
  o.key("InitSpeed", 5200);
  o.key("Dist1", 5);
  o.key("Dist2", 10);
  o.key("Force1", 40);
  o.key("Force2", 140);
  return o.text;
}

// Turns a weapon's name into its number by building the list and searching it. The name must match
// exactly, capitals included; an unknown one gives 0, the number of the first weapon.
int weapon_number(const char *name) {
  std::vector<Weapon> ws = weapons();
  for (size_t i = 0; i < ws.size(); i++)
    if (ws[i].Name == name)
      return static_cast<int>(i);
  return 0;
}

std::string player_file() {
  Writer o;
  o.line("[grubo!]");
  o.key("PlayerName", std::string("Player"));
  o.key("KeyJump", 11);
  o.key("KeyFire", 12);
  o.key("KeyChange", 10);
  o.key("KeyLeft", 82);
  o.key("KeyRight", 83);
  o.key("KeyUp", 84);
  o.key("KeyDown", 85);
  o.key("KeyChat", 20);
  // With the present list these five become 1, 6, 8, 2 and 4. A weapon renamed in weapons() must
  // be renamed here too, or its slot falls back to weapon 0.
  o.key("Weapon.0", weapon_number("Buzzsaw Gun"));
  o.key("Weapon.1", weapon_number("Rocket Tube"));
  o.key("Weapon.2", weapon_number("Pineapple"));
  o.key("Weapon.3", weapon_number("Scattergun"));
  o.key("Weapon.4", weapon_number("Longshot Rifle"));
  o.key("Team", 0); // the last line: the launcher drops whatever follows it
  return o.text;
}

int write_text(const std::filesystem::path &p, const std::string &text) {
  std::error_code ec;
  // An error here is not examined on its own: if the folder is really missing, opening the file
  // below fails and is reported from there. A folder that already exists is no error.
  std::filesystem::create_directories(p.parent_path(), ec);
  // Binary mode keeps the CR LF of Writer as it is; in text mode Windows would turn it into CR CR
  // LF. An existing file is replaced.
  std::ofstream f(p, std::ios::binary);
  f << text;
  // A failed open already puts the stream in its failed state and makes the writing do nothing, so
  // this test reports it as well.
  return f ? 0 : 1;
}

} // namespace

// Writes the three files below dir and returns 0, or 1 if any of them failed. Existing ones are
// overwritten, including settings or a player profile changed since.
int write_definitions(const std::string &dir) {
  std::filesystem::path root(dir);
  int failed = 0;
  // The results are joined with |=, so a failure does not stop the remaining files from being
  // written. The two configuration files differ in name only by a capital letter, and the data
  // folder keeps them apart where the file system ignores case.
  failed |= write_text(root / "Grubo!.cfg", settings_file());
  failed |= write_text(root / "data" / "grubo!.cfg", rules_file());
  failed |= write_text(root / "Player.cfg", player_file());
  return failed ? 1 : 0;
}
