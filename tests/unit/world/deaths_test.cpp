// Deaths and their messages and scores under both game types, respawning, spawning at the start
// points in turn, and the match start.
#include "world_fixture.h"
#include "worm_setup.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "content/special_defs.h"
#include "core/message_log.h"
#include "core/settings.h"
#include "world/deaths.h"
#include "world/game_state.h"
#include "world/match_start.h"
#include "world/sound_requests.h"
#include "world/state_digest.h"
#include "world/view_state.h"

#include <cstring>
#include <string>

namespace {

// The tests kill, respawn and spawn worms through worm_died, respawn_worms, spawn_worm and
// prepare_worms_for_match, then read the outcome from the shared game, view, log and sound request
// state. Table-driven tests reset the game state for each row, seat their worms again and set only
// the fields the row is about. Worms are named by slot: the first argument of worm_died is the
// killer's slot and the second the victim's. Positions come in two scales, whole pixels in px and
// py and thousandths of a pixel in x and y.
constexpr int GUN = 0;

class WorldDeaths : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    make_open_level(40, 30, 20);
    // The expected log lines quote this name, so it has to be set before a death is logged.
    std::strcpy(plain_weapon(GUN).Name, "Gun");
  }
  // Seats a worm ten pixels further right for each slot, so slots 0, 1 and 2 stand at x 10, 20 and
  // 30. The team defaults to 0.
  Worm &named(int slot, const char *name, int team = 0) {
    Worm &w = seat_worm(slot, 10 + 10 * slot, 5);
    std::strcpy(w.name, name);
    w.team = static_cast<int8_t>(team);
    return w;
  }
};

// The rows differ in game type, teamplay, killer, weapon and lives. A life is lost in every row,
// even when nobody is to blame. Only game type 0 makes the last life final: there the log gains
// the "is no more" line and no respawn time is set. A suicide costs a point under game type 1 and
// nothing under game type 0, and killing a team mate costs the killer a point only with teamplay
// on.
TEST_F(WorldDeaths, KillsSuicidesAndLivesUnderBothGameTypes) {
  struct Row {
    const char *what;
    int game_type, teamplay;
    int killer; // 0 Ann, 1 Bob (the victim), -1 nobody
    // Bob is on team 2 throughout, so 2 here makes the two team mates and any other value makes
    // them opponents.
    int killer_team;
    // Neither -1 nor 77 names a weapon; the death still counts in full and only the weapon part of
    // the message is dropped.
    int weapon;
    int lives;
    int ann_kills, bob_kills, bob_lives;
    bool respawn_time;
    const char *log;
  } rows[] = {
      {"kill", 1, 0, 0, 0, GUN, 10, 1, 0, 9, true, "Bob was killed by Ann's Gun."},
      {"kill of the last life, kill 'em all", 0, 0, 0, 0, GUN, 1, 1, 0, 0, false,
       "Bob was killed by Ann's Gun.\nBob is no more."},
      {"last life, free for all: comes back", 1, 0, 0, 0, GUN, 1, 1, 0, 0, true, "Bob was killed by Ann's Gun."},
      {"team kill costs a point", 1, 1, 0, 2, GUN, 10, -1, 0, 9, true, "Bob was killed by Ann's Gun."},
      {"kill across teams", 1, 1, 0, 3, GUN, 10, 1, 0, 9, true, "Bob was killed by Ann's Gun."},
      {"same team without teamplay", 0, 0, 0, 2, GUN, 10, 1, 0, 9, true, "Bob was killed by Ann's Gun."},
      {"suicide, kill 'em all", 0, 0, 1, 2, GUN, 10, 0, 0, 9, true, "Bob commited suicide using his Gun."},
      {"suicide, free for all", 1, 0, 1, 2, GUN, 10, 0, -1, 9, true, "Bob commited suicide using his Gun."},
      {"suicide under teamplay", 1, 1, 1, 2, GUN, 10, 0, -1, 9, true, "Bob commited suicide using his Gun."},
      {"kill without a weapon", 1, 0, 0, 0, -1, 10, 1, 0, 9, true, "Bob was killed by Ann."},
      {"suicide without a weapon", 1, 0, 1, 2, -1, 10, 0, -1, 9, true, "Bob commited suicide."},
      {"weapon outside the table", 1, 0, 0, 0, 77, 10, 1, 0, 9, true, "Bob was killed by Ann."},
      {"no killer", 1, 0, -1, 0, GUN, 10, 0, 0, 9, true, "Bob died."},
      {"no killer, last life", 0, 1, -1, 0, -1, 1, 0, 0, 0, false, "Bob died.\nBob is no more."},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    // Kills, lives and respawn times would otherwise carry over from the row before.
    reset_game_state();
    log_reset();
    settings.GameType = r.game_type;
    settings.Teamplay = r.teamplay;
    Worm &ann = named(0, "Ann", r.killer_team);
    Worm &bob = named(1, "Bob", 2);
    bob.lives = r.lives;
    bob.health = 0;
    bob.rope_out = 1;
    // A marker no respawn time could equal at frame 1000: if it is still -7 after the death, none
    // was set.
    bob.respawn_at = -7;
    game.frame_counter = 1000;
    worm_died(r.killer, 1, r.weapon);
    EXPECT_EQ(ann.kills, r.ann_kills);
    EXPECT_EQ(bob.kills, r.bob_kills);
    EXPECT_EQ(bob.lives, r.bob_lives);
    EXPECT_EQ(bob.rope_out, 0);
    // The forced respawn is counted from the frame of the death, here frame 1000.
    EXPECT_EQ(bob.respawn_at, r.respawn_time ? 1000 + rules.ForcedRespawn : -7);
    EXPECT_EQ(log_text(), std::string(r.log) + "\n");
  }
}

