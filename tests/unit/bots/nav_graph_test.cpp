// The computer players' map on small drawn levels: a gap that needs a jump, a wall that needs
// digging, a pit that needs the rope and a sealed room each give the moves they need and the
// quickest way takes them; a hole cut into the level changes the map around it and nothing
// else, and the watch on the world sees such holes; a search spread over many exchanges finds
// what one in one go finds; the motion model moves a worm as the world does.
#include "drawn_levels.h"
#include "world_fixture.h"
#include "worm_setup.h"

#include "bots/bot.h"
#include "bots/level_watch.h"
#include "bots/motion_model.h"
#include "bots/nav_graph.h"
#include "bots/path_search.h"
#include "content/game_rules.h"
#include "content/images.h"
#include "content/level.h"
#include "content/special_defs.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/specials.h"

#include <allegro.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const char *move_name(int move) {
  const char *names[] = {"walk", "fall", "jump", "rope", "dig"};
  return move >= 0 && move < 5 ? names[move] : "?";
}

std::string moves_of(const Path &p) {
  std::string s;
  int last = -1;
  for (int i = 0; i < p.count; i++)
    if (p.steps[i].edge.move != last) {
      last = p.steps[i].edge.move;
      s += std::string(s.empty() ? "" : " ") + move_name(last);
    }
  return s;
}

bool has_move(const Path &p, int move) {
  for (int i = 0; i < p.count; i++)
    if (p.steps[i].edge.move == move)
      return true;
  return false;
}

class NavGraphTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    bots_reset();
  }
  void TearDown() override {
    bots_reset();
    WorldTest::TearDown();
  }
  static void draw(const Drawn &d) {
    drawn_level(d.bands);
    nav_build();
  }
  // The place a worm stands on in column x, the first at or below row y.
  static int place_below(int x, int y) {
    for (int yy = y; yy < level.Height; yy++) {
      int p = nav_place_at(x, yy);
      if (p >= 0 && nav_node(p).x == x && nav_node(p).y == yy)
        return p;
    }
    return -1;
  }
  static Path way(int from, int to, const SearchCosts &costs = SearchCosts{}, int budget = 100000) {
    PathSearch s;
    search_begin(s, from, to, costs);
    for (int round = 0; round < 100000 && s.state == SEARCH_RUNNING; round++)
      search_run(s, budget);
    Path p;
    search_path(s, p);
    return p;
  }
  static Path way(const Drawn &d, const SearchCosts &costs = SearchCosts{}) {
    int from = place_below(d.from_x, d.from_y), to = place_below(d.to_x, d.to_y);
    EXPECT_GE(from, 0) << "no place to start from";
    EXPECT_GE(to, 0) << "no place to go to";
    return way(from, to, costs);
  }
};

TEST_F(NavGraphTest, EachObstacleIsPassedWithTheMoveItNeedsAndNotWithoutIt) {
  struct Row {
    const Drawn &level;
    int needs;     // the move the way takes
    bool only_way; // without that move there is no way at all
  };
  const Row rows[] = {
      {GAP, NAV_JUMP, false}, // falling in and climbing out on the rope is the long way
      {WALL, NAV_DIG, true},
      {PIT, NAV_ROPE, true},
      {DIRT_ROOM, NAV_DIG, true},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.level.what);
    draw(r.level);
    Path p = way(r.level);
    EXPECT_TRUE(p.whole) << moves_of(p);
    EXPECT_TRUE(has_move(p, r.needs)) << moves_of(p);
    ASSERT_GT(p.count, 0);
    EXPECT_EQ(p.steps[p.count - 1].x, r.level.to_x);
    SearchCosts without;
    without.forbidden = static_cast<uint8_t>(1 << r.needs);
    Path q = way(r.level, without);
    EXPECT_FALSE(has_move(q, r.needs)) << moves_of(q);
    if (r.only_way) {
      EXPECT_FALSE(q.whole) << moves_of(q);
    } else {
      EXPECT_TRUE(q.whole) << moves_of(q);
      EXPECT_GT(q.frames, p.frames) << moves_of(q);
    }
  }
}

