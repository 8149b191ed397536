// Explosions, holes, damage and digging: blasts, team scaling, blood, stamps, dirt, scorch.
#include "world_fixture.h"

#include "content/game_rules.h"
#include "content/images.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/special_defs.h"
#include "core/settings.h"
#include "world/arith.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/objects.h"
#include "world/pools.h"
#include "world/random_table.h"
#include "world/sound_requests.h"
#include "world/specials.h"
#include "world/trig_tables.h"
#include "world/view_state.h"

#include <allegro.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fills the global definition tables with plain values, so that a test sets only the fields it is
// about. Each entry used is cleared first, which drops what an earlier test left. The references
// are then set to -1, because the zero left by clearing would name a real entry: Explosion = 0
// means explosion 0.
void simple_defs() {
  object_count = 3;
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
  special_count = 2;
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

// Seats a living worm whose pixel position and thousandths agree. player_count is raised to take
// in the slot but never lowered, so worms can be placed in any order. Placing one in slot 1 alone
// counts slot 0 as well but leaves it as it was.
Worm &put_worm(int slot, int px, int py, int health = 100, int team = 0) {
  if (game.player_count <= slot)
    game.player_count = slot + 1;
  Worm &w = game.worms[slot];
  w.slot = slot;
  w.join_state = JOIN_IN_GAME;
  w.health = health;
  w.team = static_cast<int8_t>(team);
  w.px = px;
  w.py = py;
  w.x = px * 1000;
  w.y = py * 1000;
  return w;
}

int alive_particles(int def = -1) {
  int n = 0;
  for (const Particle &p : game.particles)
    n += p.alive && (def < 0 || p.def == def);
  return n;
}

// Stamp 0: 16 x 16 of one colour, with an optional different centre pixel (8, 8).
void make_stamp(int colour, int centre = -1) {
  // The centre is (8, 8) because a cut at (cx, cy) lays stamp pixel (i, j) on (cx - 8 + i, cy - 8
  // + j), so that pixel lands on the cut's own centre. White digs, magenta does nothing and other
  // colours scorch.
  BITMAP *b = create_bitmap_ex(32, HOLE_SIZE, HOLE_SIZE);
  clear_to_color(b, colour);
  if (centre != -1)
    putpixel(b, 8, 8, centre);
  hole_stamps[0] = b;
  hole_stamp_count = 1;
  // The cut walks only the stamp's acting pixels, so the index has to be built again whenever a
  // stamp is put in place.
  index_hole_stamps();
}

class WorldSpecials : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    simple_defs();
    make_open_level(40, 30, 30);
  }
};

// A particle's blast hurts a worm, whose blood takes the first free slot: the one the exploding
// particle has just left. The shrapnel then reads that slot as it stands, so it starts where
// the blood is, with the blood's owner.
TEST_F(WorldSpecials, ShrapnelReadsTheSlotAsTheBlastLeftIt) {
  rules.BloodObject = 1;
  object_defs[1].InitialSpeed = 0; // blood: no speed, it sits where it was spilled
  object_defs[2].InitialSpeed = 0; // shrapnel: no speed, it starts at the burst's centre
  object_defs[0].Explosion = 0;
  object_defs[0].Shrapnel = 2;
  object_defs[0].ShrapnelCount = 3;
  special_defs[0].DetectDist = 20;
  // One point of damage spills one blood particle, enough to take slot 0. The worm is 5 + 1 = 6
  // away from the point 4 pixels above the burst, within the reach of 20.
  special_defs[0].Damage = 1;
  put_worm(1, 25, 10);
  Particle &p = game.particles[0];
  p = Particle{};
  p.alive = 1;
  p.owner = 0;
  p.weapon = -1;
  p.def = 0;
  p.x = 20000;
  p.y = 15000;
  p.px = 20;
  p.py = 15;
  explode_particle(0);
  ASSERT_TRUE(game.particles[0].alive);
  EXPECT_EQ(game.particles[0].def, 1) << "the blood took the freed slot";
  ASSERT_EQ(alive_particles(2), 3);
  for (const Particle &q : game.particles)
    if (q.alive && q.def == 2) {
      // Blood is spilled 4 pixels below the worm's position, at (25000, 10000 + 4000). Had the
      // slot been read before the blast, the exploding particle's own 20000 and 15000 would show
      // up here.
      EXPECT_EQ(q.x, 25000) << "from the blood, at the worm";
      EXPECT_EQ(q.y, 14000);
      EXPECT_EQ(q.owner, 1) << "the blood's owner, the hurt worm";
    }
}

} // namespace

