// Computer players' decisions on small levels: turning and aiming, firing only when aimed and
// loaded, changing weapon while reloading, digging dirt but not rock, the rope out of a pit, a
// jump before the rope off its map, Change when dead; that thinking neither draws from the
// world's random table nor writes the world; and, with the world running, that they get across
// a gap, a wall, a pit and out of a sealed room on their way.
#include "drawn_levels.h"
#include "world_fixture.h"
#include "worm_setup.h"

#include "bots/arsenal.h"
#include "bots/bot.h"
#include "bots/nav_graph.h"
#include "bots/roster.h"
#include "content/game_rules.h"
#include "content/images.h"
#include "content/level.h"
#include "content/special_defs.h"
#include "core/settings.h"
#include "world/game_state.h"
#include "world/state_digest.h"

#include <allegro.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int JUMP = 1 << CTRL_JUMP, FIRE = 1 << CTRL_FIRE, CHANGE = 1 << CTRL_CHANGE, LEFT = 1 << CTRL_LEFT,
              RIGHT = 1 << CTRL_RIGHT, UP = 1 << CTRL_UP, DOWN = 1 << CTRL_DOWN;

std::string bits(int input) {
  std::string s;
  const char *names[] = {"Jump", "Fire", "Change", "Left", "Right", "Up", "Down"};
  for (int i = 0; i < 7; i++)
    if (input & (1 << i))
      s += std::string(s.empty() ? "" : "+") + names[i];
  return s.empty() ? "none" : s;
}

class Bots : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    plain_weapon(0).InitialSpeed = 3000; // a straight gun
    WeaponDef &lob = plain_weapon(1);    // a lobbed one
    lob.InitialSpeed = 2000;
    lob.Gravity = 30;
  }
  // The computer player in slot 0 (hard: it looks again at every exchange and aims true) at
  // (px, py), every slot holding `weapon`, loaded.
  Worm &bot(int px, int py, int weapon = 0, int skill = BOT_SKILL_HARD) {
    Worm &w = seat_worm(0, px, py);
    for (int s = 0; s < WEAPON_SLOTS; s++) {
      w.weapons[s] = static_cast<int8_t>(weapon);
      w.ammo[s] = 1;
    }
    w.standing = 1;
    bot_seat(0, skill, 7);
    return w;
  }
  // Thinks at the next odd frame, as an exchange does.
  static int think() {
    if (game.frame_counter % 2 == 0)
      game.frame_counter++;
    int input = bot_think(0);
    game.frame_counter += 2;
    return input;
  }
};

TEST_F(Bots, TurnsAndAimsAtATargetOnEitherSideAndAbove) {
  struct Row {
    const char *what;
    int tx, ty;   // the target's pixel
    int facing;   // the bot's, before
    int aim;      // the bot's, before
    int wanted;   // bits that must be in the input
    int unwanted; // bits that must not
  };
  const Row rows[] = {
      {"level to the right, already facing it", 60, 20, 0, 16, FIRE, LEFT | RIGHT | UP | DOWN},
      {"to the left while facing right: turns", 10, 20, 0, 16, LEFT, RIGHT | FIRE},
      {"above to the right: aims up", 40, 2, 0, 16, UP, DOWN | FIRE},
      {"below to the right while aiming high: aims down", 60, 26, 0, 28, DOWN, UP | FIRE},
      {"to the left, already facing it and aimed", 4, 20, 1, 16, FIRE, RIGHT | UP | DOWN},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    make_open_level(80, 40, 30);
    Worm &w = bot(24, 20);
    w.facing = static_cast<int8_t>(r.facing);
    w.aim = static_cast<int8_t>(r.aim);
    seat_worm(1, r.tx, r.ty);
    int input = think();
    EXPECT_EQ(input & r.wanted, r.wanted) << bits(input);
    EXPECT_EQ(input & r.unwanted, 0) << bits(input);
  }
}

