// The quickest way through the computer players' map from one node to another (A*, costs in
// frames), found a bounded number of nodes at a time so that a long search spreads over
// exchanges. A way that cannot be found ends at the node nearest the goal that was reached.
#pragma once

#include "bots/nav_graph.h"

#include <cstdint>
#include <vector>

constexpr int PATH_STEPS = 192;

// A move of a way, and the node it arrives at.
struct PathStep {
  int16_t x, y;
  int32_t node;
  NavEdge edge;
};

struct Path {
  int count = 0;
  int32_t frames = 0; // the cost of the whole way
  bool whole = false; // it reaches the goal (else it ends nearest to it)
  int16_t start_x = 0, start_y = 0;
  PathStep steps[PATH_STEPS];
};

// What a searcher makes of a move's cost, per mille of its frames (1000: as it is).
struct SearchCosts {
  int rope = 1000;
  int dig = 1000;
  uint8_t forbidden = 0; // bit (1 << NavMove) set: never that move
  // Moves it has seen fail lately: (from, to) node pairs it avoids.
  const int32_t *avoid_from = nullptr;
  const int32_t *avoid_to = nullptr;
  int avoid_count = 0;
};

enum SearchState : uint8_t { SEARCH_IDLE, SEARCH_RUNNING, SEARCH_DONE };

struct PathSearch {
  std::vector<int32_t> cost;
  std::vector<int32_t> parent;
  std::vector<NavEdge> via;
  std::vector<uint32_t> seen; // the round in which the node was reached
  std::vector<uint64_t> open; // (estimate << 32) | node, a heap: equal estimates go by node number
  uint32_t round = 0;
  int32_t start = -1, goal = -1;
  int16_t goal_x = 0, goal_y = 0;
  SearchCosts costs;
  uint8_t state = SEARCH_IDLE;
  bool reached = false;
  int32_t nearest = -1; // the reached node nearest the goal
  int32_t nearest_left = 0;
};

// Starts a search from node `start` to node `goal` (both must be nodes of the graph now).
void search_begin(PathSearch &s, int start, int goal, const SearchCosts &costs);
// Goes on for at most `budget` nodes; result the nodes taken. The state is SEARCH_DONE once the
// goal is reached or every reachable node has been tried.
int search_run(PathSearch &s, int budget);
// The way found by a finished search, to the goal or to the node nearest it.
void search_path(const PathSearch &s, Path &out);
// A search's arrays back to nothing (the graph changed size).
void search_forget(PathSearch &s);