TEST(WorldBlend, EqualsAllegrosTranslucentPutpixel) {
  // Pairs from a small generator plus the extremes; Allegro's own blender is the reference.
  BITMAP *b = create_bitmap_ex(32, 64, 64);
  uint32_t s = 12345;
  auto next = [&s] {
    s = s * 1103515245u + 12345u;
    return static_cast<int32_t>((s >> 8) & 0xFFFFFF);
  };
  int32_t src[64 * 64], dst[64 * 64];
  const int32_t extremes[] = {0, 0xFFFFFF, 0xFF00FF, 0x00FF00, 0x010101, 0xFEFEFE, 0x800080, 0x7F7F7F};
  // The first 64 entries pair each of the 8 extremes with each of the 8: i % 8 picks the source
  // and i / 8 the destination. The other 4032 come from the generator, whose fixed seed gives the
  // same pairs in every run.
  for (int i = 0; i < 64 * 64; i++) {
    src[i] = i < 64 ? extremes[i % 8] : next();
    dst[i] = i < 64 ? extremes[i / 8] : next();
    putpixel(b, i % 64, i / 64, dst[i]);
  }
  set_trans_blender(0, 0, 0, 127);
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  for (int i = 0; i < 64 * 64; i++)
    putpixel(b, i % 64, i / 64, src[i]);
  // Allegro's drawing mode is global, so it is put back; otherwise later drawing would be blended
  // as well.
  solid_mode();
  for (int i = 0; i < 64 * 64; i++)
    ASSERT_EQ(blend_half_trans(src[i], dst[i]), getpixel(b, i % 64, i / 64))
        << std::hex << src[i] << " over " << dst[i];
  destroy_bitmap(b);
}

// The blow does not fade with distance: within reach it is shared between the axes by their part
// of |dx| + |dy|, so 10 of 10 gives 1000 and 5 of 10 gives 500. At distance 0 there is no
// direction and so no push, but the damage counts. On the ground a downward push is dropped, which
// is why the diagonal case is airborne. At 11 + 10 = 21, beyond DetectDist 20, the worm is neither
// pushed nor hurt.
TEST_F(WorldSpecials, BlastPushAndDamage) {
  special_defs[0].DetectDist = 20;
  special_defs[0].BlowOnHit = 1000;
  special_defs[0].Damage = 7;
  struct Case {
    const char *what;
    int dx, dy, airborne;
    int want_vx, want_vy, want_health;
  } cases[] = {
      {"dx 10: pushed away by the full blow", 10, 0, 0, 1000, 0, 93},
      {"on the centre: hurt, not pushed", 0, 0, 0, 0, 0, 93},
      {"left of it", -10, 0, 0, -1000, 0, 93},
      {"above it: lifted even on the ground", 0, -10, 0, 0, -1000, 93},
      {"below it on the ground: no downward push", 0, 10, 0, 0, 0, 93},
      {"below it in the air", 0, 10, 1, 0, 1000, 93},
      {"diagonal 5, 5", 5, 5, 1, 500, 500, 93},
      {"distance 21: out of reach", 11, 10, 1, 0, 0, 100},
  };
  for (const Case &c : cases) {
    reset_game_state();
    // The worm is measured from the point 4 pixels above the explosion.
    Worm &w = put_worm(0, 20 + c.dx, 15 - 4 + c.dy);
    w.airborne = static_cast<int8_t>(c.airborne);
    spawn_special_object(-1, 20, 15, 0, -1);
    EXPECT_EQ(w.vx, c.want_vx) << c.what;
    EXPECT_EQ(w.vy, c.want_vy) << c.what;
    EXPECT_EQ(w.health, c.want_health) << c.what;
  }
}

// FriendlyFire is in thousandths: 20 * 500 / 1000 = 10, so health ends at 90, while the blood
// follows the unscaled 20. The scaling needs teamplay, equal teams and an attacker other than the
// victim, who is slot 1 in team 3.
TEST_F(WorldSpecials, DamageWithTeams) {
  rules.BloodObject = 1;
  rules.HurtFirstSound = 4;
  rules.HurtNumSounds = 1;
  struct Case {
    const char *what;
    int teamplay, friendly_fire, attacker, attacker_team;
    int want_health, want_blood, want_sounds;
  } cases[] = {
      {"team mate, FriendlyFire 500: half the damage, all the blood", 1, 500, 0, 3, 90, 20, 1},
      {"team mate, FriendlyFire 0: nothing at all", 1, 0, 0, 3, 100, 0, 0},
      {"other team", 1, 0, 0, 2, 80, 20, 1},
      {"no owner is never scaled", 1, 0, -1, 3, 80, 20, 1},
      {"own damage is never scaled", 1, 0, 1, 3, 80, 20, 1},
      {"no teamplay", 0, 0, 0, 3, 80, 20, 1},
  };
  for (const Case &c : cases) {
    reset_game_state();
    clear_sound_requests();
    settings.Teamplay = c.teamplay;
    settings.FriendlyFire = c.friendly_fire;
    put_worm(0, 10, 10, 100, c.attacker_team);
    Worm &v = put_worm(1, 20, 10, 100, 3);
    damage(c.attacker, 1, 20, 0, 0, -1);
    EXPECT_EQ(v.health, c.want_health) << c.what;
    EXPECT_EQ(alive_particles(1), c.want_blood) << c.what;
    EXPECT_EQ(sound_request_count(), c.want_sounds) << c.what;
    // Each blood particle takes three draws and the sound one: 20 * 3 + 1 = 61. With FriendlyFire
    // 0 not even a draw is taken.
    EXPECT_EQ(game.random_cursor, c.want_blood * 3 + c.want_sounds) << c.what;
    if (c.want_sounds) {
      EXPECT_EQ(sound_request(0).number, 4) << c.what;
    }
  }
}

