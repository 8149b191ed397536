// Weapon objects and particles: bounces, hits, bursts, explosions, trails and the square root.
#include "world_fixture.h"

#include "content/game_rules.h"
#include "content/images.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/special_defs.h"
#include "content/weapon_defs.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/objects.h"
#include "world/pools.h"
#include "world/random_table.h"
#include "world/specials.h"
#include "world/state_digest.h"
#include "world/trig_tables.h"
#include "world/view_state.h"

#include <allegro.h>

#include <chrono>
#include <cstdio>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Weapon 0 and 1, objects 0 to 2, specials 0 and 1: all with the loaders' defaults.
void default_defs() {
  // The counts bound which definition numbers are accepted: with `object_count` at 3, a burst of
  // object 99 creates nothing.
  weapon_count = 2;
  object_count = 3;
  special_count = 2;
  for (int i = 0; i < 2; i++) {
    WeaponDef &w = weapon_defs[i];
    // Assigning a fresh value wipes whatever an earlier test or a loaded configuration left in
    // this global table; the fields after it are the ones whose default is not zero.
    w = WeaponDef{};
    w.Index = i;
    w.LaserSight = -1;
    w.InitialSpeed = 1000;
    // In thousandths: 1000 keeps the whole speed at a bounce, 500 halves it.
    w.BounceFactor = 1000;
    // Definition 0 is a real one, so a zeroed field would turn on special 0. Explosions and trails
    // are switched off with -1 instead.
    w.Explosion = -1;
    w.ShrapnelCount = -1;
    w.SpecialTrail = -1;
    // A delay of 1 lays a trail every frame once a test names a trail definition; a delay of 0
    // would lay none.
    w.SpecialTrailDelay = 1;
    w.ObjectTrail = -1;
    w.ObjectTrailDelay = 1;
    // One movement step per call of the move function. Tests that check positions after a single
    // step rely on this.
    w.PhysicsLoop = 1;
    w.NumFrames = 1;
    w.FrameDelay = 1;
  }
  for (int i = 0; i < 3; i++) {
    ObjectDef &o = object_defs[i];
    o = ObjectDef{};
    o.Index = i;
    o.InitialSpeed = 1000;
    o.BounceFactor = 1000;
    o.Explosion = -1;
    o.ShrapnelCount = -1;
    o.SpecialTrail = -1;
    o.SpecialTrailDelay = 1;
    o.ObjectTrail = -1;
    o.ObjectTrailDelay = 1;
    o.PhysicsLoop = 1;
    o.NumFrames = 1;
    o.FrameDelay = 1;
  }
  for (int i = 0; i < 2; i++) {
    SpecialDef &s = special_defs[i];
    s = SpecialDef{};
    s.Index = i;
    s.NumFrames = 1;
    s.FrameDelay = 1;
    s.Hole = -1;
    s.FirstSound = -1;
    s.NumSounds = 1;
  }
}

// Fills the slot directly instead of going through the game's spawning, so no random draw is taken
// and a test's cursor stays where it was. Whatever the slot held is overwritten. Positions and
// speeds are in thousandths of a pixel, so x 20500 lies in pixel column 20.
WeaponObject &put_weapon_object(int slot, int def, int x, int y, int vx, int vy, int owner = 0) {
  WeaponObject &o = game.weapon_objects[slot];
  o = WeaponObject{};
  o.alive = 1;
  o.owner = static_cast<int8_t>(owner);
  o.def = static_cast<int16_t>(def);
  // The previous position starts equal to the current one, so that an object put back by its first
  // collision returns to its starting point.
  o.x = o.prev_x = x;
  o.y = o.prev_y = y;
  o.px = x / 1000;
  o.py = y / 1000;
  o.vx = vx;
  o.vy = vy;
  // Age counts from here, so a test that cares about age sets `game.frame_counter` before placing
  // the object or overwrites `born_at` afterwards.
  o.born_at = game.frame_counter;
  return o;
}

// The particle counterpart of put_weapon_object(), also without draws. Only the slot is written,
// so a test that then edits `alive` across the whole pool calls rebuild_pool_hints() before it
// spawns anything.
Particle &put_particle(int slot, int def, int x, int y, int vx, int vy, int owner = 0) {
  Particle &p = game.particles[slot];
  p = Particle{};
  p.alive = 1;
  p.owner = static_cast<int8_t>(owner);
  // No weapon is credited with this particle; 0 would name weapon 0.
  p.weapon = -1;
  p.def = static_cast<int16_t>(def);
  p.x = p.prev_x = x;
  p.y = p.prev_y = y;
  p.px = x / 1000;
  p.py = y / 1000;
  p.vx = vx;
  p.vy = vy;
  p.born_at = game.frame_counter;
  return p;
}

// Raises `player_count` when the slot lies beyond it and never lowers it. The worm is not cleared
// first: speed and `airborne` keep their values from an earlier case, which is why the push tests
// set them again after each call.
Worm &put_worm(int slot, int px, int py, int health = 100) {
  if (game.player_count <= slot)
    game.player_count = slot + 1;
  Worm &w = game.worms[slot];
  w.slot = slot;
  w.join_state = JOIN_IN_GAME;
  w.health = health;
  w.px = px;
  w.py = py;
  w.x = px * 1000;
  w.y = py * 1000;
  return w;
}

// Sums the flags themselves, which gives a count because `alive` is 0 or 1.
int alive_particles() {
  int n = 0;
  for (const Particle &p : game.particles)
    n += p.alive;
  return n;
}

int alive_specials() {
  int n = 0;
  for (const SpecialObject &s : game.special_objects)
    n += s.alive;
  return n;
}

// Every test starts from the default definitions and an empty level of 40 by 30 pixels, so it sets
// only the fields it is about. The base fixture is set up first because the definitions and the
// level are written on top of its state.
class WorldObjects : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    default_defs();
    make_open_level(40, 30, 30); // all air
  }
};

} // namespace