// Frame 300 is the present in every row. A forced respawn needs the time to match exactly: 300
// brings the worm back, 301 is too early and 299 has passed. Change brings it back whatever the
// time, but with no lives left under game type 0 neither way works.
TEST_F(WorldDeaths, RespawningOnChangeOrByForceWhileLivesOrGameTypeAllow) {
  struct Row {
    const char *what;
    int game_type, lives, respawn_at, change;
    bool respawns;
  } rows[] = {
      {"by force at the respawn time", 1, 5, 300, 0, true},
      {"not before it", 1, 5, 301, 0, false},
      {"nor after it", 1, 5, 299, 0, false},
      {"at once on Change", 1, 5, 999, 1, true},
      {"no lives, free for all: still comes back", 1, 0, 300, 0, true},
      {"no lives, kill 'em all: never", 0, 0, 300, 1, false},
      {"a life left, kill 'em all", 0, 1, 999, 1, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    settings.GameType = r.game_type;
    Worm &w = seat_worm(0, 30, 5);
    w.health = 0;
    w.lives = r.lives;
    w.respawn_at = r.respawn_at;
    w.controls[CTRL_CHANGE] = static_cast<int8_t>(r.change);
    game.frame_counter = 300;
    respawn_worms();
    EXPECT_EQ(w.health, r.respawns ? rules.MaxHealth : 0);
    // The worm is seated at x pixel 30, so 30000 means it was not moved, while 10000 is pixel 10
    // of the fallback point.
    EXPECT_EQ(w.x, r.respawns ? 10000 : 30000) << "a level without start points spawns at (10, 10)";
  }
}

TEST_F(WorldDeaths, SpawningPlacesTheWormAtRestAndKeepsItsScoreAndChoices) {
  // The S is in column 5 of row 2, which gives the expected pixel (5, 2) and the fine position
  // (5000, 2000).
  make_level({
      "........................................",
      "........................................",
      ".....S..................................",
      "........................................",
  });
  Worm &w = seat_worm(3, 30, 1);
  // The stored slot is wrong on purpose, since the worm sits in slot 3; spawning has to write the
  // right one.
  w.slot = 0;
  w.health = -20;
  w.vx = 400;
  w.vy = -300;
  w.aim = 3;
  w.facing = 1;
  w.walk_frame = 2;
  w.current_slot = 4;
  w.kills = 6;
  w.lives = 4;
  w.team = 1;
  // All three rope flags are up, so the zeros expected below can only come from the spawn.
  w.rope_out = w.hook_fixed = w.hook_on_worm = 1;
  w.rope_sound_at = 99;
  w.ammo[4] = 0;
  spawn_worm(3);
  EXPECT_EQ(w.slot, 3);
  EXPECT_EQ(w.x, 5000);
  // The previous position moves along with the current one, so the worm does not seem to have
  // travelled from where it died to the start point.
  EXPECT_EQ(w.prev_x, 5000);
  EXPECT_EQ(w.y, 2000);
  EXPECT_EQ(w.prev_y, 2000);
  EXPECT_EQ(w.px, 5);
  EXPECT_EQ(w.py, 2);
  EXPECT_EQ(w.vx, 0);
  EXPECT_EQ(w.vy, 0);
  // Aim 16 is level; the aim of 3 set above is not kept, though the facing is.
  EXPECT_EQ(w.aim, 16);
  EXPECT_EQ(w.health, rules.MaxHealth);
  EXPECT_EQ(w.rope_out, 0);
  EXPECT_EQ(w.hook_fixed, 0);
  EXPECT_EQ(w.hook_on_worm, 0);
  EXPECT_EQ(w.rope_sound_at, 0);
  EXPECT_EQ(w.facing, 1);
  EXPECT_EQ(w.walk_frame, 2);
  EXPECT_EQ(w.current_slot, 4);
  EXPECT_EQ(w.kills, 6);
  EXPECT_EQ(w.lives, 4);
  EXPECT_EQ(w.team, 1);
  EXPECT_EQ(w.ammo[4], 0) << "no refill without InstantReload";
  EXPECT_EQ(sound_request_count(), 0);
}

// A player who joined the lobby and left it is known to the server and to the clients that were
// there, not to one that came later: at the match start the seat is a fresh one on every peer.
TEST_F(WorldDeaths, ASeatLeftInTheLobbyStartsTheMatchFresh) {
  Worm &left = named(1, "Gone", 3);
  left.weapons[2] = 7;
  left.kills = 4;
  remove_player(1);
  named(0, "Stays");
  game.player_count = 3;
  // Taken before the match is prepared, with the traces of the departed player still in the seat.
  // The last check uses it to show that preparing really changed the world, since otherwise equal
  // digests would prove little.
  uint64_t with_what_it_left = state_digest(game);
  prepare_worms_for_match();
  EXPECT_EQ(game.worms[1].join_state, JOIN_EMPTY);
  EXPECT_EQ(game.worms[1].team, 0);
  EXPECT_EQ(game.worms[1].name[0], 0);
  EXPECT_EQ(game.worms[1].weapons[2], 0);
  EXPECT_EQ(game.worms[1].kills, 0);
  // A peer that never saw it join: the same world.
  uint64_t here = state_digest(game);
  // The second world is built from nothing without slot 1 ever being used, and has to reach the
  // same digest as the first.
  reset_game_state();
  make_open_level(40, 30, 20);
  named(0, "Stays");
  game.player_count = 3;
  prepare_worms_for_match();
  EXPECT_EQ(state_digest(game), here);
  EXPECT_NE(here, with_what_it_left);
}

// Each spawn takes the point at the shared index and moves the index on, returning to 0 after the
// last point. With three points and index 1, slots 0 to 3 get 1, 2, 0 and 1, and the index ends at
// 2.
TEST_F(WorldDeaths, StartPointsAreUsedInTurnByEverySpawn) {
  struct Row {
    const char *what;
    int points;
    // An index past the last point starts again at 0 and is not reduced by remainder: 5 with three
    // points gives point 0, where 5 % 3 would give 2.
    int next_before;
    int first_points[4]; // the start point of slots 0 to 3 at the match start
    int next_after;
  } rows[] = {
      {"two points, four worms", 2, 0, {0, 1, 0, 1}, 0},
      {"three points, starting at 1", 3, 1, {1, 2, 0, 1}, 2},
      {"a new match after one that left the index at 5", 3, 5, {0, 1, 2, 0}, 1},
      {"one point for all", 1, 0, {0, 0, 0, 0}, 0},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    make_open_level(40, 30, 20);
    // The points are (5, 3), (15, 4) and (25, 5), different in both coordinates, so a worm's pixel
    // tells which one it got.
    for (int p = 0; p < r.points; p++)
      level.start_points[p] = StartPoint{5 + 10 * p, 3 + p};
    level.start_point_count = r.points;
    game.next_start_point = r.next_before;
    for (int s = 0; s < 4; s++)
      seat_worm(s, 0, 0);
    prepare_worms_for_match();
    for (int s = 0; s < 4; s++) {
      const StartPoint &p = level.start_points[r.first_points[s]];
      EXPECT_EQ(game.worms[s].px, p.x) << "slot " << s;
      EXPECT_EQ(game.worms[s].py, p.y) << "slot " << s;
    }
    EXPECT_EQ(game.next_start_point, r.next_after);
  }
}

// Both worms carry the same weapons and differ only in being the local worm or not. A spawn fills
// each slot from its own weapon's Ammo, clears the reload progress and makes the slot ready at the
// current frame, but asks for just one sound per worm.
TEST_F(WorldDeaths, InstantReloadRefillsEverySlotAtTheSpawnWithTheReloadSound) {
  settings.InstantReload = 1;
  WeaponDef &other = plain_weapon(1);
  other.Ammo = 9;
  other.ReloadSound = 21;
  weapon_defs[GUN].Ammo = 4;
  weapon_defs[GUN].ReloadSound = 20;
  view.local_slot = 1;
  for (int slot : {0, 1}) {
    Worm &w = seat_worm(slot, 0, 0);
    // The last slot holds weapon 50, which is not set up here; its ammunition is expected to be 0
    // after the refill.
    const int8_t choices[WEAPON_SLOTS] = {GUN, 1, GUN, 1, 50};
    for (int s = 0; s < WEAPON_SLOTS; s++) {
      w.weapons[s] = choices[s];
      w.reload_progress[s] = 3;
      w.ready_at[s] = 999;
    }
    // Slot 1 holds weapon 1, so the sound must be 21 and not the 20 of the gun in slot 0.
    w.current_slot = 1;
  }
  game.frame_counter = 70;
  spawn_worm(0);
  spawn_worm(1);
  const int expected[WEAPON_SLOTS] = {4, 9, 4, 9, 0};
  for (int slot : {0, 1})
    for (int s = 0; s < WEAPON_SLOTS; s++) {
      EXPECT_EQ(game.worms[slot].ammo[s], expected[s]);
      EXPECT_EQ(game.worms[slot].reload_progress[s], 0);
      EXPECT_EQ(game.worms[slot].ready_at[s], 70);
    }
  ASSERT_EQ(sound_request_count(), 2);
  EXPECT_EQ(sound_request(0).number, 21) << "the current slot's weapon";
  // Slot 0 spawned first and is not the local worm, so its request comes first and at the lower
  // volume.
  EXPECT_EQ(sound_request(0).volume, 128);
  EXPECT_EQ(sound_request(1).volume, 255) << "the local worm";
}

// Both the killer and a bystander have a hook in Bob. His death has to release the two of them,
// not only the killer's, and each hook takes over his velocity at that moment.
TEST_F(WorldDeaths, ADeathLetsGoOfEveryHookOnTheVictim) {
  Worm &a = named(0, "Ann");
  Worm &b = named(1, "Bob");
  Worm &c = named(2, "Cy");
  for (Worm *w : {&a, &c}) {
    w->rope_out = 1;
    w->hook_fixed = 1;
    w->hook_holding = 1;
    w->hook_on_worm = 1;
    // Slot 1 is Bob, the victim.
    w->hooked_worm = 1;
  }
  b.vx = 321;
  b.vy = -45;
  b.health = 0;
  worm_died(0, 1, GUN);
  for (Worm *w : {&a, &c}) {
    EXPECT_EQ(w->hook_on_worm, 0);
    EXPECT_EQ(w->hook_vx, 321);
    EXPECT_EQ(w->hook_vy, -45);
    EXPECT_EQ(w->hook_fixed, 1) << "until the next hook step reads the material";
    EXPECT_EQ(w->rope_out, 1);
  }
}

// The rows walk the edges of the local view, which covers 320 by 150 pixels from the camera:
// offsets 0 to 319 and 0 to 149 are inside, while 320, 150 and -1 are outside. A death in view
// sets the time to the death frame plus DeathCamDelay, 400 + 6 = 406.
TEST_F(WorldDeaths, ADeathInTheLocalViewSetsTheScreenshotTime) {
  struct Row {
    int dx, dy; // victim pixel minus the local camera
    bool in_view;
  } rows[] = {{0, 0, true}, {319, 149, true}, {320, 0, false}, {0, 150, false}, {-1, 10, false}, {10, -1, false}};
  for (const Row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.dx << "," << r.dy);
    reset_game_state();
    // The marker for no screenshot planned; a death out of view has to leave it alone.
    view.auto_screenshot_at = -1;
    view.local_slot = 2;
    // The camera that counts is that of local slot 2, who is neither the killer nor the victim.
    view.worms[2].camera_x = 100;
    view.worms[2].camera_y = 50;
    rules.DeathCamDelay = 6;
    named(0, "Ann");
    Worm &b = named(1, "Bob");
    b.px = 100 + r.dx;
    b.py = 50 + r.dy;
    game.frame_counter = 400;
    worm_died(0, 1, GUN);
    EXPECT_EQ(view.auto_screenshot_at, r.in_view ? 406 : -1);
  }
}