// A death spills FleshCount pieces of flesh, then as many of blood, with three draws each, and
// draws for the sound last: 9 + 9 + 1 = 19. This order decides which slots are used and which draw
// picks the sound, so swapping steps would change the world for the same input.
TEST_F(WorldSpecials, DeathBurstsFleshAndBloodAndPlaysTheDeathSound) {
  rules.FleshObject = 1;
  rules.BloodObject = 2;
  rules.FleshCount = 3;
  rules.DeathFirstSound = 10;
  rules.DeathNumSounds = 3;
  Worm &v = put_worm(0, 20, 10, 5);
  damage(-1, 0, 20, 500, 0, -1);
  EXPECT_LE(v.health, 0);
  EXPECT_EQ(alive_particles(1), 3);
  EXPECT_EQ(alive_particles(2), 3) << "FleshCount blood particles, not the damage";
  // Flesh first, in the first slots, from the point 4 pixels below the worm's position.
  EXPECT_EQ(game.particles[0].def, 1);
  EXPECT_EQ(game.particles[3].def, 2);
  EXPECT_EQ(game.particles[0].owner, 0);
  EXPECT_EQ(game.particles[0].weapon, -1);
  EXPECT_EQ(game.random_cursor, 3 * 3 + 3 * 3 + 1);
  ASSERT_EQ(sound_request_count(), 1);
  // The 19th draw is entry 19, 434: 434 mod 3 = 2.
  EXPECT_EQ(sound_request(0).number, 12);
  // A dead worm takes no more damage.
  damage(-1, 0, 20, 0, 0, -1);
  EXPECT_EQ(game.random_cursor, 19);
}

// A sound group with a count of 0 plays nothing but still takes its draw, so the draws that follow
// do not depend on whether there was a sound to choose. The remainder has to be skipped in that
// case, since a remainder by 0 is undefined.
TEST_F(WorldSpecials, EmptySoundGroupsStillDraw) {
  rules.HurtNumSounds = 0;
  rules.BloodObject = 1;
  put_worm(0, 20, 10);
  damage(-1, 0, 1, 0, 0, -1);
  EXPECT_EQ(sound_request_count(), 0);
  EXPECT_EQ(game.random_cursor, 3 + 1);

  special_defs[0].FirstSound = 5;
  special_defs[0].NumSounds = 0;
  int before = game.random_cursor;
  spawn_special_object(-1, 5, 5, 0, -1);
  EXPECT_EQ(game.random_cursor, before + 1);
  EXPECT_EQ(sound_request_count(), 0);
  special_defs[0].NumSounds = 3;
  // Puts the cursor back to the start, so the next draw is entry 1 again, of size 542: 542 % 3 = 2
  // gives sound 7.
  reset_game_state();
  spawn_special_object(-1, 5, 5, 0, -1);
  ASSERT_EQ(sound_request_count(), 1);
  EXPECT_EQ(sound_request(0).number, 5 + 542 % 3);
  EXPECT_EQ(sound_request(0).volume, 255);
}

