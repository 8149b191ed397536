// Firing: projectiles along the aim with speed variation and spread, the worm's own motion,
// recoil, delays, ammunition and reloading.
#include "world_fixture.h"
#include "worm_setup.h"

#include "content/game_rules.h"
#include "core/settings.h"
#include "world/deaths.h"
#include "world/firing.h"
#include "world/game_state.h"
#include "world/pools.h"
#include "world/random_table.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"
#include "world/view_state.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Most tests put an armed worm at pixel (20, 10), set the shared random cursor, call fire_weapon
// once and compare the projectile, the worm and the sound requests with worked numbers. The cursor
// decides every random part of a shot, so a test has to set it after the state reset and before
// firing. The reload tests go on over many frames, running the tick, the reloading and the frame
// counter in that order. Velocities are in thousandths, like the fine positions.
constexpr int GUN = 0;

class WorldFiring : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    make_open_level(40, 30, 20);
  }
  // A worm at pixel (20, 10) carrying `weapon` in every slot, with ammunition.
  Worm &gunner(int slot = 0, int weapon = GUN) {
    Worm &w = seat_worm(slot, 20, 10);
    for (int s = 0; s < WEAPON_SLOTS; s++) {
      w.weapons[s] = static_cast<int8_t>(weapon);
      // A weapon outside the table has no definition to read Ammo from, so its slots get 0; a test
      // that wants ammunition there sets it afterwards.
      w.ammo[s] = weapon_def(weapon) ? weapon_def(weapon)->Ammo : 0;
    }
    return w;
  }
  // Adds up the alive flags, which are 0 or 1, over the whole pool.
  int alive_weapon_objects() {
    int n = 0;
    for (const WeaponObject &o : game.weapon_objects)
      n += o.alive;
    return n;
  }
  // Sets the cursor so that the next draw returns an entry of that value.
  void next_draw_is(int value) {
    // A draw first moves the cursor on and then reads the entry, so the cursor is left one before
    // the wanted entry. The search starts at 1 to keep i - 1 from going below 0.
    for (int i = 1; i < RANDOM_TABLE_SIZE; i++)
      if (RandomTable[i] == value) {
        game.random_cursor = i - 1;
        return;
      }
    // This ends the helper only; the calling test runs on with the cursor as it was, but is marked
    // failed.
    FAIL() << "no entry " << value;
  }
};

// The speed is the weapon's 1000 plus variation times the draw over 1000, so variation 500 with
// draw 160 adds 80 and gives 1080. Facing left negates the result. The row with draw -1000 shows
// that the sign of the draw does not slow the shot: it gives -1500, as draw 1000 does.
TEST_F(WorldFiring, TheFirstShotStartsSevenPixelsAlongTheAimWithItsSpeed) {
  struct Row {
    const char *what;
    int facing;
    int variation;
    int draw; // the speed draw
    int start_dx;
    int vx;
  } rows[] = {
      {"right", 0, 0, 160, 7000, 1000},
      {"left", 1, 0, 160, -7000, -1000},
      {"right, variation 500, draw 1000", 0, 500, 1000, 7000, 1500},
      {"left, variation 500, draw 1000", 1, 500, 1000, -7000, -1500},
      {"left, variation 500, draw -1000 counts by size", 1, 500, -1000, -7000, -1500},
      {"right, variation 500, draw 160", 0, 500, 160, 7000, 1080},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    WeaponDef &d = plain_weapon(GUN);
    d.SpeedVariation = r.variation;
    Worm &w = gunner();
    w.facing = static_cast<int8_t>(r.facing);
    next_draw_is(r.draw);
    int cursor = game.random_cursor;
    fire_weapon(w);
    // The draw is taken even when the variation is 0, so the cursor moves the same way for every
    // weapon.
    EXPECT_EQ(game.random_cursor, cursor + 1) << "one draw for the speed";
    const WeaponObject &o = game.weapon_objects[0];
    ASSERT_EQ(o.alive, 1);
    EXPECT_EQ(o.x, 20000 + r.start_dx);
    // The shot leaves four pixels below the worm's own position, whichever way it faces.
    EXPECT_EQ(o.y, 10000 + 4000);
    EXPECT_EQ(o.prev_x, o.x);
    EXPECT_EQ(o.prev_y, o.y);
    EXPECT_EQ(o.px, (20000 + r.start_dx) / 1000);
    EXPECT_EQ(o.py, 14);
    EXPECT_EQ(o.vx, r.vx);
    EXPECT_EQ(o.vy, 0);
    EXPECT_EQ(o.owner, 0);
    EXPECT_EQ(o.def, GUN);
    EXPECT_EQ(o.born_at, game.frame_counter);
  }
}