// One call of respawn_worms first brings the worm back and then reloads weapons, so the worm is
// already alive when its empty gun is looked at. In the opposite order the ammunition would still
// be 0 here. InstantReload is not switched on, so the spawn itself does not fill the gun.
TEST_F(WorldDeaths, AWormBackThisFrameReloadsWithTheLiving) {
  WeaponDef &d = weapon_defs[GUN];
  d.Ammo = 5;
  // With no load time a single reload step fills the magazine.
  d.LoadTime = 0;
  Worm &w = seat_worm(0, 0, 0);
  w.weapons[0] = GUN;
  w.health = 0;
  w.ammo[0] = 0;
  w.controls[CTRL_CHANGE] = 1;
  respawn_worms();
  EXPECT_EQ(w.health, rules.MaxHealth);
  EXPECT_EQ(w.ammo[0], 5);
}

// The respawn effect is an ordinary explosion credited to the worm that spawns, without a weapon.
TEST_F(WorldDeaths, TheRespawnEffectHurtsLikeAnExplosionCreditedToTheSpawningWorm) {
  special_count = 1;
  SpecialDef &effect = special_defs[0];
  effect = SpecialDef{};
  effect.NumFrames = 1;
  effect.FrameDelay = 1;
  effect.Hole = -1;
  effect.FirstSound = -1;
  effect.NumSounds = 1;
  effect.Damage = 50;
  effect.DetectDist = 30;
  // Selects the effect set up above, entry 0 of special_defs.
  rules.RespawnObject = 0;
  level.start_points[0] = StartPoint{20, 10};
  level.start_point_count = 1;
  Worm &ann = named(0, "Ann");
  ann.health = 0;
  ann.controls[CTRL_CHANGE] = 1;
  Worm &bob = named(1, "Bob");
  // About 4.5 pixels from Ann's start point at (20, 10), well within the effect's distance of 30.
  bob.px = 22;
  bob.py = 6;
  bob.health = 30;
  log_reset();
  respawn_worms();
  // Ann is given full health first and then hurt by her own effect. Both worms lose the whole 50,
  // so Bob goes from 30 to -20 and dies within the same call.
  EXPECT_EQ(ann.health, rules.MaxHealth - 50) << "the effect centred on her own point";
  EXPECT_EQ(bob.health, -20);
  EXPECT_EQ(log_text(), "Bob was killed by Ann.\n");
  EXPECT_EQ(ann.kills, 1);
  EXPECT_EQ(bob.lives, 9);
}

} // namespace