// A sound group's choice is first + (|draw| mod count) with a truncating remainder, so a negative
// count picks as its absolute value would. Worked out from the random table: after a reset the
// draws return entries 1, 2, ... (-542, -669, -513, 160, 717, 473, 344, ...). An explosion's
// sound takes the first draw (542); a hurt sound comes after one blood particle's three draws
// (entry 4: 160); a death sound after one flesh and one blood particle (entry 7: 344).
TEST_F(WorldSpecials, NegativeSoundCountsPickByTheTruncatingRemainder) {
  enum Source { EXPLOSION, HURT, DEATH };
  struct Case {
    const char *what;
    Source source;
    int first, count;
    int want_sound, want_draws;
  } cases[] = {
      {"explosion, NumSounds -3: 542 mod -3 = 2", EXPLOSION, 5, -3, 7, 1},
      {"explosion, NumSounds 3 picks the same", EXPLOSION, 5, 3, 7, 1},
      {"explosion, NumSounds -1: always the first", EXPLOSION, 5, -1, 5, 1},
      {"explosion, NumSounds INT32_MIN: the draw itself, 542", EXPLOSION, 5, INT32_MIN, 547, 1},
      {"explosion, FirstSound -2 with NumSounds -5: 542 mod -5 = 2 lands on sound 0", EXPLOSION, -2, -5, 0, 1},
      {"hurt, HurtNumSounds -7: 160 mod -7 = 6", HURT, 4, -7, 10, 3 + 1},
      {"death, DeathNumSounds -5: 344 mod -5 = 4", DEATH, 10, -5, 14, 3 + 3 + 1},
  };
  rules.BloodObject = 1;
  rules.FleshObject = 2;
  rules.FleshCount = 1;
  for (const Case &c : cases) {
    reset_game_state();
    clear_sound_requests();
    // Each case prepares just one source. The hurt worm starts at health 100 and loses 1, which
    // spills one blood particle; the dying one starts at 1, so the same damage kills it and spills
    // one flesh and one blood particle. These counts fix which draw picks the sound: the fourth or
    // the seventh.
    switch (c.source) {
    case EXPLOSION:
      special_defs[0].FirstSound = c.first;
      special_defs[0].NumSounds = c.count;
      spawn_special_object(-1, 5, 5, 0, -1);
      break;
    case HURT:
      rules.HurtFirstSound = c.first;
      rules.HurtNumSounds = c.count;
      put_worm(0, 20, 10, 100);
      damage(-1, 0, 1, 0, 0, -1);
      break;
    case DEATH:
      rules.DeathFirstSound = c.first;
      rules.DeathNumSounds = c.count;
      put_worm(0, 20, 10, 1);
      damage(-1, 0, 1, 0, 0, -1);
      break;
    }
    EXPECT_EQ(game.random_cursor, c.want_draws) << c.what;
    ASSERT_EQ(sound_request_count(), 1) << c.what;
    EXPECT_EQ(sound_request(0).number, c.want_sound) << c.what;
    EXPECT_EQ(sound_request(0).volume, 255) << c.what;
  }
}

// A frame that asks for more sounds than the list holds keeps the first ones in order and counts
// the rest; the world goes on exactly as it would with every request kept.
TEST_F(WorldSpecials, SoundRequestsBeyondTheCapAreDroppedWithoutTouchingTheWorld) {
  special_defs[0].FirstSound = 20;
  special_defs[0].NumSounds = 1000; // each explosion's number is 20 + its draw's size
  const int explosions = MAX_SOUND_REQUESTS + 76;
  for (int i = 0; i < explosions; i++)
    spawn_special_object(-1, 5, 5, 0, -1);
  ASSERT_EQ(sound_request_count(), MAX_SOUND_REQUESTS);
  EXPECT_EQ(sound_requests_dropped(), 76);
  EXPECT_EQ(sound_request(0).number, 20 + 542) << "the first draw, entry 1";
  EXPECT_EQ(sound_request(1).number, 20 + 669) << "then entry 2";
  int cursor = game.random_cursor;
  EXPECT_EQ(cursor, explosions) << "every explosion drew, kept or not";

  // The same frame once more, this time with the list already full from the start.
  reset_game_state();
  // Clears the count of dropped requests too; the 76 from the first run would otherwise add to the
  // number expected below.
  clear_sound_requests();
  // Filling the list takes no draws, which is why the cursor can be compared with the first run's.
  for (int i = 0; i < MAX_SOUND_REQUESTS; i++)
    world_sound(0);
  for (int i = 0; i < explosions; i++)
    spawn_special_object(-1, 5, 5, 0, -1);
  EXPECT_EQ(sound_requests_dropped(), explosions);
  EXPECT_EQ(game.random_cursor, cursor);
}