// The table holds the places where a rounded or overflowing root would show: 65535 squared is
// 4294836225, so that number gives 65535 and the one before it 65534, while 0xFFFFFFFF still gives
// 65535 because 65536 squared no longer fits in 32 bits.
TEST(WorldIsqrt, LargestRootNotAbove) {
  struct Case {
    uint32_t n, root;
  } cases[] = {
      {0, 0},
      {1, 1},
      {2, 1},
      {3, 1},
      {4, 2},
      {8, 2},
      {9, 3},
      {99, 9},
      {100, 10},
      {1000000, 1000},
      {999999, 999},
      {2000000, 1414},
      {4294836224u, 65534},
      {4294836225u, 65535},
      {0xFFFFFFFFu, 65535},
      {65536u * 65535u, 65535},
      {1u << 31, 46340},
  };
  for (const Case &c : cases)
    EXPECT_EQ(isqrt(c.n), c.root) << c.n;
  // Every root's square and the number before it, across the whole range.
  for (uint32_t r = 1; r < 65536; r += 97) {
    // The largest `r` reached is 65476, whose square still fits in `uint32_t`. At `r` = 1 the
    // second check asks for the root of 0.
    EXPECT_EQ(isqrt(r * r), r);
    EXPECT_EQ(isqrt(r * r - 1), r - 1);
  }
}

// Objects are held 3 pixels inside the left and top edges and 4 inside the far ones, here at 36
// and 26. In the half bounce, 3500 - 1000 = 2500 is past the limit, so x becomes 3000, and both
// speed components are scaled: -1000 turns into 500 and 100 into 50. An object already past the
// limit but moving inwards is left alone.
TEST_F(WorldObjects, EdgeBounce) {
  struct Case {
    const char *what;
    int bounce, x, y, vx, vy;
    int want_x, want_y, want_vx, want_vy;
  } cases[] = {
      {"left edge, full bounce", 1000, 5000, 15000, -2000, 0, 3000, 15000, 2000, 0},
      {"left edge, half bounce, slow: the material test rests it", 500, 3020, 15000, -30, 0, 3000, 15000, 0, 0},
      {"left edge, half bounce", 500, 3500, 15000, -1000, 100, 3000, 15100, 500, 50},
      {"right edge at W - 4", 1000, 35500, 15000, 1000, 0, 36000, 15000, -1000, 0},
      {"top edge", 1000, 20000, 4000, 0, -2000, 20000, 3000, 0, 2000},
      {"bottom edge at H - 4", 1000, 20000, 25500, 0, 1000, 20000, 26000, 0, -1000},
      {"moving away from the left edge: no bounce", 1000, 2000, 15000, 500, 0, 2500, 15000, 500, 0},
  };
  for (const Case &c : cases) {
    // Only the bounce factor changes between cases; the object is written afresh into slot 0 each
    // time, so nothing carries over.
    weapon_defs[0].BounceFactor = c.bounce;
    WeaponObject &o = put_weapon_object(0, 0, c.x, c.y, c.vx, c.vy);
    move_weapon_objects();
    EXPECT_EQ(o.x, c.want_x) << c.what;
    EXPECT_EQ(o.y, c.want_y) << c.what;
    EXPECT_EQ(o.vx, c.want_vx) << c.what;
    EXPECT_EQ(o.vy, c.want_vy) << c.what;
    EXPECT_EQ(o.px, c.want_x / 1000) << c.what;
    // After an edge bounce the corrected position also becomes the previous one, so a later
    // collision cannot put the object back outside the limit.
    EXPECT_EQ(o.prev_x, c.want_x) << c.what;
  }
}

// The step to x 2500 crosses the left limit of 3000, and with ExplodeOnGround the edge counts as
// ground: the object goes and leaves the one special of its Explosion instead of turning round.
TEST_F(WorldObjects, EdgeBounceWithExplodeOnGroundExplodes) {
  weapon_defs[0].ExplodeOnGround = 1;
  weapon_defs[0].Explosion = 1;
  WeaponObject &o = put_weapon_object(0, 0, 3500, 15000, -1000, 0);
  move_weapon_objects();
  EXPECT_EQ(o.alive, 0);
  EXPECT_EQ(alive_specials(), 1);
}

TEST_F(WorldObjects, MaterialBounceAndRestingAnimation) {
  make_level({
      "..........",
      "..........",
      "..........",
      "..........",
      "..........",
      "..........",
      "..........",
      "##########",
      "##########",
      "##########",
  });
  // Falling onto the ground: y goes back, vy turns over; lying there, the animation stops.
  WeaponObject &o = put_weapon_object(0, 0, 5500, 4500, 0, 1000);
  // The step reaches y 5500, pixel row 5, while the rock begins at row 7, so ground is noticed two
  // rows below the object's own pixel. The object then goes back to 4500 with its speed reversed.
  move_weapon_objects();
  EXPECT_EQ(o.y, 4500);
  EXPECT_EQ(o.vy, -1000);
  EXPECT_EQ(o.anim, 0) << "two solid pixels under it: on the ground";

  struct Case {
    const char *what;
    int anim_on_ground, weapon_type, want_anim;
  } cases[] = {
      {"resting, AnimOnGround 0", 0, 0, 0},
      {"resting, AnimOnGround 1", 1, 0, 1},
      {"WeaponType 1 never animates", 1, 1, 0},
  };
  // Each case starts at rest in pixel row 5, where the rock is two rows below, so only the two
  // definition fields decide whether the frame advances.
  for (const Case &c : cases) {
    weapon_defs[0].AnimOnGround = static_cast<int8_t>(c.anim_on_ground);
    weapon_defs[0].WeaponType = static_cast<int8_t>(c.weapon_type);
    WeaponObject &r = put_weapon_object(0, 0, 5500, 5500, 0, 0);
    move_weapon_objects();
    EXPECT_EQ(r.anim, c.want_anim) << c.what;
    EXPECT_EQ(r.vy, 0) << c.what;
  }
  // In the air it animates.
  weapon_defs[0].AnimOnGround = 0;
  weapon_defs[0].WeaponType = 0;
  // Pixel row 2 is well clear of the rock, so the same definition that stood still on the ground
  // now advances by one frame.
  WeaponObject &f = put_weapon_object(0, 0, 5500, 2500, 0, 0);
  move_weapon_objects();
  EXPECT_EQ(f.anim, 1);
}

