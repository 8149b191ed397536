// The balance tool measures what it says: a bullet of known damage and delay, a short-lived
// bullet that cannot reach the far range, and a lobbed bomb that needs aim and hurts its thrower
// up close, on a two-weapon config.
#include "tools/balance/balance.h"

#include "fixtures.h"

#include "app/program_state.h"
#include "content/weapon_defs.h"

#include <string>

namespace {

// Weapon 0 "Pea": 10 damage a hit, a shot every 8 frames, 8 px a frame for 25 frames (200 px).
// Weapon 1 "Lob": a shell that carries 300 px at best, bursting on ground or worm into a blast
// of 20 within 20 px.
std::string config(int pea_ammo, int pea_load_time) {
  return "[Weapons]\r\nWeaponCount=2\r\nWeapObjCount=0\r\nSpecialObjCount=1\r\n\r\n"
         "[Weapon.0]\r\nName=Pea\r\nAmmo=" +
         std::to_string(pea_ammo) + "\r\nLoadTime=" + std::to_string(pea_load_time) +
         "\r\nFireDelay=8\r\nInitialSpeed=4000\r\nPhysicsLoop=2\r\nTimeToExplode=25\r\n"
         "ExplodeOnGround=1\r\nRemoveOnWorm=1\r\nDamage=10\r\n\r\n"
         "[Weapon.1]\r\nName=Lob\r\nAmmo=1\r\nLoadTime=80\r\nInitialSpeed=3000\r\nGravity=30\r\n"
         "ExplodeOnGround=1\r\nRemoveOnWorm=1\r\nExplodeOnWorm=1\r\nExplosion=0\r\n\r\n"
         "[Special.0]\r\nDamage=20\r\nDetectDist=20\r\nHole=-1\r\n";
}

class BalanceTool : public ScratchDir {
protected:
  void load(int pea_ammo, int pea_load_time) {
    write_file("Grubo!.cfg", config(pea_ammo, pea_load_time));
    run_startup_loads(false);
    ASSERT_EQ(weapon_count, 2);
  }
};

TEST_F(BalanceTool, ABulletOfKnownDamageAndDelayGivesItsRate) {
  struct Row {
    const char *what;
    int ammo, load_time;
    int low_tenths, high_tenths; // damage a second, in tenths
  } rows[] = {
      // 10 every 8 frames is 50 a second; the first shot waits for the input exchange.
      {"a magazine that never runs out", 1000, 40, 495, 500},
      // Three shots 8 frames apart, then 40 frames of reloading from the frame the last one
      // left: 30 every 16 + 40 = 56 frames, 21.4 a second, give or take one shot of the window.
      {"three shots, then a reload", 3, 40, 209, 220},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_program_state();
    load(r.ammo, r.load_time);
    balance::WeaponFigures f = balance::measure_weapon(0);
    EXPECT_EQ(f.name, "Pea");
    EXPECT_GE(f.dps_tenths(), r.low_tenths);
    EXPECT_LE(f.dps_tenths(), r.high_tenths);
    EXPECT_EQ(f.self_wall, 0);
    EXPECT_EQ(f.self_adjacent, 0);
  }
}

TEST_F(BalanceTool, AMagazineHitsOnlyWithinTheBulletsReach) {
  load(3, 40);
  balance::WeaponFigures f = balance::measure_weapon(0);
  EXPECT_EQ(f.magazine[0], 30); // 50 px
  EXPECT_EQ(f.magazine[1], 30); // 150 px
  EXPECT_EQ(f.magazine[2], 0);  // 250 px: it is gone after 200
  EXPECT_EQ(f.best_aim[0], balance::LOWEST_AIM);
  // Ten hits take 100 health: three magazines and a shot, three reloads between them.
  EXPECT_GE(f.kill_frames, 3 * 56);
  EXPECT_LE(f.kill_frames, 3 * 56 + 8);
}

TEST_F(BalanceTool, ALobbedBombNeedsAimAndHurtsItsThrowerUpClose) {
  load(3, 40);
  balance::WeaponFigures f = balance::measure_weapon(1);
  EXPECT_EQ(f.name, "Lob");
  for (int r = 0; r < balance::RANGE_COUNT; r++) {
    SCOPED_TRACE(balance::RANGES[r]);
    EXPECT_EQ(f.magazine[r], 20);
    if (r > 0) {
      EXPECT_GT(f.best_aim[r], balance::LOWEST_AIM); // aimed level it falls short
    }
  }
  EXPECT_EQ(f.self_wall, 20);     // bursts on the wall 10 px ahead, within its 20 px
  EXPECT_EQ(f.self_adjacent, 20); // bursts on the worm 10 px ahead, the thrower inside the blast
  // The scenes on their own at 150 px: aimed level the shell falls short between the worms,
  // aimed at 45 degrees it flies over the target.
  struct Row {
    int aim, target_damage;
  } rows[] = {{balance::LOWEST_AIM, 0}, {24, 0}, {f.best_aim[1], 20}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.aim);
    balance::Scene s;
    s.distance = 150;
    s.aim = r.aim;
    balance::Outcome o = balance::run_scene(1, s);
    EXPECT_EQ(o.shots, 1);
    EXPECT_EQ(o.target_damage, r.target_damage);
    EXPECT_EQ(o.shooter_damage, 0);
  }
}

TEST_F(BalanceTool, TheTableRowShowsTheFigures) {
  balance::WeaponFigures f;
  f.number = 3;
  f.name = "Pea";
  f.ammo = 3;
  f.fire_delay = 8;
  f.load_time = 50;
  f.sustained[1] = 400; // 20 s: 20.0 a second
  f.kill_frames = 90;
  f.magazine[0] = 30;
  f.magazine[1] = 20;
  f.self_wall = 7;
  EXPECT_EQ(balance::table_row(f), "| 3 | Pea | 3 | 8 | 1.25 | 20.0 | 2.25 | 30 | 20 | 0 | 7 | 0 |\n");
  f.kill_frames = -1;
  EXPECT_NE(balance::table_row(f).find("| 20.0 | - |"), std::string::npos);
}

} // namespace