TEST_F(Bots, FiresOnlyWhenAimedLoadedAndNotIntoAWall) {
  struct Row {
    const char *what;
    int aim;
    int ammo;
    int ready_in; // frames until the weapon is ready
    bool wall;    // rock right in front of the muzzle
    bool fires;
  };
  const Row rows[] = {
      {"aimed, loaded, ready", 16, 1, 0, false, true},
      {"aimed one step off still fires", 17, 1, 0, false, true},
      {"aimed far off", 24, 1, 0, false, false},
      {"not ready", 16, 1, 10, false, false},
      {"empty", 16, 0, 0, false, false},
      {"aimed a step low into a bump at its feet", 15, 1, 0, true, false},
      {"aimed a step low over open ground", 15, 1, 0, false, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    bots_reset();
    make_open_level(40, 12, 10);
    if (r.wall) // a bump of rock below the line of sight, in the path of a shot aimed a step low
      for (int y = 5; y < 10; y++)
        for (int x = 15; x <= 16; x++)
          putpixel(level.material, x, y, MAT_OBJECT_SOLID | MAT_WORM_SOLID);
    Worm &w = bot(4, 0);
    w.aim = static_cast<int8_t>(r.aim);
    for (int s = 0; s < WEAPON_SLOTS; s++)
      w.ammo[s] = 0;
    w.ammo[0] = r.ammo;
    seat_worm(1, 30, 0);
    game.frame_counter = 101;
    w.ready_at[0] = game.frame_counter + r.ready_in;
    int input = bot_think(0);
    EXPECT_EQ((input & FIRE) != 0, r.fires) << bits(input);
  }
}

TEST_F(Bots, ChangesWeaponWhileTheCurrentOneReloads) {
  make_open_level(80, 40, 30);
  Worm &w = bot(24, 20);
  seat_worm(1, 60, 20);
  w.ammo[0] = 0; // reloading
  w.current_slot = 0;
  int input = think();
  EXPECT_EQ(input, CHANGE | RIGHT) << bits(input);
  // The press is let go before the next one.
  EXPECT_EQ(think() & (LEFT | RIGHT), 0);
  // With nothing loaded anywhere it does not change.
  for (int s = 0; s < WEAPON_SLOTS; s++)
    w.ammo[s] = 0;
  bot_seat(0, BOT_SKILL_HARD, 7);
  EXPECT_EQ(think() & CHANGE, 0);
}

TEST_F(Bots, DigsThroughDirtButNotThroughRock) {
  struct Row {
    char wall;
    bool digs;
  };
  for (Row r : {Row{'d', true}, Row{'#', false}}) {
    SCOPED_TRACE(std::string("wall of ") + r.wall);
    reset_game_state();
    bots_reset();
    std::string row(40, '.');
    std::string walled = row;
    for (int x = 12; x < 16; x++)
      walled[static_cast<size_t>(x)] = r.wall;
    std::vector<std::string> rows(20, walled);
    rows[0] = row;
    rows[1] = row;
    rows.push_back(std::string(40, '#'));
    rows.push_back(std::string(40, '#'));
    std::vector<const char *> c;
    for (const std::string &s : rows)
      c.push_back(s.c_str());
    // A level of 22 rows: the wall from row 2 down, the ground from row 20.
    make_level({c[0],  c[1],  c[2],  c[3],  c[4],  c[5],  c[6],  c[7],  c[8],  c[9],  c[10],
                c[11], c[12], c[13], c[14], c[15], c[16], c[17], c[18], c[19], c[20], c[21]});
    Worm &w = bot(10, 11);
    w.facing = 0;
    seat_worm(1, 30, 11); // behind the wall, out of sight
    int input = think();
    EXPECT_EQ((input & (LEFT | RIGHT)) == (LEFT | RIGHT), r.digs) << bits(input);
    if (!r.digs) {
      EXPECT_TRUE(input & RIGHT) << "it still heads that way: " << bits(input);
    }
  }
}

TEST_F(Bots, ThrowsTheRopeOutOfAPitItCannotLeave) {
  // A rock pit: it cannot dig, cannot jump out; the target is far above.
  make_level({"#....................................#", "#....................................#",
              "#....................................#", "#....................................#",
              "#################..###################", "#################..###################",
              "#################..###################", "#################..###################",
              "#################..###################", "#################..###################",
              "#################..###################", "#################..###################",
              "#################..###################", "######################################"});
  Worm &w = bot(17, 3);
  seat_worm(1, 30, 0);
  // The world runs: its aim turns as it asks.
  bool thrown = false;
  game.frame_counter = 1;
  for (int exchange = 0; exchange < 200 && !thrown; exchange++) {
    uint8_t inputs[MAX_PLAYERS] = {};
    inputs[0] = static_cast<uint8_t>(bot_think(0));
    thrown = (inputs[0] & (CHANGE | JUMP)) == (CHANGE | JUMP);
    tick_and_move(inputs);
    tick_and_move(inputs);
  }
  EXPECT_TRUE(thrown) << "within five seconds of standing still";
  EXPECT_TRUE(w.rope_out);
  EXPECT_GE(w.aim, 17) << "upwards";
  // Hooked high above, it hauls itself up: Change and Up.
  w.hook_fixed = 1;
  w.hook_px = w.px + 4;
  w.hook_py = w.py - 40;
  uint8_t inputs[MAX_PLAYERS] = {};
  inputs[0] = static_cast<uint8_t>(bot_think(0));
  EXPECT_EQ(inputs[0], CHANGE | UP);
}

// Hopping in place is no way out: in front of a rock wall too high to jump, its jumps lift it and
// drop it back where it stood, and it goes on to its rope and to turning away.
TEST_F(Bots, HopsInPlaceDoNotCountAsAWayOut) {
  make_level({"#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "#.......................##############", "#.......................##############",
              "######################################"});
  rules.JumpGrace = 3;   // the wall's climb lifts it a pixel at a time; with a grace it still jumps
  Worm &w = bot(21, 19); // standing on the floor, row 28
  seat_worm(1, 36, 0);   // beyond the wall
  bool hopped = false, roped = false, turned = false;
  game.frame_counter = 1;
  for (int exchange = 0; exchange < 400 && !(roped && turned); exchange++) {
    uint8_t inputs[MAX_PLAYERS] = {};
    inputs[0] = static_cast<uint8_t>(bot_think(0));
    roped = roped || (inputs[0] & (CHANGE | JUMP)) == (CHANGE | JUMP);
    turned = turned || (!(inputs[0] & CHANGE) && (inputs[0] & LEFT) && !(inputs[0] & RIGHT) && w.px < 18);
    tick_and_move(inputs);
    hopped = hopped || w.py <= 19 - 10;
    tick_and_move(inputs);
  }
  EXPECT_TRUE(hopped) << "it jumped in place";
  EXPECT_TRUE(roped) << "then it threw its rope";
  EXPECT_TRUE(turned) << "and at last went the other way";
}

// Off its map (a hollow in the rock the map was built without) no way is known and steering by
// sight walks into the wall: after a second it jumps, before it ever throws its rope.
TEST_F(Bots, OffItsMapItJumpsBeforeItThrowsItsRope) {
  std::vector<std::pair<int, std::string>> bands = {{6, SKY}, {34, ROCK}};
  drawn_level(bands);
  Worm &w = bot(20, 1);
  seat_worm(1, 34, 1);
  game.frame_counter = 1;
  think();                      // the map, of the level as it is now
  for (int y = 22; y < 34; y++) // the hollow: 11 pixels wide, 12 high, floor at row 34
    for (int x = 15; x <= 25; x++)
      putpixel(level.material, x, y, 0);
  w.x = 20 * 1000;
  w.y = (34 - WORM_FEET_ROW - 1) * 1000;
  w.px = 20;
  w.py = 34 - WORM_FEET_ROW - 1;
  int first_jump = -1, first_rope = -1;
  for (int exchange = 0; exchange < 120 && first_rope < 0; exchange++) {
    uint8_t inputs[MAX_PLAYERS] = {};
    inputs[0] = static_cast<uint8_t>(bot_think(0));
    if ((inputs[0] & (CHANGE | JUMP)) == (CHANGE | JUMP))
      first_rope = exchange;
    else if ((inputs[0] & JUMP) && first_jump < 0)
      first_jump = exchange;
    tick_and_move(inputs);
    tick_and_move(inputs);
  }
  ASSERT_GE(first_jump, 0) << "it never jumped";
  EXPECT_LE(first_jump, 45) << "within about two seconds of standing still";
  EXPECT_TRUE(first_rope < 0 || first_jump < first_rope);
}

TEST_F(Bots, PressesChangeWhenDeadAfterNoticing) {
  struct Row {
    int skill;
    int frames_dead_before_change; // at least
  };
  for (Row r : {Row{BOT_SKILL_EASY, 60}, Row{BOT_SKILL_HARD, 8}}) {
    SCOPED_TRACE(r.skill);
    reset_game_state();
    bots_reset();
    make_open_level(40, 30, 20);
    Worm &w = bot(20, 10, 0, r.skill);
    w.health = 0;
    game.frame_counter = 1;
    int32_t died = game.frame_counter;
    int32_t pressed = -1;
    for (int exchange = 0; exchange < 100 && pressed < 0; exchange++) {
      int input = bot_think(0);
      if (input == CHANGE)
        pressed = game.frame_counter;
      else
        EXPECT_EQ(input, 0);
      game.frame_counter += 2;
    }
    ASSERT_GE(pressed, 0);
    EXPECT_GE(pressed - died, r.frames_dead_before_change);
    EXPECT_LT(pressed - died, r.frames_dead_before_change + 4);
  }
}

TEST_F(Bots, ThinkingTakesNoDrawAndWritesNothingOfTheWorld) {
  make_open_level(80, 40, 30);
  for (int skill : {BOT_SKILL_EASY, BOT_SKILL_NORMAL, BOT_SKILL_HARD}) {
    SCOPED_TRACE(skill);
    bots_reset();
    reset_game_state();
    settings.Teamplay = 1;
    for (int slot = 0; slot < MAX_PLAYERS; slot++) {
      Worm &w = seat_worm(slot, 8 + 9 * slot, slot % 2 ? 10 : 20);
      w.team = static_cast<int8_t>(slot % 2);
      w.weapons[0] = 1;
      w.ammo[0] = slot % 3;
      w.health = slot == 5 ? 0 : 100;
      bot_seat(slot, skill, 100u + static_cast<uint32_t>(slot));
    }
    game.random_cursor = 1234;
    uint64_t before = state_digest(game);
    for (int exchange = 0; exchange < 200; exchange++) {
      game.frame_counter = 2 * exchange + 1;
      uint64_t here = state_digest(game);
      for (int slot = 0; slot < MAX_PLAYERS; slot++)
        bot_think(slot);
      EXPECT_EQ(state_digest(game), here) << "exchange " << exchange;
    }
    game.frame_counter = 0;
    EXPECT_EQ(state_digest(game), before);
    EXPECT_EQ(game.random_cursor, 1234);
  }
}

TEST_F(Bots, ATeamMateIsNoTargetWithTeamplayOn) {
  make_open_level(80, 40, 30);
  settings.Teamplay = 1;
  Worm &w = bot(24, 20);
  w.team = 2;
  Worm &mate = seat_worm(1, 60, 20);
  mate.team = 2;
  EXPECT_EQ(think() & FIRE, 0) << "no fire at a team mate";
  settings.Teamplay = 0;
  bot_seat(0, BOT_SKILL_HARD, 7);
  EXPECT_NE(think() & FIRE, 0) << "every worm is an enemy without teamplay";
}

// A computer player alone on a drawn level, heading for its one start point on the far side of
// the obstacle, the world moving it as it asks.
class BotsOnTheirWay : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    bots_reset();
    // Hole stamp 0, a worm's digging: a square of white.
    BITMAP *stamp = create_bitmap_ex(32, HOLE_SIZE, HOLE_SIZE);
    clear_to_color(stamp, 0xFFFFFF);
    hole_stamps[0] = stamp;
    hole_stamp_count = 1;
    index_hole_stamps();
  }
  void TearDown() override {
    bots_reset();
    WorldTest::TearDown();
  }
};

