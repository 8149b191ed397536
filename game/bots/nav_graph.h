// The computer players' map of the level: the places a worm can stand on and the moves that join
// them (walking, falling, jumping, swinging on the rope, digging), each with its cost in frames.
// It is built from the material image at the match start and kept current as holes are cut; it
// reads the level and the rules and never feeds the world, and world code never calls it.
//
// Nodes are of two kinds, numbered in one range:
// - Places: where a worm's point (px, py) rests on the ground, with nothing in its side and head
//   probes and two or more solid pixels under its feet (or the level's bottom edge holding it).
//   They stand in columns NAV_COLUMN pixels apart (column c at x = c * NAV_COLUMN), at most
//   NAV_COLUMN_PLACES a column; node c * NAV_COLUMN_PLACES + k is slot k of column c.
// - Dig spots: one a cell of a lattice NAV_DIG_CELL pixels wide, at (i * 8 + 4, j * 8) or a
//   few rows off it, where a worm's box holds diggable ground and nothing undiggable. Digging
//   from a place into a spot is a place's move; digging on from spot to spot (never straight up)
//   and breaking out into a place are found when asked for. Undiggable ground never changes, so
//   which neighbours a spot could be dug through to is found once.
// A slot's `generation` changes whenever it stops being what an edge was made for, so an edge to
// it is recognised as stale. Places' own moves are found by trying them in the motion model.
#pragma once

#include <cstdint>
#include <vector>

constexpr int NAV_COLUMN = 4;
constexpr int NAV_COLUMN_PLACES = 32;
constexpr int NAV_ROPE_COLUMNS = 2; // every second column's places try the rope
constexpr int NAV_DIG_CELL = 8;
constexpr int NAV_PLACE_EDGES = 24;
constexpr int NAV_TILE = 16; // pixels a side of the tiles whose solid pixels are counted

enum NavMove : uint8_t { NAV_WALK, NAV_FALL, NAV_JUMP, NAV_ROPE, NAV_DIG };

// One move from a node to another.
struct NavEdge {
  int32_t to;          // the node it arrives at
  uint16_t generation; // the arrival's generation when the move was found
  uint16_t frames;     // what it costs
  uint8_t move;        // NavMove
  int8_t dir;          // the walking key held on the way: -1 left, 1 right, 0 none
  int8_t aim;          // rope: the aim it is thrown at; dig: the aim dug at
  uint8_t haul;        // rope: frames of Change and Up before letting go
  int8_t brake;        // falls and jumps: 1 when the other way is held once in the air (a
                       // fall from the ground's leaving, a jump from its top)
  int8_t release_dir;  // rope: the walking key held after letting go
};

struct NavNode {
  int16_t x, y; // the worm's point standing there, or the dig spot
  uint16_t generation;
  uint8_t alive;
  uint8_t edge_count; // places: edges found for it
};

struct NavGraph {
  int32_t width = 0, height = 0; // the level's, in pixels
  int32_t columns = 0;           // columns of places (some empty near the sides)
  int32_t dig_columns = 0, dig_rows = 0;
  int32_t walk_speed = 0;           // thousandths of a pixel a frame a walking worm keeps
  int32_t dig_frames = 0;           // frames to dig a worm's way one lattice cell on
  std::vector<NavNode> nodes;       // places, then dig spots
  std::vector<NavEdge> edges;       // NAV_PLACE_EDGES per place
  std::vector<uint16_t> dig_ways;   // per dig spot: the lattice neighbours reachable by digging,
                                    // and whether the spot's own box is clear (never changes)
  std::vector<uint8_t> box_blocked; // per pixel: a worm's point there has undiggable ground in
                                    // its box (never changes)
  std::vector<uint16_t> tile_solid; // worm-solid pixels per tile
  int32_t tile_columns = 0, tile_rows = 0;
  std::vector<int32_t> pending; // places whose edges wait to be found again
  std::vector<uint8_t> is_pending;
  uint32_t changes = 0; // counts every change of a node
};

// The graph of the level in play, shared by every computer player.
extern NavGraph nav;

// Builds the graph from the level's material image and the rules in force.
void nav_build();
// Forgets the graph (no level).
void nav_forget();
bool nav_ready();

int nav_place_count();
int nav_node_count();
bool nav_is_place(int node);
const NavNode &nav_node(int node);

// The place where a worm whose point is (px, py) stands, or -1.
int nav_place_at(int px, int py);
// The node for a worm anywhere: its place, else the place it falls onto, else the dig spot it is
// in; -1 when none.
int nav_node_for(int px, int py);

// Whether a worm could dig its way straight from point (x0, y0) to (x1, y1): nothing undiggable
// in its box anywhere on the line.
bool nav_dig_line_clear(int x0, int y0, int x1, int y1);

// The current moves out of `node` (edges to stale or vanished nodes left out), into `out`.
int nav_moves(int node, NavEdge *out, int max);

// The material of the pixels x0..x1, y0..y1 (inclusive) has changed (holes only ever remove it):
// the places and dig spots there are found again at once, their moves and those of the places
// around them are queued.
void nav_level_changed(int x0, int y0, int x1, int y1);
// Finds the queued moves again, for at most about `frames` frames of the motion model.
void nav_catch_up(int frames);
// Worm-solid pixels of a tile as the graph last counted them, and counting them now.
int nav_tile_counted(int tile);
int nav_tile_count_now(int tile);