TEST_F(WorldObjects, WallBounceTurnsVelocity) {
  make_level({
      "..........",
      "......#...",
      "......#...",
      "......#...",
      "......#...",
      "......#...",
      "......#...",
      "......#...",
      "......#...",
      "..........",
  });
  // The step ends at x 4000, pixel column 4, two columns short of the wall in column 6. Only the
  // component that runs into the wall is reversed; the small vertical speed passes through
  // unchanged at the full bounce factor.
  WeaponObject &o = put_weapon_object(0, 0, 3500, 3500, 500, 40);
  move_weapon_objects();
  EXPECT_EQ(o.x, 3500) << "back to where the previous material test left it";
  EXPECT_EQ(o.vx, -500);
  EXPECT_EQ(o.vy, 40);
}

// With DetectDist 0 a hit needs a horizontal distance of at most 4 and a vertical one of at most
// 5. Any other value replaces that box by the sum of both distances: (4, 4) lies inside the box,
// yet its sum of 8 misses at DetectDist 7, and (0, 12) hits at 12 although it is far outside the
// box.
TEST_F(WorldObjects, WeaponObjectHitBox) {
  weapon_defs[0].RemoveOnWorm = 1;
  struct Case {
    const char *what;
    int detect, dx, dy;
    bool hit;
  } cases[] = {
      {"box corner", 0, 4, 5, true},
      {"box corner, other side", 0, -4, -5, true},
      {"dx 5", 0, 5, 0, false},
      {"dy 6", 0, 0, 6, false},
      {"dy -6", 0, 0, -6, false},
      {"Manhattan 7 inside 7", 7, 3, 4, true},
      {"Manhattan 8 beyond 7", 7, 4, 4, false},
      {"Manhattan reaches past the box", 12, 0, 12, true},
      {"Manhattan 100 reaches far", 100, 60, -40, true},
      {"Manhattan 100, one beyond", 100, 61, -40, false},
  };
  for (const Case &c : cases) {
    // Set for each case, since 0 selects the box and a positive value the summed distance.
    weapon_defs[0].DetectDist = c.detect;
    // The worm is measured from the point 4 pixels above the object.
    put_worm(0, 20 + c.dx, 15 - 4 + c.dy);
    WeaponObject &o = put_weapon_object(0, 0, 20500, 15500, 0, 0);
    game.worms[0].vx = 0;
    move_weapon_objects();
    EXPECT_EQ(o.alive, c.hit ? 0 : 1) << c.what;
    EXPECT_EQ(game.worms[0].health, 100) << c.what << ": Damage 0 hurts nobody";
  }
  EXPECT_EQ(alive_particles(), 0) << "removed silently: no blood, no shrapnel";
  EXPECT_EQ(alive_specials(), 0);
}

// The push is velocity x BlowOnHit / length of the velocity. For (300, -400) the length is 500, so
// a blow of 500 gives 300 x 500 / 500 = 300 and -400. A length of 0 counts as 1 to avoid dividing
// by zero. Downward push is dropped for a worm that is not airborne.
TEST_F(WorldObjects, WeaponObjectHitPushesAlongItsVelocity) {
  weapon_defs[0].BlowOnHit = 500;
  struct Case {
    const char *what;
    int vx, vy, airborne;
    int want_vx, want_vy;
  } cases[] = {
      {"3-4-5 velocity on the ground: upward part applies", 300, -400, 0, 300, -400},
      {"downward part only in the air", 300, 400, 1, 300, 400},
      {"downward part not on the ground", 300, 400, 0, 300, 0},
      {"standing still: s taken as 1", 0, 0, 1, 0, 0},
  };
  for (const Case &c : cases) {
    Worm &w = put_worm(0, 20, 11);
    // The expected values are the push alone, so the speed left by the previous case has to go.
    w.vx = w.vy = 0;
    w.airborne = static_cast<int8_t>(c.airborne);
    // The worm test runs after the move, so start one step back.
    put_weapon_object(0, 0, 20500 - c.vx, 15500 - c.vy, c.vx, c.vy);
    move_weapon_objects();
    EXPECT_EQ(w.vx, c.want_vx) << c.what;
    EXPECT_EQ(w.vy, c.want_vy) << c.what;
  }
}

// Here the divisor is (vx + vy) / 2 with its sign, not a length. For (-1000, -1000) it is -1000,
// so the push is -1000 x 100 / -1000 = 100, against the direction of flight. For (500, -500) it
// would be 0 and counts as 1, giving 500 x 100 = 50000.
TEST_F(WorldObjects, ParticlePushUsesHalfTheSumOfItsComponents) {
  object_defs[0].BlowOnHit = 100;
  object_defs[0].Damage = 10;
  struct Case {
    const char *what;
    int vx, vy, airborne;
    int want_vx, want_vy;
  } cases[] = {
      {"up and left: s is -1000, the push turns over", -1000, -1000, 1, 100, 100},
      {"on the ground the downward part is dropped", -1000, -1000, 0, 100, 0},
      {"components cancel: s taken as 1", 500, -500, 0, 50000, -50000},
  };
  for (const Case &c : cases) {
    Worm &w = put_worm(0, 20, 11);
    w.vx = w.vy = 0;
    w.airborne = static_cast<int8_t>(c.airborne);
    // One step back from the worm's measuring point, so the move brings the particle exactly onto
    // it before the worm test runs.
    put_particle(0, 0, 20500 - c.vx, 15500 - c.vy, c.vx, c.vy);
    move_particles();
    EXPECT_EQ(w.vx, c.want_vx) << c.what;
    EXPECT_EQ(w.vy, c.want_vy) << c.what;
    EXPECT_EQ(w.health, 100) << c.what << ": without RemoveOnWorm a particle never hurts";
    EXPECT_EQ(game.particles[0].alive, 1) << c.what;
  }
}