// A bullet takes one draw for speed, two more if the weapon has spread and one more if it has
// explosion time variation. Two bullets with both take 2 * (1 + 2 + 1) = 8. The count matters
// because all later random results depend on where the cursor ends.
TEST_F(WorldFiring, EachBulletDrawsForSpeedSpreadAndExplosionTime) {
  struct Row {
    const char *what;
    int bullets, spread, exp_time_variation;
    int draws;
  } rows[] = {
      {"one bullet", 1, 0, 0, 1},
      {"three bullets", 3, 0, 0, 3},
      {"spread: two more each", 2, 100, 0, 6},
      {"and one for the time", 2, 100, 50, 8},
      {"no bullets, no draws", 0, 100, 50, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    WeaponDef &d = plain_weapon(GUN);
    d.NumBullets = r.bullets;
    d.Spread = r.spread;
    d.ExpTimeVariation = r.exp_time_variation;
    Worm &w = gunner();
    game.random_cursor = 10;
    fire_weapon(w);
    EXPECT_EQ(game.random_cursor, 10 + r.draws);
    EXPECT_EQ(alive_weapon_objects(), r.bullets);
  }
}

// The horizontal spread is mirrored with the facing: -66 gives 934 to the right and -934 to the
// left. The vertical part, -51, is the same both ways.
TEST_F(WorldFiring, SpreadAddsToTheShotFacingRightAndSubtractsFacingLeft) {
  for (int facing : {0, 1}) {
    SCOPED_TRACE(facing);
    reset_game_state();
    WeaponDef &d = plain_weapon(GUN);
    d.Spread = 100;
    Worm &w = gunner();
    w.facing = static_cast<int8_t>(facing);
    game.random_cursor = 0; // draws: speed -542 (no variation), spread -669, then -513
    fire_weapon(w);
    const WeaponObject &o = game.weapon_objects[0];
    // Integer division cuts toward zero, so -66.9 becomes -66 and not -67.
    int sx = (-669 * 100) / 1000; // -66
    EXPECT_EQ(o.vx, facing == 0 ? 1000 + sx : -1000 - sx);
    EXPECT_EQ(o.vy, (-513 * 100) / 1000);
  }
}

// The variation shifts the birth frame, not the explosion time itself. A negative draw moves the
// birth later: 500 + 66 = 566, which makes the object younger. Without spread the time draw comes
// directly after the speed draw.
TEST_F(WorldFiring, ExplosionTimeVariationMakesTheObjectOlderOrYounger) {
  WeaponDef &d = plain_weapon(GUN);
  d.ExpTimeVariation = 100;
  Worm &w = gunner();
  game.frame_counter = 500;
  game.random_cursor = 0; // speed -542, time -669
  fire_weapon(w);
  EXPECT_EQ(game.weapon_objects[0].born_at, 500 - (-669 * 100) / 1000);
}

// Only the part of the worm's motion along the shot counts. A worm moving at 500 with the shot
// adds all of it, 1500; moving against it takes off only 250, which leaves 750. Without a usable
// direction nothing is added, so the shot of speed 30 stays at 30.
TEST_F(WorldFiring, TheWormsOwnMotionIsAddedAlongTheShotAndHalvedAgainstIt) {
  struct Row {
    const char *what;
    int speed, wvx, wvy;
    int vx, vy;
  } rows[] = {
      {"moving with the shot", 1000, 500, 0, 1500, 0},
      {"moving against it: half", 1000, -500, 0, 750, 0},
      {"moving across it: nothing", 1000, 0, 700, 1000, 0},
      {"a shot without direction is left alone", 0, 500, 500, 0, 0},
      {"a shot too slow for a direction (n = 0)", 30, 500, 0, 30, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    WeaponDef &d = plain_weapon(GUN);
    d.AffectedByWorm = 1;
    d.InitialSpeed = r.speed;
    Worm &w = gunner();
    w.vx = r.wvx;
    w.vy = r.wvy;
    fire_weapon(w);
    EXPECT_EQ(game.weapon_objects[0].vx, r.vx);
    EXPECT_EQ(game.weapon_objects[0].vy, r.vy);
  }
}

// Recoil is BlowAway turned opposite to the aim, where 0 is straight down, 16 level and 32
// straight up. At 45 degrees each part is 500 * 0.707, cut to 353. On the ground a downward push
// is dropped, while sideways and upward ones still apply.
TEST_F(WorldFiring, RecoilPushesBackButNeverDownOnTheGround) {
  struct Row {
    const char *what;
    int aim, facing, airborne;
    int dvx, dvy;
  } rows[] = {
      {"level, right", 16, 0, 0, -500, 0},
      {"level, left", 16, 1, 0, 500, 0},
      {"level, right, in the air", 16, 0, 1, -500, 0},
      {"straight up on the ground: no push down", 32, 0, 0, 0, 0},
      {"straight up in the air", 32, 0, 1, 0, 500},
      {"straight down on the ground: pushed up", 0, 0, 0, 0, -500},
      {"45 degrees up, left, in the air", 24, 1, 1, 353, 353},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    WeaponDef &d = plain_weapon(GUN);
    d.BlowAway = 500;
    Worm &w = gunner();
    w.aim = static_cast<int8_t>(r.aim);
    w.facing = static_cast<int8_t>(r.facing);
    w.airborne = static_cast<int8_t>(r.airborne);
    // Starting from 100 rather than 0 shows that recoil is added to the velocity and does not
    // replace it.
    w.vx = 100;
    w.vy = 100;
    fire_weapon(w);
    EXPECT_EQ(w.vx, 100 + r.dvx);
    EXPECT_EQ(w.vy, 100 + r.dvy);
  }
}

// Both delays count from the frame of the shot: ready again at 40 + 10 = 50, fire cone shown until
// 40 + 3 = 43. Slot 2 is selected so that a mix-up with slot 0 would show.
TEST_F(WorldFiring, AShotSoundsAndStartsTheDelaysAndTheFireCone) {
  WeaponDef &d = plain_weapon(GUN);
  d.Sound = 7;
  d.FireDelay = 10;
  d.ShowFireCone = 3;
  d.Ammo = 4;
  Worm &w = gunner();
  w.current_slot = 2;
  game.frame_counter = 40;
  fire_weapon(w);
  ASSERT_EQ(sound_request_count(), 1);
  EXPECT_EQ(sound_request(0).number, 7);
  EXPECT_EQ(sound_request(0).volume, 255);
  EXPECT_EQ(w.ready_at[2], 50);
  EXPECT_EQ(w.fire_cone_until, 43);
  EXPECT_EQ(w.ammo[2], 3);
  EXPECT_EQ(w.ammo[1], 4) << "only the current slot";
  EXPECT_EQ(w.ready_at[1], 0);
}

// Only the projectiles depend on NumBullets. Everything else about a shot happens once per shot,
// so it still happens with none.
TEST_F(WorldFiring, NoBulletsStillSoundsSpendsAShotAndStartsTheDelays) {
  WeaponDef &d = plain_weapon(GUN);
  d.NumBullets = 0;
  d.Sound = 3;
  d.FireDelay = 5;
  d.ShowFireCone = 2;
  d.Ammo = 2;
  d.BlowAway = 400;
  Worm &w = gunner();
  game.frame_counter = 8;
  fire_weapon(w);
  EXPECT_EQ(alive_weapon_objects(), 0);
  EXPECT_EQ(sound_request_count(), 1);
  EXPECT_EQ(w.ammo[0], 1);
  EXPECT_EQ(w.ready_at[0], 13);
  EXPECT_EQ(w.fire_cone_until, 10);
  EXPECT_EQ(w.vx, -400) << "and the recoil";
}

// A refused shot leaves no trace at all. The random cursor must stay too, or one press on an empty
// gun would change every later draw.
TEST_F(WorldFiring, AnEmptySlotOrAMissingWeaponDoesNothing) {
  struct Row {
    const char *what;
    int weapon, ammo;
  } rows[] = {{"no ammunition", GUN, 0}, {"negative ammunition", GUN, -1}, {"weapon outside the table", 9, 5}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    // The requests are cleared separately from the game state, so that each row counts its own.
    clear_sound_requests();
    WeaponDef &d = plain_weapon(GUN);
    d.Sound = 1;
    d.BlowAway = 100;
    Worm &w = gunner(0, r.weapon);
    // Set after gunner, which gives a missing weapon no ammunition. With 5 here, only the missing
    // definition can stop the shot.
    w.ammo[0] = r.ammo;
    game.frame_counter = 20;
    game.random_cursor = 5;
    fire_weapon(w);
    EXPECT_EQ(alive_weapon_objects(), 0);
    EXPECT_EQ(sound_request_count(), 0);
    EXPECT_EQ(w.ready_at[0], 0);
    EXPECT_EQ(w.fire_cone_until, 0);
    EXPECT_EQ(w.ammo[0], r.ammo);
    EXPECT_EQ(w.vx, 0);
    EXPECT_EQ(game.random_cursor, 5);
  }
}

// More bullets than the pool holds: once it is full each lands in the last slot over the one
// before, so the shot ends with the last bullet there and every bullet's draws taken. The digests
// are those of the world after the same shots fired bullet by bullet, as the game first did
// (two million took it about a minute in a debug build).
TEST_F(WorldFiring, AShotBeyondTheFullPoolEndsAsIfEveryBulletHadFlown) {
  struct Row {
    const char *what;
    // With 100 free slots, 600 bullets fill those and the other 500 land one after another in slot
    // 511. With one free slot, the first of two bullets takes it and the second lands in slot 511.
    int bullets, spread, exp_time_variation, free_slots;
    uint64_t digest;
  } rows[] = {
      {"fewer than the free slots", 50, 0, 0, 100, 0x555142cadfa97a8bull},
      {"the free slots fill, then the last one is overwritten", 600, 0, 0, 100, 0x136d6d7a7ddadf49ull},
      {"a full pool, with spread and time", 1000, 80, 40, 0, 0x33e404b797ee00deull},
      {"one free slot, two bullets", 2, 80, 0, 1, 0x1fdd869572f342c3ull},
      {"two million into a full pool", 2000000, 80, 40, 0, 0xedb1eb501abeba36ull},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    WeaponDef &d = plain_weapon(GUN);
    d.NumBullets = r.bullets;
    d.Spread = r.spread;
    d.ExpTimeVariation = r.exp_time_variation;
    d.SpeedVariation = 300;
    Worm &w = gunner();
    w.vx = 250;
    w.vy = -120;
    // Objects of weapon 1 in every slot but the free ones, spread out in the middle of the pool.
    plain_weapon(1);
    for (int i = 0; i < MAX_WEAPON_OBJECTS; i++) {
      WeaponObject &o = game.weapon_objects[i];
      o = WeaponObject{};
      // The free slots start at 200: with 100 of them, slots 200 to 299 are empty, and with 0 the
      // pool is full.
      o.alive = i < 200 || i >= 200 + r.free_slots;
      o.def = 1;
      o.x = o.prev_x = 1000 * (i % 40);
      o.y = o.prev_y = 1000 * (i % 30);
      o.px = o.x / 1000;
      o.py = o.y / 1000;
      o.frame_px = o.frame_py = i;
    }
    // The loop above wrote the alive flags directly, behind the pool's back, so its hints have to
    // be rebuilt before anything is spawned.
    rebuild_pool_hints();
    // A fixed starting point for the draws; the digests hold only for this one.
    game.random_cursor = 4321;
    const auto start = std::chrono::steady_clock::now();
    fire_weapon(w);
    // Read before the digest is computed, so only the shot itself is timed.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(state_digest(game), r.digest);
    // A stall guard, not a speed figure: the bullets that cannot stay must not be flown one by one.
    EXPECT_LT(seconds, 2.0);
  }
}

// Facing left, the frame is aim / 4, so aim 16 shows 4 and aim 5 shows 1. Facing right it is 16
// minus that, giving 12 and 15, and for aim 0 the 16 wraps to 0. Straight up is frame 8.
TEST_F(WorldFiring, AFixedDirectionProjectileShowsTheAimFrameMirroredToTheRight) {
  struct Row {
    int aim, facing, anim;
  } rows[] = {{16, 0, 12}, {16, 1, 4}, {32, 0, 8}, {0, 0, 0}, {0, 1, 0}, {5, 0, 15}, {5, 1, 1}};
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << "aim " << r.aim << " facing " << r.facing);
    reset_game_state();
    WeaponDef &d = plain_weapon(GUN);
    d.WeaponType = 1;
    Worm &w = gunner();
    w.aim = static_cast<int8_t>(r.aim);
    w.facing = static_cast<int8_t>(r.facing);
    fire_weapon(w);
    EXPECT_EQ(game.weapon_objects[0].anim, r.anim);
  }
}