TEST_F(WorldSpecials, HoleHalfOutsideTheLevel) {
  make_level({
      "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd",
      "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd",
      "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd", "dddddddddd",
  });
  make_stamp(0xFFFFFF);
  rules.DirtChance = 1001; // every removed pixel throws dirt
  rules.DirtObject = 1;
  object_defs[1].InitialSpeed = 0;
  object_defs[1].FirstFrame = -1;
  // Columns -6 to 9, rows 2 to 17: 6 x 16 points outside, 10 x 16 inside.
  cut_hole(0, 2, 10);
  // Points outside the level count as diggable, so each of the 96 takes the draw for dirt but
  // throws none. The 160 points inside take that draw and three more for the particle, 640 in all,
  // which makes 736 together.
  EXPECT_EQ(game.random_cursor, 6 * 16 + 10 * 16 * 4) << "one draw per white point, three more per dirt";
  EXPECT_EQ(alive_particles(1), 160) << "dirt only inside the level";
  for (const Particle &p : game.particles)
    if (p.alive) {
      EXPECT_EQ(p.anim, LEVEL_DIRT);
      EXPECT_EQ(p.owner, -1);
      EXPECT_GE(p.px, 0);
      EXPECT_LE(p.px, 9);
    }
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 10; x++) {
      bool dug = y >= 2 && y <= 17;
      EXPECT_EQ(material_at(x, y), dug ? 0 : MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID | MAT_DIGGABLE)
          << x << "," << y;
      EXPECT_EQ(image_pixel(level.image, x, y), dug ? SEE_THROUGH : LEVEL_DIRT) << x << "," << y;
    }
  // Cut again: the dug pixels are no longer diggable, only the outside ones draw.
  int before = game.random_cursor;
  cut_hole(0, 2, 10);
  EXPECT_EQ(game.random_cursor - before, 6 * 16);
}

// The rule of a cut, read literally: every point of the 16 x 16 square, row by row, with a
// particle burst made particle by particle. A reference for the cut, which walks only the
// stamp's acting pixels, reaches rows directly inside the level and skips draws in bulk.
namespace reference {

// Each particle takes three draws in this order: angle, side, speed. For -542, -669 and -513 the
// table index is 542 * 33 / 1000 = 17, the odd second draw negates the x speed, and with
// SpeedVariation 300 and InitialSpeed 1000 the speed is 153 + 1000. The return value is the last
// particle's slot, or -1 when the definition is unknown, the count is 0 or spawn_particle refuses.
int burst(int x, int y, int def, int count) {
  const ObjectDef *o = object_def(def);
  int result = -1;
  for (int n = 0; o && n < count; n++) {
    int a = abs32(random_draw()) * 33 / 1000;
    int32_t side = random_draw();
    int32_t speed = add32(mul32(abs32(random_draw()), o->SpeedVariation) / 1000, o->InitialSpeed);
    int32_t ex = mul32(speed, SineTable[a]) / 1000;
    // An odd negative draw has remainder -1, so the test is against 0; a test for 1 would miss it.
    if (side % 2 != 0)
      ex = neg32(ex);
    int32_t ey = mul32(speed, CosineTable[a]) / 1000;
    result = spawn_particle(-1, add32(x, ex), add32(y, ey), ex, ey, def, -1);
  }
  return result;
}

void cut(int stamp, int cx, int cy) {
  BITMAP *h = hole_stamp(stamp);
  for (int j = 0; h && j < HOLE_SIZE; j++)
    for (int i = 0; i < HOLE_SIZE; i++) {
      const int x = cx - 8 + i, y = cy - 8 + j;
      // The ground is tested before the colour, so a point that cannot be dug takes no draw,
      // whatever the stamp holds there.
      if (!(material_at(x, y) & MAT_DIGGABLE))
        continue;
      const int32_t colour = image_pixel(h, i, j);
      if (colour == 0xFF00FF)
        continue;
      if (colour == 0xFFFFFF) {
        set_image_pixel(level.material, x, y, 0);
        // Read before the pixel is made see-through, because the dirt particle takes this colour.
        const int32_t was = image_pixel(level.image, x, y);
        // The draw stands first in the condition so that points outside the level take it too; the
        // bounds only stop the dirt. With the bounds first, the && would skip the draw and every
        // later draw would shift.
        if (abs32(random_draw()) < rules.DirtChance && x >= 0 && x < level.Width && y >= 0 && y < level.Height) {
          int p = burst(x * 1000, y * 1000, rules.DirtObject, 1);
          if (p >= 0)
            game.particles[p].anim = was;
        }
        set_image_pixel(level.image, x, y, SEE_THROUGH);
      } else {
        const int32_t under = image_pixel(level.image, x, y);
        // Scorching leaves the material as it is and takes no draws. A see-through pixel has no
        // colour to blend with, so it stays.
        if (under != SEE_THROUGH && x >= 0 && y >= 0 && x < level.image->w && y < level.image->h)
          set_image_pixel(level.image, x, y, blend_half_trans(colour, under));
      }
    }
}

} // namespace reference