// With RemoveOnWorm set, the same Damage of 10 that does nothing in the push test above takes the
// worm from 100 to 90, uses up the particle and draws blood of the object named by the rules.
TEST_F(WorldObjects, ParticleWithRemoveOnWormHurtsAndGoes) {
  object_defs[0].Damage = 10;
  object_defs[0].RemoveOnWorm = 1;
  rules.BloodObject = 1;
  put_worm(0, 20, 11);
  put_particle(5, 0, 20500, 15500, 0, 0);
  move_particles();
  EXPECT_EQ(game.worms[0].health, 90);
  EXPECT_EQ(game.particles[5].alive, 0);
  EXPECT_EQ(alive_particles(), 10) << "ten blood particles";
}

TEST_F(WorldObjects, BurstIntoAlmostFullPoolStillDrawsForEveryParticle) {
  for (int i = 0; i < MAX_PARTICLES; i++)
    put_particle(i, 0, 20000, 15000, 0, 0);
  // Five scattered holes, so the burst has to search the whole pool for them and cannot rely on
  // one free run.
  for (int i : {3, 100, 700, 1500, 2047})
    game.particles[i].alive = 0;
  weapon_defs[0].ShrapnelCount = 20;
  weapon_defs[0].Shrapnel = 1;
  put_weapon_object(0, 0, 20000, 15000, 0, 0);
  int before = game.random_cursor;
  explode_weapon_object(0);
  // 20 particles at three draws each, although only five found a slot. The random cursor is part
  // of the game state, so skipping draws for the lost ones would change everything drawn later.
  EXPECT_EQ(game.random_cursor - before, 60);
  EXPECT_EQ(alive_particles(), MAX_PARTICLES);
  for (int i : {3, 100, 700, 1500, 2047})
    EXPECT_EQ(game.particles[i].def, 1) << i;
  // A full pool: no particle, no draw of its own.
  object_defs[1].ExpTimeVariation = 100;
  // spawn_particle() draws for the time variation only after it has found a slot, unlike the
  // direction and speed draws of a burst, which are taken either way.
  before = game.random_cursor;
  EXPECT_EQ(spawn_particle(0, 1000, 1000, 0, 0, 1, -1), -1);
  EXPECT_EQ(game.random_cursor, before);
}

// A burst that meets a full pool creates nothing more but still takes three draws for every
// particle left, however many a modder asked for. The digests are those of the world after the
// same bursts run particle by particle, as the game first did.
TEST_F(WorldObjects, ABurstBeyondTheFullPoolTakesTheDrawsOfEveryParticle) {
  // A `result` of 0 stands for the slot of the last particle created, 900 + count - 1, so 929 for
  // the first row. The other rows expect -1 because their last particle found no slot.
  struct Row {
    const char *what;
    int count, free_slots, exp_time_variation, cursor;
    int result;
    uint64_t digest;
  } rows[] = {
      {"fewer than the free slots", 30, 40, 0, 100, 0, 0xb9cca2067f6bb841ull},
      {"the free slots fill, the rest only draw", 300, 40, 0, 100, -1, 0xabbcd1f8390fa354ull},
      {"with the time variation's draw while slots are free", 300, 40, 250, 100, -1, 0xfd9939dad37edf40ull},
      {"a full pool", 1000, 0, 250, 4990, -1, 0x28e8976252ef3420ull},
      {"a cursor outside the table starts it again", 77, 0, 0, -9, -1, 0x525a8841f3c567ebull},
      {"two million into a full pool", 2000000, 0, 0, 100, -1, 0xac2506cbdb37ae32ull},
      {"two billion into a full pool", 2000000000, 0, 0, 3, -1, 0x2d53a24be086b6d1ull},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // The row before left the pool full and the cursor moved. The definitions are not part of this
    // reset, so the two variations are set on every row.
    reset_game_state();
    object_defs[1].ExpTimeVariation = r.exp_time_variation;
    object_defs[1].SpeedVariation = 400;
    // Particles in every slot but the free ones, which lie in the middle of the pool.
    for (int i = 0; i < MAX_PARTICLES; i++) {
      // Position and speed depend on the slot number, so a particle written into the wrong slot
      // changes the digest.
      Particle &p = put_particle(i, 0, 1000 * (i % 40), 1000 * (i % 30), i, -i);
      p.alive = i < 900 || i >= 900 + r.free_slots;
    }
    // The `alive` flags were edited by hand above, so what the pool remembers about free slots has
    // to be made anew before the burst looks for one.
    rebuild_pool_hints();
    game.random_cursor = r.cursor;
    const auto start = std::chrono::steady_clock::now();
    // Two billion particles mean six billion draws, more than a 32-bit integer can count and too
    // many to take singly within the time limit below. The cursor must still end where the single
    // draws would have left it.
    const int result = spawn_particle_burst(3, 20000, 15000, 150, -90, 1, 7, r.count);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(result, r.result == 0 ? 900 + r.count - 1 : r.result);
    // Covers the whole game state, so a wrong cursor shows here even when every particle is right.
    EXPECT_EQ(state_digest(game), r.digest);
    // A stall guard, not a speed figure.
    EXPECT_LT(seconds, 2.0);
  }
}

TEST_F(WorldObjects, BurstDirectionsFromThreeDrawsEach) {
  object_defs[1].InitialSpeed = 1000;
  object_defs[1].SpeedVariation = 500;
  // Draws from cursor 0: entries 1, 2, 3 are -542, -669, -513.
  // a = 542 x 33 / 1000 = 17; -669 is odd: left; speed = 513 x 500 / 1000 + 1000 = 1256.
  // ex = -(1256 x 995 / 1000) = -1249, ey = 1256 x -98 / 1000 = -123.
  int slot = spawn_particle_burst(2, 10000, 20000, 100, 0, 1, 7, 1);
  ASSERT_EQ(slot, 0);
  const Particle &p = game.particles[0];
  // The burst's own speed is added to the inherited one: 100 - 1249 = -1149 across. Divisions cut
  // towards zero, which is why 1256 x -98 / 1000 gives -123.
  EXPECT_EQ(p.vx, 100 - 1249);
  EXPECT_EQ(p.vy, -123);
  EXPECT_EQ(p.x, 10000 + 100 - 1249) << "one step away from the centre";
  EXPECT_EQ(p.y, 20000 - 123);
  EXPECT_EQ(p.px, p.x / 1000);
  EXPECT_EQ(p.owner, 2);
  EXPECT_EQ(p.weapon, 7);
  EXPECT_EQ(p.born_at, game.frame_counter);
  EXPECT_EQ(game.random_cursor, 3);
  // A count of 0 and an unknown definition both return -1 before any draw is taken; the cursor
  // check after them proves it.
  EXPECT_EQ(spawn_particle_burst(2, 0, 0, 0, 0, 1, 7, 0), -1);
  EXPECT_EQ(spawn_particle_burst(2, 0, 0, 0, 0, 99, 7, 3), -1) << "no such object";
  EXPECT_EQ(game.random_cursor, 3);
}

