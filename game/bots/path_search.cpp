// A* over the computer players' map, a bounded number of nodes at a time.
#include "bots/path_search.h"

#include <algorithm>
#include <functional>

namespace {

// The estimate of the frames still to go: the distance at two pixels a frame, a little faster
// than a worm walks, so the search goes straight for the goal while the way is open.
constexpr int ESTIMATE_PIXELS_PER_FRAME = 2;
constexpr int ESTIMATE_WEIGHT = 1300; // per mille
constexpr int MAX_MOVES = 64;

int32_t estimate(const PathSearch &s, int node) {
  const NavNode &n = nav_node(node);
  int dx = n.x > s.goal_x ? n.x - s.goal_x : s.goal_x - n.x;
  int dy = n.y > s.goal_y ? n.y - s.goal_y : s.goal_y - n.y;
  int longer = dx > dy ? dx : dy, shorter = dx > dy ? dy : dx;
  return (longer + shorter / 2) * ESTIMATE_WEIGHT / (ESTIMATE_PIXELS_PER_FRAME * 1000);
}

bool avoided(const SearchCosts &c, int from, int to) {
  for (int i = 0; i < c.avoid_count; i++)
    if (c.avoid_from[i] == from && c.avoid_to[i] == to)
      return true;
  return false;
}

int32_t move_cost(const SearchCosts &c, const NavEdge &e) {
  int32_t f = e.frames;
  if (e.move == NAV_ROPE)
    f = f * c.rope / 1000;
  else if (e.move == NAV_DIG)
    f = f * c.dig / 1000;
  return f < 1 ? 1 : f;
}

void push(PathSearch &s, int node, int32_t f) {
  s.open.push_back((static_cast<uint64_t>(static_cast<uint32_t>(f)) << 32) | static_cast<uint32_t>(node));
  std::push_heap(s.open.begin(), s.open.end(), std::greater<uint64_t>());
}

void size_for_graph(PathSearch &s) {
  size_t n = static_cast<size_t>(nav_node_count());
  if (s.cost.size() == n)
    return;
  s.cost.assign(n, 0);
  s.parent.assign(n, -1);
  s.via.assign(n, NavEdge{});
  s.seen.assign(n, 0);
  s.round = 0;
  s.open.clear();
  s.open.reserve(4096);
}

} // namespace

void search_forget(PathSearch &s) { s = PathSearch{}; }

void search_begin(PathSearch &s, int start, int goal, const SearchCosts &costs) {
  size_for_graph(s);
  s.state = SEARCH_IDLE;
  if (start < 0 || goal < 0 || start >= nav_node_count() || goal >= nav_node_count())
    return;
  if (++s.round == 0) { // the rounds wrapped: every mark is stale
    std::fill(s.seen.begin(), s.seen.end(), 0);
    s.round = 1;
  }
  s.start = start;
  s.goal = goal;
  s.goal_x = nav_node(goal).x;
  s.goal_y = nav_node(goal).y;
  s.costs = costs;
  s.open.clear();
  s.reached = false;
  s.nearest = start;
  s.nearest_left = estimate(s, start);
  s.cost[static_cast<size_t>(start)] = 0;
  s.parent[static_cast<size_t>(start)] = -1;
  s.seen[static_cast<size_t>(start)] = s.round;
  push(s, start, s.nearest_left);
  s.state = SEARCH_RUNNING;
}

int search_run(PathSearch &s, int budget) {
  int taken = 0;
  NavEdge moves[MAX_MOVES];
  while (s.state == SEARCH_RUNNING && taken < budget) {
    if (s.open.empty()) {
      s.state = SEARCH_DONE;
      break;
    }
    std::pop_heap(s.open.begin(), s.open.end(), std::greater<uint64_t>());
    uint64_t top = s.open.back();
    s.open.pop_back();
    int node = static_cast<int>(top & 0xFFFFFFFFu);
    int32_t f = static_cast<int32_t>(top >> 32);
    int32_t g = s.cost[static_cast<size_t>(node)];
    int32_t h = estimate(s, node);
    if (g + h < f)
      continue; // reached more cheaply since it was queued
    taken++;
    if (h < s.nearest_left) {
      s.nearest = node;
      s.nearest_left = h;
    }
    if (node == s.goal) {
      s.reached = true;
      s.state = SEARCH_DONE;
      break;
    }
    int count = nav_moves(node, moves, MAX_MOVES);
    for (int i = 0; i < count; i++) {
      const NavEdge &e = moves[i];
      if ((s.costs.forbidden >> e.move) & 1)
        continue;
      if (s.costs.avoid_count && avoided(s.costs, node, e.to))
        continue;
      int32_t ng = g + move_cost(s.costs, e);
      size_t t = static_cast<size_t>(e.to);
      if (s.seen[t] == s.round && s.cost[t] <= ng)
        continue;
      s.seen[t] = s.round;
      s.cost[t] = ng;
      s.parent[t] = node;
      s.via[t] = e;
      push(s, e.to, ng + estimate(s, e.to));
    }
  }
  return taken;
}

void search_path(const PathSearch &s, Path &out) {
  out.count = 0;
  out.frames = 0;
  out.whole = false;
  if (s.state != SEARCH_DONE || s.start < 0)
    return;
  int end = s.reached ? s.goal : s.nearest;
  out.whole = s.reached;
  out.frames = s.cost[static_cast<size_t>(end)];
  out.start_x = nav_node(s.start).x;
  out.start_y = nav_node(s.start).y;
  // Walk back to the start, then lay the steps out forwards; a way longer than the path holds
  // keeps its first steps (it is planned again on the way).
  int length = 0;
  for (int n = end; n != s.start && n >= 0; n = s.parent[static_cast<size_t>(n)])
    length++;
  int skip = length > PATH_STEPS ? length - PATH_STEPS : 0;
  int index = length - skip;
  out.count = index;
  int n = end;
  for (int i = 0; i < skip; i++)
    n = s.parent[static_cast<size_t>(n)];
  while (index > 0 && n != s.start && n >= 0) {
    index--;
    PathStep &step = out.steps[index];
    step.node = n;
    step.x = nav_node(n).x;
    step.y = nav_node(n).y;
    step.edge = s.via[static_cast<size_t>(n)];
    n = s.parent[static_cast<size_t>(n)];
  }
  if (skip > 0)
    out.whole = false;
}