// Every shipped stamp and one of random colours, cut at the middle, at each edge and corner and
// beyond, over ground of every kind, into particle pools empty, filling during the cut and full,
// with dirt never, sometimes and always: the same level, draws and particles as the rule.
TEST_F(WorldSpecials, EveryStampCutsAsItsWholeSquareWalkedPointByPoint) {
  images_set_directory(GRUBO_SOURCE_DIR "/content");
  ASSERT_EQ(load_hole_stamps(), 0);
  ASSERT_GE(hole_stamp_count, 10);
  ASSERT_LT(hole_stamp_count, MAX_HOLE_STAMPS);
  uint32_t seed = 99;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % bound;
  };
  {
    BITMAP *b = create_bitmap_ex(32, HOLE_SIZE, HOLE_SIZE);
    // 0xFFFFFE and black are near misses: only exact white digs and only exact magenta is skipped,
    // so both of these scorch.
    const int32_t colours[] = {0xFFFFFF, 0xFF00FF, 0x302010, 0xFFFFFE, 0x000000};
    for (int y = 0; y < HOLE_SIZE; y++)
      for (int x = 0; x < HOLE_SIZE; x++)
        putpixel(b, x, y, colours[next(5)]);
    hole_stamps[hole_stamp_count++] = b;
    index_hole_stamps();
  }
  // 40 x 30 of dirt, ice, rock and air, with see-through pixels in the dirt.
  const char kinds[] = "dddii#.";
  std::vector<std::string> rows(30, std::string(40, '.'));
  for (std::string &row : rows)
    for (char &c : row)
      c = kinds[next(7)];
  // The square reaches from the centre - 8 to the centre + 7. So (8, 8) just fits at the top left,
  // (7, 15) sticks out by one column, (20, 22) ends on the last row, 29, and (20, 23) goes one
  // beyond it. (-7, 15) touches column 0 alone, and (47, 40) and (-30, -30) miss the level
  // altogether.
  const struct {
    int x, y;
  } centres[] = {{20, 15}, {8, 8}, {7, 15},  {32, 21}, {33, 15}, {20, 7},   {20, 22},
                 {20, 23}, {0, 0}, {39, 29}, {-7, 15}, {47, 40}, {-30, -30}};
  const struct {
    const char *what;
    int free_slots, chance;
  } pools[] = {{"empty pool, dirt now and then", MAX_PARTICLES, 120},
               {"three free slots, dirt from every pixel", 3, 1001},
               {"full pool, dirt from every pixel", 0, 1001},
               {"no dirt", MAX_PARTICLES, 0}};
  auto snapshot = [] {
    std::vector<int32_t> pixels;
    for (BITMAP *b : {level.image, level.material})
      for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
          pixels.push_back(image_pixel(b, x, y));
    return pixels;
  };
  // Keeps the state the reference leaves, because the cut under test works on the same global game
  // after a new start.
  auto ref = std::make_unique<GameState>();
  for (const auto &pool : pools)
    for (int stamp = 0; stamp < hole_stamp_count; stamp++)
      for (const auto &c : centres) {
        SCOPED_TRACE(testing::Message() << pool.what << ", stamp " << stamp << " at " << c.x << "," << c.y);
        // The same start for both: the level, the pool, the cursor.
        auto start = [&] {
          reset_game_state();
          make_level({rows[0].c_str(),  rows[1].c_str(),  rows[2].c_str(),  rows[3].c_str(),  rows[4].c_str(),
                      rows[5].c_str(),  rows[6].c_str(),  rows[7].c_str(),  rows[8].c_str(),  rows[9].c_str(),
                      rows[10].c_str(), rows[11].c_str(), rows[12].c_str(), rows[13].c_str(), rows[14].c_str(),
                      rows[15].c_str(), rows[16].c_str(), rows[17].c_str(), rows[18].c_str(), rows[19].c_str(),
                      rows[20].c_str(), rows[21].c_str(), rows[22].c_str(), rows[23].c_str(), rows[24].c_str(),
                      rows[25].c_str(), rows[26].c_str(), rows[27].c_str(), rows[28].c_str(), rows[29].c_str()});
          // Makes some dirt see-through in the image while its material stays diggable, to test
          // that a scorch leaves such pixels alone.
          for (int y = 0; y < 30; y += 3)
            for (int x = y % 4; x < 40; x += 5)
              if (rows[y][x] == 'd')
                putpixel(level.image, x, y, SEE_THROUGH);
          // Fills the pool from slot 0, so the free slots lie at the end: with 3 free, 2045 to
          // 2047. A cut that throws more than three dirt particles then finds the pool full
          // partway through.
          for (int i = 0; i < MAX_PARTICLES - pool.free_slots; i++) {
            Particle &p = game.particles[i];
            p.alive = 1;
            p.def = 2;
          }
          // The slots were written directly, so the search's starting hints may no longer fit and
          // have to be rebuilt before a particle is spawned.
          rebuild_pool_hints();
          rules.DirtChance = pool.chance;
          rules.DirtObject = 1;
          object_defs[1].SpeedVariation = 300;
          game.random_cursor = 4990;
        };
        start();
        reference::cut(stamp, c.x, c.y);
        const std::vector<int32_t> want = snapshot();
        *ref = game;
        start();
        cut_hole(stamp, c.x, c.y);
        EXPECT_EQ(snapshot(), want);
        EXPECT_EQ(game.random_cursor, ref->random_cursor);
        bool same_particles = true;
        for (int i = 0; i < MAX_PARTICLES; i++)
          same_particles = same_particles && game.particles[i] == ref->particles[i];
        EXPECT_TRUE(same_particles);
      }
}