TEST_F(WorldObjects, ExpTimeVariationTakesOneMoreDraw) {
  object_defs[1].ExpTimeVariation = 100;
  game.frame_counter = 1000;
  int slot = spawn_particle(0, 5000, 5000, 0, 0, 1, -1);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(game.random_cursor, 1);
  // The variation moves the birth frame, not the lifetime: -542 x 100 / 1000 is cut to -54, and
  // subtracting it gives 1054. Age is negative until that frame, which the trail code has to cope
  // with.
  EXPECT_EQ(game.particles[0].born_at, 1000 - (-542 * 100) / 1000); // 1054: born in the future
}

TEST_F(WorldObjects, TimeToExplodeWithItsTrailInTheSameFrame) {
  weapon_defs[0].TimeToExplode = 30;
  weapon_defs[0].SpecialTrail = 0;
  weapon_defs[0].Explosion = 1;
  // Set before placing the object, which takes 100 as its birth frame. At 129 its age is 29 and it
  // lives; at 130 it reaches 30 and explodes.
  game.frame_counter = 100;
  WeaponObject &o = put_weapon_object(0, 0, 20000, 15000, 0, 0);
  game.frame_counter = 129;
  weapon_object_events();
  EXPECT_EQ(o.alive, 1);
  EXPECT_EQ(alive_specials(), 1) << "the trail of frame 129";
  game.frame_counter = 130;
  weapon_object_events();
  EXPECT_EQ(o.alive, 0);
  int explosions = 0, trails = 0;
  // The trail special of frame 129 may still be alive, so only those born in frame 130 are
  // counted. Definition 1 is the explosion and 0 the trail.
  for (const SpecialObject &s : game.special_objects)
    if (s.alive && s.born_at == 130)
      (s.def == 1 ? explosions : trails)++;
  EXPECT_EQ(explosions, 1);
  EXPECT_EQ(trails, 1) << "the trail is still laid in the frame it exploded";
}

// A special trail is laid when age % delay is 0, an object trail when it is delay - 1. With delay
// 3 these fall on ages 0, 3 and 2, 5. At age -1 the remainder is -1, which matches neither, while
// with delay 1 it is 0, which is also delay - 1. A delay of 0 must be caught before the division.
TEST_F(WorldObjects, TrailTiming) {
  struct Case {
    const char *what;
    int special_delay, object_delay, age;
    int want_specials, want_particles;
  } cases[] = {
      {"delay 3 at age 0: special only", 3, 3, 0, 1, 0},
      {"delay 3 at age 2: particle only", 3, 3, 2, 0, 1},
      {"delay 3 at age 3: special", 3, 3, 3, 1, 0},
      {"delay 1: both every frame", 1, 1, 5, 1, 1},
      {"born in the future: only the special at remainder 0", 3, 3, -3, 1, 0},
      {"born in the future, delay 3: remainder -1 lays nothing", 3, 3, -1, 0, 0},
      {"born in the future, delay 1: remainder 0 lays the particle", 3, 1, -1, 0, 1},
      {"delay 0: no trail", 0, 0, 0, 0, 0},
  };
  weapon_defs[0].SpecialTrail = 0;
  weapon_defs[0].ObjectTrail = 0;
  for (const Case &c : cases) {
    // Clears the trails of the case before, which would otherwise be counted again. The
    // definitions survive it, so the two trail numbers set above the loop still hold.
    reset_game_state();
    weapon_defs[0].SpecialTrailDelay = static_cast<int8_t>(c.special_delay);
    weapon_defs[0].ObjectTrailDelay = static_cast<int8_t>(c.object_delay);
    game.frame_counter = 50;
    WeaponObject &o = put_weapon_object(0, 0, 20000, 15000, 0, 0);
    // Overwrites the birth frame that placing the object set; a negative age puts it after the
    // current frame 50.
    o.born_at = 50 - c.age;
    weapon_object_events();
    EXPECT_EQ(alive_specials(), c.want_specials) << c.what;
    EXPECT_EQ(alive_particles(), c.want_particles) << c.what;
  }
}