TEST_F(WorldFiring, WithEveryProjectileSlotBusyTheLastIsReplaced) {
  plain_weapon(GUN);
  Worm &w = gunner();
  for (WeaponObject &o : game.weapon_objects)
    o.alive = 1;
  // A position the new shot cannot have, so that the overwrite shows: the shot starts at 20000 +
  // 7000.
  game.weapon_objects[511].x = -5;
  fire_weapon(w);
  EXPECT_EQ(game.weapon_objects[511].x, 27000);
  free_weapon_object(100); // through the pool, as the world frees slots
  // The spawn returns the index of the slot it used, here the only free one.
  EXPECT_EQ(spawn_weapon_object(1000, 2000, 0, GUN, 0, 0), 100);
  EXPECT_EQ(spawn_weapon_object(1000, 2000, 0, 42, 0, 0), -1) << "a weapon outside the table";
}

// --- Fire held through the tick: delays, magazine, reloading ----------------------------------

class WorldReload : public WorldFiring {
protected:
  // Frames (from frame 1) in which a shot left the gun, holding Fire for `frames` frames.
  std::vector<int> shot_frames(Worm &w, int frames) {
    // A shot is recognised by the number of live projectiles rising across the tick, so the
    // weapon's projectiles have to outlive the ticks in which later ones are fired.
    std::vector<int> shots;
    uint8_t fire = input_byte({CTRL_FIRE});
    game.frame_counter = 1;
    for (int i = 0; i < frames; i++) {
      int before = alive_weapon_objects();
      game_tick(&fire);
      if (alive_weapon_objects() > before)
        shots.push_back(game.frame_counter);
      // Runs after the tick, so a magazine emptied in this frame takes its first reload step in
      // the same frame.
      respawn_worms(); // reloads the living
      EXPECT_GE(w.ammo[w.current_slot], 0);
      // The caller advances the frame counter; the tick does not.
      game.frame_counter++;
    }
    return shots;
  }
};