// Magenta around one centre pixel makes a single point act, so each row shows one colour on one
// ground. With DirtChance 0 a dug pixel still takes its draw but throws nothing, hence 1 draw for
// white on diggable ground; scorching and rock take none.
TEST_F(WorldSpecials, StampColours) {
  struct Case {
    const char *what;
    char ground;
    int stamp_centre;
    int want_material, want_image, want_draws;
  } cases[] = {
      {"white over rock: nothing, no draw", '#', 0xFFFFFF, MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID,
       LEVEL_ROCK, 0},
      {"white over dirt: dug", 'd', 0xFFFFFF, 0, SEE_THROUGH, 1},
      {"white over ice: dug", 'i', 0xFFFFFF, 0, SEE_THROUGH, 1},
      {"grey over dirt: scorched", 'd', 0x202020, MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID | MAT_DIGGABLE,
       0x503010, 0},
      {"grey over rock: not diggable, untouched", '#', 0x202020, MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID,
       LEVEL_ROCK, 0},
  };
  rules.DirtChance = 0;
  for (const Case &c : cases) {
    reset_game_state();
    free_images();
    std::string row(5, c.ground);
    make_level({row.c_str(), row.c_str(), row.c_str()});
    make_stamp(0xFF00FF, c.stamp_centre);
    cut_hole(0, 2, 1);
    EXPECT_EQ(material_at(2, 1), c.want_material) << c.what;
    EXPECT_EQ(image_pixel(level.image, 2, 1), c.want_image) << c.what;
    EXPECT_EQ(material_at(1, 1), material_at(3, 0)) << c.what << ": magenta leaves the rest alone";
    EXPECT_EQ(game.random_cursor, c.want_draws) << c.what;
  }
  // Scorch never paints a see-through pixel.
  free_images();
  make_level({"..", ".."});
  putpixel(level.material, 1, 1, MAT_DIGGABLE);
  make_stamp(0xFF00FF, 0x202020);
  cut_hole(0, 1, 1);
  EXPECT_EQ(image_pixel(level.image, 1, 1), SEE_THROUGH);
}

// The dig's centre lies DigDist pixels along the aim from the point 4 pixels below the worm: level
// right from (20, 10) gives (20 + 5, 10 + 4) = (25, 14), straight up gives (20, 14 - 5) = (20, 9).
TEST_F(WorldSpecials, DigCentre) {
  rules.DigDist = 5;
  rules.DigDelay = 7;
  struct Case {
    const char *what;
    int facing, aim, want_x, want_y;
  } cases[] = {
      {"facing right, level", 0, 16, 25, 14},
      {"facing left, level", 1, 16, 15, 14},
      {"straight down", 0, 0, 20, 19},
      {"straight up", 1, 32, 20, 9},
  };
  for (const Case &c : cases) {
    free_images();
    make_level({
        "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd",
        "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd", "dddddddddddddddddddddddddddddd",
    });
    rules.DirtChance = 0;
    make_stamp(0xFF00FF, 0xFFFFFF); // digs only the centre pixel
    game.frame_counter = 100;
    Worm &w = put_worm(0, 20, 10);
    // With 400 thousandths extra the level digs must still land on 25 and 15: 25400 and 15400 are
    // cut down to whole pixels.
    w.x += 400; // truncation: 20.4 pixels
    w.facing = static_cast<int8_t>(c.facing);
    w.aim = static_cast<int8_t>(c.aim);
    dig(w);
    EXPECT_EQ(material_at(c.want_x, c.want_y), 0) << c.what;
    int dug = 0;
    for (int y = 0; y < level.Height; y++)
      for (int x = 0; x < level.Width; x++)
        dug += material_at(x, y) == 0;
    EXPECT_EQ(dug, 1) << c.what;
    EXPECT_EQ(w.dig_ready_at, 107) << c.what;
  }
}

// A special lives NumFrames * FrameDelay = 6 frames counted from born_at: born in frame 10, it is
// there through 15 and gone in 16. A definition number outside special_count, here 2, returns -1
// and takes no slot.
TEST_F(WorldSpecials, ExpiryAfterItsAnimation) {
  special_defs[1].NumFrames = 3;
  special_defs[1].FrameDelay = 2;
  game.frame_counter = 10;
  int slot = spawn_special_object(-1, 5, 5, 1, -1);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(game.special_objects[0].born_at, 10);
  for (int f = 10; f <= 15; f++) {
    game.frame_counter = f;
    expire_special_objects();
    EXPECT_EQ(game.special_objects[0].alive, 1) << f;
  }
  game.frame_counter = 16;
  expire_special_objects();
  EXPECT_EQ(game.special_objects[0].alive, 0);
  EXPECT_EQ(spawn_special_object(-1, 5, 5, 2, -1), -1) << "no such special";
  EXPECT_EQ(game.special_objects[0].alive, 0);
}