// Trail delays as a modder writes them, through the loader: the delays are 8-bit, and the
// truncating remainder (sign of the dividend) decides. Frames 100 to 113, the object placed in
// frame 100 with born_at = 100 + `born_late`; the expected frames are those whose age
// (frame - born_at) mod delay is 0 (special trail) or delay - 1 (object trail). With a negative
// delay the remainder lies between delay + 1 and -delay - 1, so it never reaches delay - 1.
TEST_F(WorldObjects, TrailDelaysAsConfiguredIncludingNegativeOnes) {
  // Every frame the loop below visits, for the delays of 1 and -1, whose remainder is always 0.
  const std::vector<int> every = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113};
  struct Case {
    const char *what;
    bool particle; // the object is a particle (else a weapon object)
    int configured_special, configured_object;
    int stored_special, stored_object;
    int born_late;
    std::vector<int> special_frames, object_frames;
  } cases[] = {
      {"250 is -6: special trail at ages 0, 6, 12; no object trail", false, 250, 250, -6, -6, 0, {100, 106, 112}, {}},
      {"-1: special trail every frame; no object trail", false, -1, -1, -1, -1, 0, every, {}},
      {"255 is -1 too", false, 255, 255, -1, -1, 0, every, {}},
      {"-6 born 3 late: ages -3 to 10, remainder 0 at 0 and 6", false, 250, 250, -6, -6, 3, {103, 109}, {}},
      {"-6 born 6 late: age -6 leaves remainder 0, laid at once", false, 250, 250, -6, -6, 6, {100, 106, 112}, {}},
      {"6 beside -6: same special frames, object trail at 5, 11", false, 6, 6, 6, 6, 0, {100, 106, 112}, {105, 111}},
      {"0 (and 256, stored 0): no trail", false, 256, 0, 0, 0, 0, {}, {}},
      {"a particle with 250 (-6): the same rule", true, 250, 250, -6, -6, 0, {100, 106, 112}, {}},
      {"a particle with -1, its object trail 6", true, -1, 6, -1, 6, 0, every, {105, 111}},
  };
  for (const Case &c : cases) {
    // The object trail is definition 1 while the tested particle is definition 0, so the two can
    // be told apart when the pool is counted.
    std::string trails = "SpecialTrail=0\nSpecialTrailDelay=" + std::to_string(c.configured_special) +
                         "\nObjectTrail=1\nObjectTrailDelay=" + std::to_string(c.configured_object) + "\n";
    write_file("Grubo!.cfg", "[Weapons]\nWeaponCount=1\nWeapObjCount=2\nSpecialObjCount=1\n[Weapon.0]\n" + trails +
                                 "[Object.0]\n" + trails);
    // Replaces the definitions set up by the fixture with those read from the file just written,
    // so the delays pass through the loader's narrowing to 8 bits: 250 becomes 250 - 256 = -6 and
    // 256 becomes 0.
    run_startup_loads(false);
    int stored_special = c.particle ? object_defs[0].SpecialTrailDelay : weapon_defs[0].SpecialTrailDelay;
    int stored_object = c.particle ? object_defs[0].ObjectTrailDelay : weapon_defs[0].ObjectTrailDelay;
    EXPECT_EQ(stored_special, c.stored_special) << c.what;
    EXPECT_EQ(stored_object, c.stored_object) << c.what;

    reset_game_state();
    // Has to follow the reset and come before the object is placed.
    game.frame_counter = 100;
    if (c.particle)
      put_particle(0, 0, 20000, 15000, 0, 0).born_at = 100 + c.born_late;
    else
      put_weapon_object(0, 0, 20000, 15000, 0, 0).born_at = 100 + c.born_late;
    std::vector<int> special_frames, object_frames;
    for (int f = 100; f <= 113; f++) {
      game.frame_counter = f;
      if (c.particle)
        particle_events();
      else
        weapon_object_events();
      // Earlier trails may still be in the pool, so only those born in this very frame are
      // recorded. A frame that laid two would appear twice and fail the comparison.
      for (const SpecialObject &s : game.special_objects)
        if (s.alive && s.born_at == f)
          special_frames.push_back(f);
      for (const Particle &p : game.particles)
        if (p.alive && p.def == 1 && p.born_at == f)
          object_frames.push_back(f);
    }
    EXPECT_EQ(special_frames, c.special_frames) << c.what;
    EXPECT_EQ(object_frames, c.object_frames) << c.what;
  }
}

TEST_F(WorldObjects, TrailSpeedInheritance) {
  // A weapon object's trail divides by 1000; a particle's does not.
  object_defs[1].InitialSpeed = 0;
  // The inherited speed is 1000 x 500 / 1000 = 500 across and -400 x 500 / 1000 = -200 down.
  weapon_defs[0].ObjectTrail = 1;
  weapon_defs[0].AffectObjectSpeed = 500;
  put_weapon_object(0, 0, 20000, 15000, 1000, -400);
  weapon_object_events();
  ASSERT_EQ(game.particles[0].alive, 1);
  EXPECT_EQ(game.particles[0].vx, 500);
  EXPECT_EQ(game.particles[0].vy, -200);

  reset_game_state();
  // Here the factor multiplies directly: 30 x 2 = 60 and -7 x 2 = -14. The trail lands in slot 1
  // because its parent still occupies slot 0.
  object_defs[0].ObjectTrail = 1;
  object_defs[0].AffectObjectSpeed = 2;
  put_particle(0, 0, 20000, 15000, 30, -7);
  particle_events();
  ASSERT_EQ(game.particles[1].alive, 1);
  EXPECT_EQ(game.particles[1].vx, 60);
  EXPECT_EQ(game.particles[1].vy, -14);
}

TEST_F(WorldObjects, ShrapnelSpeedInheritance) {
  object_defs[1].InitialSpeed = 0;
  // The share handed on comes from this one rule for weapon objects and particles alike;
  // AffectShrapnelSpeed in the definition turns it on. A weapon object divides by 1000, so 1000 x
  // 500 / 1000 = 500.
  rules.AffectWeapons = 500;
  weapon_defs[0].ShrapnelCount = 1;
  weapon_defs[0].Shrapnel = 1;
  weapon_defs[0].AffectShrapnelSpeed = 1;
  put_weapon_object(0, 0, 20000, 15000, 1000, -400);
  explode_weapon_object(0);
  EXPECT_EQ(game.particles[0].vx, 500);
  EXPECT_EQ(game.particles[0].vy, -200);

  reset_game_state();
  object_defs[0].ShrapnelCount = 1;
  object_defs[0].Shrapnel = 1;
  object_defs[0].AffectShrapnelSpeed = 1;
  // Tiny speeds, because a particle's share is not divided: 3 x 500 = 1500 and -2 x 500 = -1000.
  put_particle(0, 0, 20000, 15000, 3, -2);
  explode_particle(0);
  // Its own slot was freed first, so its shrapnel takes it.
  EXPECT_EQ(game.particles[0].alive, 1);
  EXPECT_EQ(game.particles[0].def, 1);
  EXPECT_EQ(game.particles[0].vx, 1500);
  EXPECT_EQ(game.particles[0].vy, -1000);
  EXPECT_EQ(game.random_cursor, 3);
  explode_particle(5);
  EXPECT_EQ(game.random_cursor, 3) << "a free slot does not explode";
}