TEST_F(NavGraphTest, ARockRoomHasNoWayOutAndTheWayEndsAsNearAsItGets) {
  draw(ROCK_ROOM);
  Path p = way(ROCK_ROOM);
  EXPECT_FALSE(p.whole);
  ASSERT_GT(p.count, 0);
  const PathStep &end = p.steps[p.count - 1];
  EXPECT_GE(end.x, 16) << "at the room's wall nearest the goal";
  EXPECT_LE(end.x, 19);
  // Digging is no help through rock: there is no dig spot in the wall.
  for (int n = nav_place_count(); n < nav_node_count(); n++)
    EXPECT_FALSE(nav_node(n).alive && nav_node(n).x >= 20 && nav_node(n).x <= 23) << nav_node(n).x;
}

TEST_F(NavGraphTest, AHoleChangesTheMapAroundItAndNothingElse) {
  draw(WALL);
  std::vector<NavNode> before(nav.nodes.begin(), nav.nodes.end());
  // The wall dug away, as a hole removes it.
  for (int y = 8; y < 20; y++)
    for (int x = 17; x < 21; x++)
      putpixel(level.material, x, y, 0);
  nav_level_changed(17, 8, 20, 19);
  nav_catch_up(1000000);
  EXPECT_TRUE(nav.pending.empty());
  Path p = way(WALL);
  EXPECT_TRUE(p.whole);
  EXPECT_FALSE(has_move(p, NAV_DIG)) << moves_of(p);
  EXPECT_EQ(moves_of(p), "walk");
  int changed_far = 0, changed_near = 0;
  for (size_t n = 0; n < before.size(); n++) {
    const NavNode &a = before[n], &b = nav.nodes[n];
    bool changed = a.alive != b.alive || a.generation != b.generation || a.y != b.y;
    bool near = b.x >= 17 - NAV_DIG_CELL - 2 && b.x <= 20 + NAV_DIG_CELL + 2;
    (near ? changed_near : changed_far) += changed ? 1 : 0;
  }
  EXPECT_GT(changed_near, 0) << "places where the wall stood, dig spots gone";
  EXPECT_EQ(changed_far, 0);
}

// What the world does to the level reaches the map at the next look: an explosion's hole, a
// worm's digging, and (by the tiles counted again in turn) any other change.
TEST_F(NavGraphTest, TheWatchSeesHolesCutSinceItsLastLook) {
  BITMAP *stamp = create_bitmap_ex(32, HOLE_SIZE, HOLE_SIZE);
  clear_to_color(stamp, 0xFFFFFF);
  hole_stamps[0] = stamp;
  hole_stamp_count = 1;
  index_hole_stamps();
  special_defs[0] = SpecialDef{};
  special_defs[0].Hole = 0;
  special_defs[0].NumFrames = 4;
  special_defs[0].FrameDelay = 1;
  special_defs[0].FirstSound = -1;
  special_count = 1;
  struct Row {
    const char *what;
    int how;   // 0 an explosion, 1 a worm digging, 2 the material changed by hand
    int looks; // looks it may take
  };
  const Row rows[] = {
      {"an explosion in the wall", 0, 1},
      {"a worm digging into it", 1, 1},
      {"a change nothing announced", 2, 100}, // 26 tiles, six a look
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    // The wall's level with rock beside it, so that the tiles counted in turn reach the wall
    // only after some looks.
    std::vector<std::pair<int, std::string>> wide = WALL.bands;
    for (auto &band : wide)
      band.second += std::string(160, '#');
    drawn_level(wide);
    nav_build();
    level_watch_reset();
    game.frame_counter = 1;
    level_watch(); // the first look: what the map was built from
    int before = 0;
    for (int n = nav_place_count(); n < nav_node_count(); n++)
      before += nav_node(n).alive;
    ASSERT_GT(before, 0) << "dig spots in the wall";
    game.frame_counter = 2;
    if (r.how == 0) {
      spawn_special_object(-1, 20, 12, 0, -1);
    } else if (r.how == 1) {
      Worm &w = seat_worm(0, 12, 11);
      w.facing = 0;
      uint8_t dig[MAX_PLAYERS] = {input_byte({CTRL_LEFT, CTRL_RIGHT})};
      game.frame_counter = 1;
      tick_and_move(dig);
      ASSERT_NE(w.dig_ready_at, 0) << "it dug";
    } else {
      rectfill(level.material, 17, 8, 20, 19, 0);
    }
    int looks = 0;
    bool seen = false;
    for (; looks < r.looks && !seen; looks++) {
      game.frame_counter += 2;
      level_watch();
      nav_catch_up(1000000);
      int after = 0;
      for (int n = nav_place_count(); n < nav_node_count(); n++)
        after += nav_node(n).alive;
      seen = after < before;
    }
    EXPECT_TRUE(seen) << "dig spots gone from the map within " << r.looks << " looks";
  }
}