// The third shot, at frame 21, empties the magazine, and a finished reload replaces the fire delay
// still running. With load time 0 or 1 the reload ends in frame 21 and the next shot comes at 22.
// With 5 it takes frames 21 to 25 and the next shot comes at 26.
TEST_F(WorldReload, AMagazineOfThreeFiresTenFramesApartThenReloads) {
  struct Row {
    int load_time;
    std::vector<int> shots;
  } rows[] = {
      {0, {1, 11, 21, 22, 32, 42, 43}},
      {1, {1, 11, 21, 22, 32, 42, 43}},
      {5, {1, 11, 21, 26, 36, 46}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.load_time);
    reset_game_state();
    WeaponDef &d = plain_weapon(GUN);
    d.Ammo = 3;
    d.FireDelay = 10;
    d.LoadTime = r.load_time;
    Worm &w = gunner();
    EXPECT_EQ(shot_frames(w, 47), r.shots);
  }
}

// With a load time of 2 the first call only counts progress and stays silent. The second fills the
// magazine, clears the progress, makes the slot ready at that frame and asks for the sound, louder
// for the worm in the local slot.
TEST_F(WorldReload, TheReloadSoundIsFullForTheLocalWormOnly) {
  WeaponDef &d = plain_weapon(GUN);
  d.ReloadSound = 12;
  d.Ammo = 2;
  d.LoadTime = 2;
  view.local_slot = 1;
  Worm &a = gunner(0);
  Worm &b = gunner(1);
  a.ammo[0] = 0;
  b.ammo[0] = 0;
  game.frame_counter = 30;
  reload_weapons();
  EXPECT_EQ(a.reload_progress[0], 1);
  EXPECT_EQ(sound_request_count(), 0);
  game.frame_counter = 31;
  reload_weapons();
  ASSERT_EQ(sound_request_count(), 2);
  EXPECT_EQ(sound_request(0).number, 12);
  EXPECT_EQ(sound_request(0).volume, 128);
  EXPECT_EQ(sound_request(1).volume, 255);
  for (Worm *w : {&a, &b}) {
    EXPECT_EQ(w->ammo[0], 2);
    EXPECT_EQ(w->reload_progress[0], 0);
    EXPECT_EQ(w->ready_at[0], 31);
  }
}

TEST_F(WorldReload, OnlyTheSelectedWeaponOfALivingWormReloads) {
  WeaponDef &d = plain_weapon(GUN);
  d.Ammo = 2;
  d.LoadTime = 10;
  Worm &w = gunner();
  w.ammo[0] = 0;
  w.ammo[1] = 0;
  w.current_slot = 0;
  // Four of the ten steps needed, so the reload is still under way when the worm switches.
  for (int i = 0; i < 4; i++)
    reload_weapons();
  w.current_slot = 1;
  reload_weapons();
  EXPECT_EQ(w.reload_progress[0], 4) << "switched away: the progress is kept";
  EXPECT_EQ(w.reload_progress[1], 1);
  w.health = 0;
  reload_weapons();
  EXPECT_EQ(w.reload_progress[1], 1) << "the dead do not reload";
  // Health is restored so that the empty seat alone has to stop the reload.
  w.health = 1;
  w.join_state = JOIN_EMPTY;
  reload_weapons();
  EXPECT_EQ(w.reload_progress[1], 1) << "nor the absent";
}

} // namespace