TEST_F(WorldObjects, ZoomFollowsTheLocalWormsGuidedProjectile) {
  // The zoom is looked for among objects of the weapon the worm holds. Weapon 1 is held through
  // slot 2 of the worm, so both the weapon number and `current_slot` have to lead to it.
  weapon_defs[1].LaserSight = -3;
  Worm &w = put_worm(0, 5, 5);
  w.weapons[2] = 1;
  w.current_slot = 2;
  put_weapon_object(3, 1, 20000, 15000, 0, 0);
  put_weapon_object(7, 1, 30000, 10000, 0, 0);
  put_weapon_object(9, 1, 10000, 10000, 0, 0, 1); // another worm's
  put_weapon_object(11, 0, 10000, 10000, 0, 0);   // another weapon
  weapon_object_events();
  EXPECT_EQ(view.worms[0].zoom_on_object, 1);
  EXPECT_EQ(view.worms[0].zoom_x, 30 - 24) << "the highest slot wins";
  // The view's corner lies 24 pixels up and left of the object and is not kept inside the level:
  // 10 - 24 = -14 stands as it is.
  EXPECT_EQ(view.worms[0].zoom_y, 10 - 24);
  w.current_slot = 0;
  weapon_object_events();
  EXPECT_EQ(view.worms[0].zoom_on_object, 0) << "cleared every frame";
}

// The first step reaches pixel column 21, 5 away from the worm and outside the hit box; the second
// reaches 22, 4 away, and hits. The other three of the five steps must not run, or x would go
// beyond 22500.
TEST_F(WorldObjects, PhysicsLoopStopsWhenTheObjectIsGone) {
  weapon_defs[0].PhysicsLoop = 5;
  weapon_defs[0].RemoveOnWorm = 1;
  weapon_defs[0].Gravity = 30;
  put_worm(0, 26, 11);
  WeaponObject &o = put_weapon_object(0, 0, 20500, 15500, 1000, 0);
  move_weapon_objects();
  EXPECT_EQ(o.alive, 0);
  EXPECT_EQ(o.x, 22500) << "two steps: it reached the worm on the second";
  EXPECT_EQ(o.vy, 60) << "gravity still applies in the step that removed it";
  // The pixel from the start of the frame stays through all steps of the turn, while x has moved
  // on to column 22.
  EXPECT_EQ(o.frame_px, 20);
}

TEST_F(WorldObjects, ExplodeOnGroundInMaterial) {
  make_level({
      "..........",
      "..........",
      "....#.....",
      "..........",
      "..........",
  });
  weapon_defs[0].ExplodeOnGround = 1;
  weapon_defs[0].Explosion = 0;
  // One step leads from pixel column 3 into the rock at column 4. Unlike a bounce, the explosion
  // happens at the point reached, not at the one the object came from.
  WeaponObject &o = put_weapon_object(0, 0, 3500, 2500, 1000, 0);
  move_weapon_objects();
  EXPECT_EQ(o.alive, 0);
  ASSERT_EQ(game.special_objects[0].alive, 1);
  EXPECT_EQ(game.special_objects[0].px, 4);
  EXPECT_EQ(game.special_objects[0].py, 2);
}

// The particle is used up where it meets the rock, and its colour is mixed into the level picture
// at that pixel. Only the picture changes, so the rock stays as solid as before.
TEST_F(WorldObjects, DrawOnGroundPaintsTheLevelHalfAndHalf) {
  make_level({
      "..........",
      "..........",
      "....#.....",
      "..........",
      "..........",
  });
  object_defs[0].DrawOnGround = 1;
  object_defs[0].BulletColor = 0x00FF00;
  put_particle(0, 0, 3500, 2500, 1000, 0);
  move_particles();
  EXPECT_EQ(game.particles[0].alive, 0);
  EXPECT_EQ(image_pixel(level.image, 4, 2), blend_half_trans(0x00FF00, LEVEL_ROCK));
  // The check above uses the blending function on its expected side as well; this fixed colour
  // pins the result of that function.
  EXPECT_EQ(image_pixel(level.image, 4, 2), 0x40BF40);
  EXPECT_EQ(material_at(4, 2) & MAT_OBJECT_SOLID, MAT_OBJECT_SOLID) << "the material stays";
}