TEST_F(NavGraphTest, ASearchSpreadOverExchangesFindsWhatOneInOneGoFinds) {
  draw(PIT);
  int from = place_below(PIT.from_x, PIT.from_y), to = place_below(PIT.to_x, PIT.to_y);
  Path whole = way(from, to);
  int runs = 0;
  PathSearch s;
  search_begin(s, from, to, SearchCosts{});
  while (s.state == SEARCH_RUNNING && runs < 100000) {
    EXPECT_LE(search_run(s, 1), 1);
    runs++;
  }
  Path spread;
  search_path(s, spread);
  EXPECT_GT(runs, 3);
  ASSERT_EQ(spread.count, whole.count);
  EXPECT_EQ(spread.frames, whole.frames);
  for (int i = 0; i < whole.count; i++)
    EXPECT_EQ(spread.steps[i].node, whole.steps[i].node) << i;
}

// The model and a worm of the world given the same keys, frame by frame, on the pit level: walking
// off the rim, jumping, climbing a wall, throwing the rope, hauling in and letting go, aiming.
TEST_F(NavGraphTest, TheModelMovesAWormAsTheWorldMovesIt) {
  drawn_level(PIT.bands);
  struct Row {
    const char *what;
    int px, py, facing, aim;
    std::vector<std::pair<int, int>> keys; // (exchanges, input)
  };
  const Row rows[] = {
      {"walking right into the pit", 6, 1, 1, 16, {{20, PRESS_RIGHT}, {10, 0}}},
      {"a running jump left", 30, 1, -1, 16, {{3, PRESS_LEFT}, {1, PRESS_LEFT | PRESS_JUMP}, {30, PRESS_LEFT}}},
      {"the rope up, hauled in, let go to the left",
       20,
       20,
       1,
       26,
       {{1, PRESS_CHANGE | PRESS_JUMP}, {40, PRESS_CHANGE | PRESS_UP}, {1, PRESS_JUMP | PRESS_LEFT}, {30, PRESS_LEFT}}},
      {"pushing against a wall climbs it", 24, 20, 1, 16, {{20, PRESS_RIGHT}, {5, PRESS_LEFT | PRESS_JUMP}}},
      {"aiming up and down", 20, 20, 1, 16, {{5, PRESS_UP}, {3, PRESS_DOWN}, {2, PRESS_UP | PRESS_DOWN}}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    Worm &w = seat_worm(0, r.px, r.py);
    w.facing = static_cast<int8_t>(r.facing < 0 ? 1 : 0);
    w.aim = static_cast<int8_t>(r.aim);
    w.standing = 1;
    game.frame_counter = 1;
    ModelWorm m;
    model_place(m, r.px, r.py, r.facing, 0);
    m.w.aim = static_cast<int8_t>(r.aim);
    int frame = 0;
    for (const auto &[exchanges, input] : r.keys)
      for (int e = 0; e < 2 * exchanges; e++, frame++) {
        uint8_t inputs[MAX_PLAYERS] = {static_cast<uint8_t>(input)};
        tick_and_move(inputs);
        model_frame(m, input);
        ASSERT_EQ(m.w.x, w.x) << "frame " << frame;
        ASSERT_EQ(m.w.y, w.y) << "frame " << frame;
        ASSERT_EQ(m.w.vx, w.vx) << "frame " << frame;
        ASSERT_EQ(m.w.vy, w.vy) << "frame " << frame;
        ASSERT_EQ(m.w.aim, w.aim) << "frame " << frame;
        ASSERT_EQ(m.w.rope_out, w.rope_out) << "frame " << frame;
        ASSERT_EQ(m.w.hook_x, w.hook_x) << "frame " << frame;
        ASSERT_EQ(m.w.hook_y, w.hook_y) << "frame " << frame;
        ASSERT_EQ(m.w.rope_length, w.rope_length) << "frame " << frame;
        ASSERT_EQ(m.w.standing, w.standing) << "frame " << frame;
      }
  }
}

} // namespace
