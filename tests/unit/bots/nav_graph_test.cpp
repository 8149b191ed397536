// The computer players' map on small drawn levels: a gap that needs a jump, a wall that needs
// digging, a pit that needs the rope and a sealed room each give the moves they need and the
// quickest way takes them; a hole cut into the level changes the map around it and nothing
// else; a search spread over many exchanges finds what one in one go finds; the motion model
// moves a worm as the world does.
#include "world_fixture.h"
#include "worm_setup.h"

#include "bots/bot.h"
#include "bots/motion_model.h"
#include "bots/nav_graph.h"
#include "bots/path_search.h"
#include "content/game_rules.h"
#include "content/level.h"
#include "world/game_state.h"
#include "world/material.h"

#include <allegro.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// A level of rows drawn in the legend of make_level, each given with how many times it repeats.
void drawn_level(const std::vector<std::pair<int, std::string>> &bands) {
  std::vector<std::string> rows;
  for (const auto &[count, row] : bands)
    for (int i = 0; i < count; i++)
      rows.push_back(row);
  free_level();
  int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  make_open_level(w, h, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      int m = c == '#' ? MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID
                       : (c == 'd' ? MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID | MAT_DIGGABLE : 0);
      putpixel(level.material, x, y, m);
    }
}

const std::string SKY(40, '.');
const std::string ROCK(40, '#');

// The drawn levels; each names where a worm starts and where it is to go (columns; it stands on
// the first ground at or below the given row).
struct Drawn {
  const char *what;
  std::vector<std::pair<int, std::string>> bands;
  int from_x, from_y, to_x, to_y;
};

// clang-format off
const Drawn GAP = {"a gap that needs a jump",
    {{20, SKY},
     {10, "############................############"}},
    8, 0, 32, 0};
const Drawn WALL = {"a wall of dirt from floor to ceiling",
    {{8, ROCK},
     {12, "#................dddd..................#"},
     {10, ROCK}},
    8, 8, 32, 8};
// A worm pushing against a wall climbs it, but not an overhang: this pit is a bottle whose neck
// is higher than a jump from its floor.
const Drawn PIT = {"a pit that needs the rope",
    {{10, SKY},
     {4, "#################......#################"},
     {15, "##########....................##########"},
     {1, ROCK}},
    20, 14, 8, 0};
const Drawn DIRT_ROOM = {"a room sealed by dirt",
    {{6, ROCK},
     {14, "####................dddd............####"},
     {10, ROCK}},
    8, 6, 28, 6};
const Drawn ROCK_ROOM = {"a room sealed by rock",
    {{6, ROCK},
     {14, "####................####............####"},
     {10, ROCK}},
    8, 6, 28, 6};
// clang-format on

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