// The view is 320 by 150 pixels from the camera's corner: with the camera at (100, 50) it covers x
// 100 to 419 and y 50 to 199, both ends included. The local worm has to be alive and in the game
// as well.
TEST_F(WorldSpecials, FlashAndShakeOnlyInTheLocalView) {
  special_defs[0].FlashTime = 30;
  special_defs[0].ShakeTime = 20;
  make_open_level(1000, 500, 500);
  struct Case {
    const char *what;
    int local_health, join, cam_x, cam_y, px, py;
    bool seen;
  } cases[] = {
      {"top-left corner of the view", 100, JOIN_IN_GAME, 100, 50, 100, 50, true},
      {"bottom-right corner of the view", 100, JOIN_IN_GAME, 100, 50, 419, 199, true},
      {"one right of the view", 100, JOIN_IN_GAME, 100, 50, 420, 100, false},
      {"one below the view", 100, JOIN_IN_GAME, 100, 50, 200, 200, false},
      {"left of the view", 100, JOIN_IN_GAME, 100, 50, 99, 100, false},
      {"local worm dead", 0, JOIN_IN_GAME, 100, 50, 200, 100, false},
      {"local slot empty", 100, JOIN_EMPTY, 100, 50, 200, 100, false},
  };
  for (const Case &c : cases) {
    reset_game_state();
    reset_view_state();
    game.frame_counter = 1000;
    view.local_slot = 2;
    game.player_count = 3;
    game.worms[2].join_state = static_cast<int8_t>(c.join);
    game.worms[2].health = c.local_health;
    game.worms[2].px = 900; // far from the blast
    view.worms[2].camera_x = c.cam_x;
    view.worms[2].camera_y = c.cam_y;
    spawn_special_object(-1, c.px, c.py, 0, -1);
    EXPECT_EQ(view.flash_until, c.seen ? 1030 : 0) << c.what;
    EXPECT_EQ(view.shake_until, c.seen ? 1020 : 0) << c.what;
  }
  // A later end only: a shorter flash does not cut a longer one short.
  view.flash_until = 2000;
  game.worms[2].join_state = JOIN_IN_GAME;
  game.worms[2].health = 100;
  // This flash would end at 1030, before 2000, so 2000 stays; the shake had no later end and takes
  // 1000 + 20.
  spawn_special_object(-1, 200, 100, 0, -1);
  EXPECT_EQ(view.flash_until, 2000);
  EXPECT_EQ(view.shake_until, 1020);
}

// The explosion cuts around its own point with the stamp named by Hole. Only stamp 0 exists, so
// Hole 5 must be turned away by its number and the ground stays.
TEST_F(WorldSpecials, ExplosionCutsItsHole) {
  make_level({"dddd", "dddd", "dddd"});
  make_stamp(0xFF00FF, 0xFFFFFF);
  rules.DirtChance = 0;
  special_defs[0].Hole = 0;
  spawn_special_object(-1, 2, 1, 0, -1);
  EXPECT_EQ(material_at(2, 1), 0);
  special_defs[0].Hole = 5; // no such stamp: nothing
  spawn_special_object(-1, 1, 1, 0, -1);
  EXPECT_NE(material_at(1, 1), 0);
}

// Needs the death handling of the worms' side: passes once deaths are in place.
TEST_F(WorldSpecials, AKillIsToldAndScoredBeforeTheBodyBursts) {
  // The damage of 20 exceeds the victim's health of 5, so one call of damage does all of it: the
  // log line, the killer's count, the victim's lives from 10 to 9 and the burst of two flesh and
  // two blood particles.
  rules.FleshObject = 1;
  rules.BloodObject = 2;
  rules.FleshCount = 2;
  Worm &killer = put_worm(0, 5, 5);
  std::snprintf(killer.name, sizeof killer.name, "Ann");
  Worm &v = put_worm(1, 20, 10, 5);
  std::snprintf(v.name, sizeof v.name, "Bob");
  v.lives = 10;
  damage(0, 1, 20, 0, 0, -1);
  EXPECT_EQ(log_text(), "Bob was killed by Ann.\n");
  EXPECT_EQ(killer.kills, 1);
  EXPECT_EQ(v.lives, 9);
  EXPECT_EQ(alive_particles(1), 2);
  EXPECT_EQ(alive_particles(2), 2);
}