TEST_F(BotsOnTheirWay, TheyCrossEachObstacleWithTheMoveItNeeds) {
  struct Row {
    const Drawn &level;
    int32_t frames; // at most
    bool jumps, digs, ropes;
  };
  const Row rows[] = {
      {GAP, 200, true, false, false},       // (it takes 38 frames)
      {WALL, 200, false, true, false},      // (34)
      {PIT, 1200, false, false, true},      // (826)
      {DIRT_ROOM, 200, false, true, false}, // (29)
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.level.what);
    reset_game_state();
    bots_reset();
    drawn_level(r.level.bands);
    nav_build();
    int from = -1, to = -1;
    for (int y = r.level.from_y; y < level.Height && from < 0; y++)
      if (nav_place_at(r.level.from_x, y) >= 0 && nav_node(nav_place_at(r.level.from_x, y)).y == y)
        from = y;
    for (int y = r.level.to_y; y < level.Height && to < 0; y++)
      if (nav_place_at(r.level.to_x, y) >= 0 && nav_node(nav_place_at(r.level.to_x, y)).y == y)
        to = y;
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    level.start_point_count = 1;
    level.start_points[0] = StartPoint{r.level.to_x, to};
    Worm &w = seat_worm(0, r.level.from_x, from);
    w.standing = 1;
    bot_seat(0, BOT_SKILL_NORMAL, 11);
    game.frame_counter = 1;
    bool jumped = false, dug = false, roped = false, there = false;
    int32_t dig_at = w.dig_ready_at;
    for (int32_t f = 0; f < r.frames && !there; f++) {
      uint8_t inputs[MAX_PLAYERS] = {};
      if (game.frame_counter % 2 == 1)
        inputs[0] = static_cast<uint8_t>(bot_think(0));
      tick_and_move(inputs);
      jumped |= !w.standing && w.vy < 0 && !w.rope_out;
      dug |= w.dig_ready_at != dig_at;
      roped |= w.rope_out && w.hook_holding;
      there = w.standing && w.px >= r.level.to_x - 4 && w.px <= r.level.to_x + 4 && w.py <= to + 4 && w.py >= to - 4;
    }
    EXPECT_TRUE(there) << "it ends at (" << w.px << ", " << w.py << "), not at (" << r.level.to_x << ", " << to << ")";
    EXPECT_TRUE(jumped || !r.jumps);
    EXPECT_TRUE(dug || !r.digs);
    EXPECT_EQ(roped, r.ropes) << "the rope where it is needed, and only there";
  }
}