namespace {

// A busy little battle of bouncing, exploding, trailing objects over diggable ground, run for
// `frames` frames of the object updates; the state digest of every frame goes into `log`.
void run_busy_battle(int frames, std::vector<uint32_t> &log) {
  // Builds the whole scene from nothing, definitions included, so a second call starts from the
  // same state as the first. The random cursor goes back with the reset, which the comparison of
  // two runs depends on.
  reset_game_state();
  default_defs();
  make_open_level(120, 80, 60);
  for (int y = 40; y < 60; y++)
    for (int x = 0; x < 120; x++) {
      // Material and picture are changed together: holes need diggable material, and the picture
      // is part of every frame's hash.
      putpixel(level.material, x, y, MAT_OBJECT_SOLID | MAT_DIGGABLE | MAT_WORM_SOLID);
      putpixel(level.image, x, y, LEVEL_DIRT);
    }
  // The bitmap is handed over to `hole_stamps` and not destroyed here. 0xFF00FF is Allegro's
  // transparent colour at this depth, so only the disc and the ring around it count as drawn.
  BITMAP *stamp = create_bitmap_ex(32, HOLE_SIZE, HOLE_SIZE);
  clear_to_color(stamp, 0xFF00FF);
  circlefill(stamp, 8, 8, 5, 0xFFFFFF);
  circle(stamp, 8, 8, 6, 0x303030);
  hole_stamps[0] = stamp;
  hole_stamp_count = 1;
  // Comes after the stamp is drawn and counted, so that the index is made from the finished
  // picture.
  index_hole_stamps();
  rules.DirtObject = 2;
  rules.BloodObject = 2;
  rules.FleshObject = 2;
  special_defs[0].Hole = 0;
  special_defs[0].DetectDist = 15;
  special_defs[0].BlowOnHit = 300;
  special_defs[0].Damage = 4;
  special_defs[0].NumFrames = 5;
  special_defs[0].FirstSound = 1;
  special_defs[0].NumSounds = 2;
  // Each weapon object bursts into special 0 and six pieces of object 0 and trails object 1.
  // Object 0 explodes into special 0 as well, but keeps the default ShrapnelCount of -1, so the
  // chain ends there instead of filling the pool.
  WeaponDef &w = weapon_defs[0];
  w.Gravity = 30;
  w.BounceFactor = 600;
  w.TimeToExplode = 40;
  w.ExpTimeVariation = 300;
  w.Explosion = 0;
  w.ShrapnelCount = 6;
  w.Shrapnel = 0;
  w.AffectShrapnelSpeed = 1;
  w.ObjectTrail = 1;
  w.ObjectTrailDelay = 4;
  w.AffectObjectSpeed = 200;
  w.PhysicsLoop = 2;
  ObjectDef &shrapnel = object_defs[0];
  shrapnel.Gravity = 20;
  shrapnel.InitialSpeed = 900;
  shrapnel.SpeedVariation = 400;
  shrapnel.TimeToExplode = 25;
  shrapnel.ExpTimeVariation = 200;
  shrapnel.Explosion = 0;
  shrapnel.Damage = 3;
  shrapnel.RemoveOnWorm = 1;
  shrapnel.BlowOnHit = 50;
  ObjectDef &spark = object_defs[1];
  spark.DrawOnGround = 1;
  spark.BulletColor = 0xFFC000;
  spark.Gravity = 40;
  spark.InitialSpeed = 300;
  ObjectDef &dirt = object_defs[2];
  dirt.FirstFrame = -1;
  dirt.Gravity = 25;
  dirt.InitialSpeed = 500;
  dirt.TimeToExplode = 30;
  for (int s = 0; s < 4; s++)
    put_worm(s, 20 + 25 * s, 35, 1000);
  for (int f = 0; f < frames; f++) {
    game.frame_counter = f;
    // A new object every fifth frame, its slot, place, speed and owner all computed from the frame
    // number and none drawn at random. In 300 frames the slots 0 to 59 are used once each; a
    // longer run would overwrite slot 0 from frame 320 on.
    if (f % 5 == 0)
      put_weapon_object(f / 5 % 64, 0, 10000 + (f * 1733) % 100000, 5000, (f % 7 - 3) * 400, 500, f % 4);
    weapon_object_events();
    particle_events();
    expire_special_objects();
    move_weapon_objects();
    move_particles();
    // FNV-1a in 32 bits, started afresh each frame, so the first entry that differs between two
    // logs names the frame where the runs parted.
    uint32_t h = 2166136261u;
    auto mix = [&h](const void *p, size_t n) {
      const unsigned char *b = static_cast<const unsigned char *>(p);
      for (size_t i = 0; i < n; i++)
        h = (h ^ b[i]) * 16777619u;
    };
    // Hashes 16 bytes from `x` onwards, so it relies on four 32-bit fields lying side by side
    // there. Free slots are left out, since stale contents say nothing about the battle.
    for (const WeaponObject &o : game.weapon_objects)
      if (o.alive)
        mix(&o.x, sizeof(int32_t) * 4);
    for (const Particle &p : game.particles)
      if (p.alive)
        mix(&p.x, sizeof(int32_t) * 4);
    for (const Worm &wm : game.worms)
      mix(&wm.health, sizeof(int32_t));
    mix(&game.random_cursor, sizeof(int32_t));
    // Row by row through the line pointers, at 4 bytes a pixel, so a single pixel dug or painted
    // differently changes the hash.
    for (int y = 0; y < level.Height; y++)
      mix(level.image->line[y], level.Width * 4);
    log.push_back(h);
  }
}

} // namespace

TEST_F(WorldObjects, BusyBattleRunsTheSameTwiceAndStaysInsideTheLevel) {
  std::vector<uint32_t> first, second;
  run_busy_battle(300, first);
  int particles = alive_particles(), cursor = game.random_cursor;
  // The second run makes its own level and hole stamp, so the images of the first are released in
  // between.
  free_images();
  run_busy_battle(300, second);
  EXPECT_EQ(first, second);
  EXPECT_EQ(alive_particles(), particles);
  EXPECT_EQ(game.random_cursor, cursor);
  EXPECT_GT(cursor, 1000) << "the battle did draw";
  int hurt = 0;
  for (int s = 0; s < 4; s++)
    hurt += game.worms[s].health < 1000;
  EXPECT_GT(hurt, 0) << "the battle did reach the worms";
  // The limits are the 120 by 80 pixels of the battle's level in thousandths. They are checked
  // only at the end of the second run, which the comparison above ties to the first.
  for (const WeaponObject &o : game.weapon_objects)
    if (o.alive) {
      EXPECT_GE(o.x, 0);
      EXPECT_LT(o.x, 120000);
      EXPECT_GE(o.y, 0);
      EXPECT_LT(o.y, 80000);
    }
}

TEST_F(WorldObjects, ShrapnelTakingTheSlotMovesOnForTheRestOfTheTurn) {
  // The exploding particle's definition sets three steps; its shrapnel lands in the freed slot and
  // makes the remaining ones with its own gravity.
  ObjectDef &bomb = object_defs[0];
  // The number of steps is taken from the bomb when its turn begins and stays 3, although the
  // shard that replaces it has a PhysicsLoop of 1. Gravity is read anew in each step, so the
  // shard's own value applies.
  bomb.PhysicsLoop = 3;
  bomb.RemoveOnWorm = 1;
  bomb.ExplodeOnWorm = 1;
  bomb.ShrapnelCount = 1;
  bomb.Shrapnel = 1;
  ObjectDef &shard = object_defs[1];
  shard.InitialSpeed = 0;
  shard.Gravity = 100;
  shard.PhysicsLoop = 1;
  put_worm(0, 20, 11);
  put_particle(0, 0, 20500, 15500, 0, 0);
  move_particles();
  const Particle &p = game.particles[0];
  ASSERT_EQ(p.alive, 1);
  EXPECT_EQ(p.def, 1);
  EXPECT_EQ(p.vy, 300) << "gravity of the first step's end and of two more steps";
  // The shard gets speed 100 at the end of the first step, moves 100 and reaches 200 in the
  // second, then moves 200 and reaches 300 in the third.
  EXPECT_EQ(p.y, 15500 + 100 + 200);
  // Three draws for the single shard and none for blood, as the bomb's Damage is 0.
  EXPECT_EQ(game.random_cursor, 3);
}