// Who the computer players are, seated one after another as the server seats them.
class Roster : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    for (int n = 0; n < 8; n++)
      plain_weapon(n).NumBullets = n == 2 || n == 5 ? 0 : 1; // 2 and 5 are not fired (mines laid by hand)
  }
  void seat(int slot, const ComputerPlayer &p) {
    Worm &w = seat_worm(slot, 10, 10);
    w.team = static_cast<int8_t>(p.team);
    memcpy(w.name, p.name, sizeof w.name);
    memcpy(w.weapons, p.weapons, sizeof w.weapons);
  }
};

TEST_F(Roster, NamesAreOurOwnAndNeverTwiceWeaponsAllFireAndLooksDiffer) {
  Worm &human = seat_worm(0, 10, 10);
  strcpy(human.name, "Gravel"); // a person who took the first name of the list
  human.team = 3;
  std::vector<std::string> names;
  std::vector<int> looks = {3};
  for (int slot = 7; slot >= 1; slot--) {
    ComputerPlayer p = choose_computer_player(slot, 1000u + static_cast<uint32_t>(slot));
    names.push_back(p.name);
    EXPECT_LE(strlen(p.name), 20u);
    for (int k = 0; k < WEAPON_SLOTS; k++) {
      EXPECT_NE(p.weapons[k], 2);
      EXPECT_NE(p.weapons[k], 5);
      for (int j = 0; j < k; j++)
        EXPECT_NE(p.weapons[k], p.weapons[j]) << "six weapons fire: five different ones";
    }
    looks.push_back(p.team);
    seat(slot, p);
  }
  for (size_t i = 0; i < names.size(); i++) {
    EXPECT_NE(names[i], "Gravel") << "the person has that name";
    for (size_t j = 0; j < i; j++)
      EXPECT_NE(names[i], names[j]);
  }
  for (size_t i = 0; i < looks.size(); i++)
    for (size_t j = 0; j < i; j++)
      EXPECT_NE(looks[i], looks[j]) << "without teamplay every worm looks different";
}

TEST_F(Roster, WithTeamplayComputerPlayersEvenOutTheTeams) {
  settings.Teamplay = 1;
  struct Row {
    const char *what;
    std::vector<int> humans; // their teams
    int bots;
    std::vector<int> sizes; // the teams' sizes afterwards, largest first
  };
  const Row rows[] = {
      {"one person: a team of computer players against", {4}, 3, {2, 2}},
      {"two against one", {0, 0, 1}, 1, {2, 2}},
      {"two teams of two", {0, 0, 1, 1}, 4, {4, 4}},
      {"nobody yet", {}, 2, {1, 1}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    int slot = 0;
    for (int team : r.humans) {
      Worm &w = seat_worm(slot++, 10, 10);
      w.team = static_cast<int8_t>(team);
      snprintf(w.name, sizeof w.name, "Person %d", slot);
    }
    for (int b = 0; b < r.bots; b++)
      seat(MAX_PLAYERS - 1 - b, choose_computer_player(MAX_PLAYERS - 1 - b, 7u + static_cast<uint32_t>(b)));
    std::vector<int> sizes;
    for (int t = 0; t < 20; t++) {
      int n = 0;
      for (const Worm &w : game.worms)
        n += w.join_state != JOIN_EMPTY && w.team == t ? 1 : 0;
      if (n)
        sizes.push_back(n);
    }
    std::sort(sizes.rbegin(), sizes.rend());
    EXPECT_EQ(sizes, r.sizes);
  }
}

// The weapons' roles as the computer players judge them from the definitions.
TEST_F(Roster, EachWeaponHasTheRoleItsDefinitionGivesIt) {
  special_defs[0] = SpecialDef{};
  special_defs[0].Hole = 0; // a trail that cuts holes
  special_defs[1] = SpecialDef{};
  special_defs[1].Hole = -1;
  special_count = 2;
  struct Row {
    const char *what;
    void (*make)(WeaponDef &);
    int role;
  };
  const Row rows[] = {
      {"a fast round, no gravity", [](WeaponDef &) {}, ROLE_STRAIGHT},
      {"falling 30 a step", [](WeaponDef &d) { d.Gravity = 30; }, ROLE_LOB},
      {"six pellets fanned wide",
       [](WeaponDef &d) {
         d.NumBullets = 6;
         d.Spread = 400;
       },
       ROLE_CLOSE},
      {"bursting after 20 frames at 1.6 pixels a frame",
       [](WeaponDef &d) {
         d.InitialSpeed = 1600;
         d.TimeToExplode = 20;
       },
       ROLE_CLOSE},
      {"a trail that cuts holes and goes on through the ground",
       [](WeaponDef &d) {
         d.SpecialTrail = 0;
         d.ExplodeOnGround = 0;
       },
       ROLE_DIGGER},
      {"a trail that cuts nothing", [](WeaponDef &d) { d.SpecialTrail = 1; }, ROLE_STRAIGHT},
      {"a modder's largest speed, fuse and loop",
       [](WeaponDef &d) {
         d.InitialSpeed = INT32_MAX;
         d.TimeToExplode = INT32_MAX;
         d.PhysicsLoop = INT32_MAX;
       },
       ROLE_STRAIGHT},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    WeaponDef &d = plain_weapon(0);
    d.InitialSpeed = 3000;
    d.ExplodeOnGround = 1;
    r.make(d);
    EXPECT_EQ(weapon_role(d), r.role);
    EXPECT_GE(weapon_reach(d), 0);
    EXPECT_GE(weapon_rate(d), 0);
  }
}

// One of each role in every seat's weapons; and seats drawn with other seeds come as other
// players: three are not always the same three names.
TEST_F(Roster, EverySeatCarriesEachRoleAndOtherSeedsBringOtherNames) {
  special_defs[0] = SpecialDef{};
  special_defs[0].Hole = 0;
  special_count = 1;
  plain_weapon(2).Gravity = 30; // a lob (it fires, unlike the SetUp's mine)
  WeaponDef &spray = plain_weapon(3);
  spray.NumBullets = 6;
  spray.Spread = 400;
  WeaponDef &digger = plain_weapon(4);
  digger.SpecialTrail = 0;
  digger.ExplodeOnGround = 0;
  std::vector<std::string> first_names;
  int other_names = 0;
  for (uint32_t match = 0; match < 20; match++) {
    SCOPED_TRACE(match);
    reset_game_state();
    std::vector<std::string> names;
    for (int slot = 7; slot >= 5; slot--) {
      ComputerPlayer p = choose_computer_player(slot, computer_player_seed(slot, match));
      bool has[ROLE_COUNT] = {};
      for (int k = 0; k < WEAPON_SLOTS; k++) {
        EXPECT_NE(p.weapons[k], 5) << "weapon 5 does not fire";
        has[weapon_role(weapon_defs[p.weapons[k]])] = true;
      }
      for (int role = 0; role < ROLE_COUNT; role++)
        EXPECT_TRUE(has[role]) << "role " << role;
      EXPECT_EQ(weapon_role(weapon_defs[p.weapons[0]]), ROLE_STRAIGHT) << "a straight shot in hand at the start";
      names.push_back(p.name);
      seat(slot, p);
    }
    std::sort(names.begin(), names.end());
    if (match == 0)
      first_names = names;
    else
      other_names += names != first_names ? 1 : 0;
  }
  EXPECT_GE(other_names, 10) << "most matches bring other names";
}

} // namespace
