// Building the computer players' map of the level and keeping it current.
#include "bots/nav_graph.h"

#include "bots/motion_model.h"
#include "bots/senses.h"
#include "content/game_rules.h"
#include "content/level.h"
#include "world/controls.h"
#include "world/material.h"
#include "world/trig_tables.h"
#include "world/worm_motion.h"

#include <algorithm>

NavGraph nav;

namespace {

// Far enough for any worm's walk, jump or fall to a neighbour: a changed place makes the places
// this close find their moves again.
constexpr int NEAR_CHANGE = 24;
// Frames a try in the model may take before it counts as getting nowhere.
constexpr int WALK_TRY = 40; // long enough to climb a wall of a worm's height
constexpr int FALL_TRY = 200;
constexpr int JUMP_TRY = 150;
constexpr int HOOK_TRY = 60;
constexpr int HAUL_TRY = 100;
// Moments of a haul at which letting go is tried.
constexpr int ROPE_RELEASES = 3;
constexpr int LANDING_TRY = 200;
// A worm in the ground counts as at a place this far up or down when no dig spot is near.
constexpr int NEAR_PLACE = 12;
// A landing this far from a column's place still counts as that place.
constexpr int LANDING_SLACK = 4;
// The rope is thrown at these aim steps (straight up once, the others either way).
constexpr int ROPE_AIMS[] = {20, 24, 28, 32};
// Frames the aim takes per step to turn before a throw: it turns on exchanges only.
constexpr int AIM_STEP_FRAMES = 2;

bool solid_px(int x, int y) { return (material_at(x, y) & MAT_WORM_SOLID) != 0; }
bool hard_px(int x, int y) {
  int32_t m = material_at(x, y);
  return (m & MAT_WORM_SOLID) != 0 && (m & MAT_DIGGABLE) == 0;
}
bool soft_px(int x, int y) {
  int32_t m = material_at(x, y);
  return m != -1 && (m & MAT_WORM_SOLID) != 0 && (m & MAT_DIGGABLE) != 0;
}

int column_x(int c) { return c * NAV_COLUMN; }
bool column_in_level(int c) {
  int x = column_x(c);
  return x >= WORM_BORDER_SIDE && x <= nav.width - WORM_BORDER_SIDE;
}
int place_node(int c, int k) { return c * NAV_COLUMN_PLACES + k; }
int dig_node(int i, int j) { return nav_place_count() + j * nav.dig_columns + i; }

// Whether a worm's point at (x, y) rests there: its head and side probes meet nothing and its
// feet stand on two or more solid pixels, or the bottom edge holds it.
bool rests_at(int x, int y) {
  if (y < 0 || y > nav.height - WORM_BORDER_BOTTOM)
    return false;
  for (int c = x - 1; c <= x + 1; c++)
    if (solid_px(c, y + WORM_HEAD_ROW))
      return false;
  for (int r = y + WORM_SIDE_TOP; r <= y + WORM_SIDE_BOTTOM; r++)
    if (solid_px(x - 1, r) || solid_px(x + 1, r))
      return false;
  int feet = 0;
  for (int c = x - 1; c <= x + 1; c++)
    feet += solid_px(c, y + WORM_FEET_ROW) ? 1 : 0;
  return feet >= 2 || y == nav.height - WORM_BORDER_BOTTOM;
}

// The resting rows of column c within rows y0..y1, top down.
int resting_rows(int c, int y0, int y1, int16_t *out, int max) {
  int n = 0;
  if (!column_in_level(c))
    return 0;
  int x = column_x(c);
  y0 = std::max(y0, 0);
  y1 = std::min(y1, nav.height - WORM_BORDER_BOTTOM);
  for (int y = y0; y <= y1 && n < max; y++)
    if (rests_at(x, y))
      out[n++] = static_cast<int16_t>(y);
  return n;
}

// The speed a walking worm settles at (thousandths of a pixel a frame), as the world's walking
// and friction give it; kept within what walking can reach, whatever a modder's friction.
int32_t cruising_speed() {
  int64_t v = 0;
  for (int f = 0; f < 200; f++) {
    if (v < WALK_SPEED_LIMIT)
      v += WALK_ACCELERATION;
    v = std::clamp<int64_t>(int64_t{rules.Friction} * v / 1000, 0, WALK_SPEED_LIMIT);
  }
  return std::clamp(static_cast<int32_t>(v), int32_t{100}, WALK_SPEED_LIMIT);
}

// The place (node) a landing at (px, py) counts as, or -1.
int landing_place(int px, int py) {
  int c0 = (px + NAV_COLUMN / 2) / NAV_COLUMN;
  for (int d : {0, -1, 1}) {
    int c = c0 + d;
    if (c < 0 || c >= nav.columns)
      continue;
    int best = -1, best_dy = LANDING_SLACK + 1;
    for (int k = 0; k < NAV_COLUMN_PLACES; k++) {
      const NavNode &n = nav.nodes[static_cast<size_t>(place_node(c, k))];
      if (!n.alive)
        continue;
      int dy = n.y > py ? n.y - py : py - n.y;
      if (dy < best_dy) {
        best_dy = dy;
        best = place_node(c, k);
      }
    }
    if (best >= 0)
      return best;
  }
  return -1;
}

// Keeps the cheaper of two moves to the same place; a full list gives up its dearest.
void add_edge(int from, NavEdge e) {
  if (e.to < 0 || e.to == from)
    return;
  NavNode &n = nav.nodes[static_cast<size_t>(from)];
  NavEdge *list = &nav.edges[static_cast<size_t>(from) * NAV_PLACE_EDGES];
  e.generation = nav.nodes[static_cast<size_t>(e.to)].generation;
  for (int i = 0; i < n.edge_count; i++)
    if (list[i].to == e.to) {
      if (e.frames < list[i].frames)
        list[i] = e;
      return;
    }
  if (n.edge_count < NAV_PLACE_EDGES) {
    list[n.edge_count++] = e;
    return;
  }
  int dearest = 0;
  for (int i = 1; i < n.edge_count; i++)
    if (list[i].frames > list[dearest].frames)
      dearest = i;
  if (e.frames < list[dearest].frames)
    list[dearest] = e;
}

NavEdge make_edge(int to, int frames, NavMove move, int dir) {
  NavEdge e{};
  e.to = to;
  e.frames = static_cast<uint16_t>(std::clamp(frames, 1, 65535));
  e.move = move;
  e.dir = static_cast<int8_t>(dir);
  return e;
}

// Holds `dir` on or (brake) the other way while in the air, until it rests again. Result the
// frames, the model left where it rests; -1 when it never does within `limit` frames.
int fall_on(ModelWorm &m, int dir, bool brake, int limit, int &used) {
  for (int f = 2; f <= limit; f += 2) {
    model_exchange(m, walk_key(brake && !m.w.standing ? -dir : dir));
    used += 2;
    if (m.w.standing && m.w.vy == 0)
      return f;
  }
  return -1;
}

// Walking one column on from the place, or, where the ground ends, falling off it.
int find_walks(int from, const NavNode &p, int dir) {
  int used = 0;
  ModelWorm m;
  model_place(m, p.x, p.y, dir, dir * nav.walk_speed);
  int target_x = p.x + dir * NAV_COLUMN;
  ModelWorm off; // the model as it left the ground, if it did
  int off_at = -1;
  for (int f = 2; f <= WALK_TRY; f += 2) {
    model_exchange(m, walk_key(dir));
    used += 2;
    bool there = dir > 0 ? m.w.px >= target_x : m.w.px <= target_x;
    if (m.w.standing && there && (m.w.py <= p.y + LANDING_SLACK)) {
      add_edge(from, make_edge(landing_place(m.w.px, m.w.py), f, NAV_WALK, dir));
      return used;
    }
    if (!m.w.standing && off_at < 0) {
      off = m;
      off_at = f;
    } else if (m.w.standing) {
      off_at = -1;
    }
  }
  if (off_at < 0)
    return used; // a wall: jumping or digging may get past it
  for (bool brake : {false, true}) {
    ModelWorm fall = off;
    int t = fall_on(fall, dir, brake, FALL_TRY, used);
    if (t < 0)
      continue;
    NavEdge e = make_edge(landing_place(fall.w.px, fall.w.py), off_at + t, NAV_FALL, dir);
    e.brake = brake ? 1 : 0;
    add_edge(from, e);
  }
  return used;
}

// A running jump the way `dir`, held on or (brake) turned the other way from its top.
int find_jumps(int from, const NavNode &p, int dir) {
  int used = 0;
  for (bool brake : {false, true}) {
    ModelWorm m;
    model_place(m, p.x, p.y, dir, dir * nav.walk_speed);
    int landed = -1;
    bool rose = false;
    for (int f = 2; f <= JUMP_TRY; f += 2) {
      bool turn = brake && rose && m.w.vy >= 0;
      model_exchange(m, walk_key(turn ? -dir : dir) | (f == 2 ? PRESS_JUMP : 0));
      used += 2;
      if (!m.w.standing)
        rose = true;
      else if (rose && m.w.vy == 0) {
        landed = f;
        break;
      }
    }
    if (landed < 0)
      continue;
    NavEdge e = make_edge(landing_place(m.w.px, m.w.py), landed, NAV_JUMP, dir);
    e.brake = brake ? 1 : 0;
    add_edge(from, e);
  }
  return used;
}

// The rope thrown at `aim` facing `facing` and hauled in; let go at the top of each of its first
// swings up and at the end of the haul, each with the walking key held either way (and none at
// the first top).
int find_rope(int from, const NavNode &p, int facing, int aim) {
  int used = 2;
  ModelWorm m;
  model_place(m, p.x, p.y, facing, 0);
  m.w.aim = static_cast<int8_t>(aim);
  model_exchange(m, PRESS_CHANGE | PRESS_JUMP);
  int f = 2;
  for (; f <= HOOK_TRY && m.w.rope_out && !m.w.hook_holding; f += 2, used += 2)
    model_exchange(m, PRESS_CHANGE);
  if (!m.w.rope_out || !m.w.hook_holding)
    return used;
  ModelWorm lets_go[ROPE_RELEASES];
  int hauled[ROPE_RELEASES];
  int count = 0;
  int32_t last_vy = m.w.vy;
  for (int haul = 2; haul <= HAUL_TRY && count < ROPE_RELEASES - 1; haul += 2, used += 2) {
    model_exchange(m, PRESS_CHANGE | PRESS_UP);
    if (head_in_rock(m.w))
      break; // hauled on, it would be dragged into the rock
    if (last_vy < 0 && m.w.vy >= 0) {
      lets_go[count] = m;
      hauled[count++] = haul;
    }
    last_vy = m.w.vy;
  }
  lets_go[count] = m;
  hauled[count++] = HAUL_TRY;
  int aiming = (aim > AIM_LEVEL ? aim - AIM_LEVEL : AIM_LEVEL - aim) * AIM_STEP_FRAMES;
  for (int k = 0; k < count; k++)
    for (int release : {-1, 1, 0}) {
      if (release == 0 && k > 0)
        break;
      ModelWorm down = lets_go[k];
      int t = -1;
      for (int g = 2; g <= LANDING_TRY; g += 2) {
        model_exchange(down, (g == 2 ? PRESS_JUMP : 0) | walk_key(release));
        used += 2;
        if (g > 2 && down.w.standing && down.w.vy == 0) {
          t = g;
          break;
        }
      }
      if (t < 0)
        continue;
      NavEdge e = make_edge(landing_place(down.w.px, down.w.py), aiming + f + hauled[k] + t, NAV_ROPE, facing);
      e.aim = static_cast<int8_t>(aim);
      e.haul = static_cast<uint8_t>(std::min(hauled[k], 255));
      e.release_dir = static_cast<int8_t>(release);
      add_edge(from, e);
    }
  return used;
}

void find_dig_ins(int node, const NavNode &p);

// Finds every move out of a place again; result the model frames it took.
int find_moves(int node) {
  NavNode &p = nav.nodes[static_cast<size_t>(node)];
  p.edge_count = 0;
  if (!p.alive)
    return 0;
  int used = 0;
  for (int dir : {-1, 1}) {
    used += find_walks(node, p, dir);
    used += find_jumps(node, p, dir);
  }
  find_dig_ins(node, p);
  int c = node / NAV_COLUMN_PLACES;
  if (c % NAV_ROPE_COLUMNS == 0 && rules.InitSpeed != 0)
    for (int aim : ROPE_AIMS)
      for (int facing : {-1, 1}) {
        used += find_rope(node, p, facing, aim);
        if (aim == AIM_UP)
          break; // straight up is the same either way
      }
  return used;
}

void queue_moves(int node) {
  if (node < 0 || node >= nav_place_count() || nav.is_pending[static_cast<size_t>(node)])
    return;
  nav.is_pending[static_cast<size_t>(node)] = 1;
  nav.pending.push_back(node);
}

void queue_places_near(int x0, int y0, int x1, int y1) {
  int c0 = std::max(0, x0 / NAV_COLUMN), c1 = std::min(nav.columns - 1, x1 / NAV_COLUMN + 1);
  for (int c = c0; c <= c1; c++)
    for (int k = 0; k < NAV_COLUMN_PLACES; k++) {
      const NavNode &n = nav.nodes[static_cast<size_t>(place_node(c, k))];
      if (n.alive && n.y >= y0 && n.y <= y1)
        queue_moves(place_node(c, k));
    }
}

// The places of column c in rows y0..y1 found again: a place that stayed within two pixels
// keeps its slot and generation, a new one takes a free slot, a vanished one frees its slot.
// Result whether any changed.
bool refind_places(int c, int y0, int y1) {
  int16_t found[NAV_COLUMN_PLACES];
  int count = resting_rows(c, y0, y1, found, NAV_COLUMN_PLACES);
  bool used[NAV_COLUMN_PLACES] = {};
  bool changed = false;
  for (int k = 0; k < NAV_COLUMN_PLACES; k++) {
    NavNode &n = nav.nodes[static_cast<size_t>(place_node(c, k))];
    if (!n.alive || n.y < y0 || n.y > y1)
      continue;
    int match = -1;
    for (int i = 0; i < count && match < 0; i++)
      if (!used[i] && found[i] >= n.y - 2 && found[i] <= n.y + 2)
        match = i;
    if (match >= 0) {
      used[match] = true;
      if (n.y != found[match]) {
        n.y = found[match];
        changed = true;
      }
    } else {
      n.alive = 0;
      n.edge_count = 0;
      n.generation++;
      changed = true;
    }
  }
  for (int i = 0; i < count; i++) {
    if (used[i])
      continue;
    for (int k = 0; k < NAV_COLUMN_PLACES; k++) {
      NavNode &n = nav.nodes[static_cast<size_t>(place_node(c, k))];
      if (n.alive)
        continue;
      n.alive = 1;
      n.x = static_cast<int16_t>(column_x(c));
      n.y = found[i];
      n.edge_count = 0;
      n.generation++;
      changed = true;
      break;
    }
  }
  return changed;
}

// Whether a worm's box at (x, y) (its head and side rows, three columns, with a pixel of margin)
// holds nothing that digging cannot clear, and whether it holds something to dig.
// The box of a worm's point (x, y) with its margin: a pixel above the head row, two columns
// either side; below it is the ground it stands on, which digging clears if it must.
constexpr int BOX_TOP = WORM_HEAD_ROW - 1, BOX_BOTTOM = WORM_SIDE_BOTTOM, BOX_SIDE = 2;

bool box_clear(int x, int y) {
  if (x < WORM_BORDER_SIDE || x > nav.width - WORM_BORDER_SIDE || y < 0 || y > nav.height - WORM_BORDER_BOTTOM)
    return false;
  return !nav.box_blocked[static_cast<size_t>(y) * static_cast<size_t>(nav.width) + static_cast<size_t>(x)];
}

// Undiggable ground never changes: which boxes it blocks is found once, from a table of sums.
void find_blocked_boxes() {
  size_t w = static_cast<size_t>(nav.width), h = static_cast<size_t>(nav.height);
  std::vector<int32_t> sum((w + 1) * (h + 1), 0); // hard pixels above and left of each corner
  for (size_t y = 0; y < h; y++)
    for (size_t x = 0; x < w; x++)
      sum[(y + 1) * (w + 1) + x + 1] = sum[y * (w + 1) + x + 1] + sum[(y + 1) * (w + 1) + x] - sum[y * (w + 1) + x] +
                                       (hard_px(static_cast<int>(x), static_cast<int>(y)) ? 1 : 0);
  auto hard_in = [&](int x0, int y0, int x1, int y1) { // inclusive, clipped to the level
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, nav.width - 1);
    y1 = std::min(y1, nav.height - 1);
    if (x0 > x1 || y0 > y1)
      return 0;
    size_t a = static_cast<size_t>(y0) * (w + 1) + static_cast<size_t>(x0);
    size_t b = static_cast<size_t>(y0) * (w + 1) + static_cast<size_t>(x1 + 1);
    size_t c = static_cast<size_t>(y1 + 1) * (w + 1) + static_cast<size_t>(x0);
    size_t d = static_cast<size_t>(y1 + 1) * (w + 1) + static_cast<size_t>(x1 + 1);
    return sum[d] - sum[b] - sum[c] + sum[a];
  };
  nav.box_blocked.assign(w * h, 0);
  for (int y = 0; y < nav.height; y++)
    for (int x = 0; x < nav.width; x++)
      nav.box_blocked[static_cast<size_t>(y) * w + static_cast<size_t>(x)] =
          hard_in(x - BOX_SIDE, y + BOX_TOP, x + BOX_SIDE, y + BOX_BOTTOM) > 0 ? 1 : 0;
}

bool box_soft(int x, int y) {
  for (int r = y + WORM_HEAD_ROW; r <= y + WORM_SIDE_BOTTOM; r++)
    for (int c = x - 1; c <= x + 1; c++)
      if (soft_px(c, r))
        return true;
  return false;
}
// Every box on the straight way from one point to another is clear.
bool way_clear(int x0, int y0, int x1, int y1) {
  int dx = x1 - x0, dy = y1 - y0;
  int n = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  for (int i = 0; i <= n; i++)
    if (!box_clear(x0 + (n ? dx * i / n : 0), y0 + (n ? dy * i / n : 0)))
      return false;
  return true;
}

// The lattice neighbours a spot is dug on to, bit by bit: right, left, down-right, down-left,
// down, up-right, up-left (never straight up).
constexpr int DIG_WAYS = 7;
constexpr int WAY_DX[DIG_WAYS] = {1, -1, 1, -1, 0, 1, -1};
constexpr int WAY_DY[DIG_WAYS] = {0, 0, 1, 1, 1, -1, -1};
constexpr uint16_t SPOT_CLEAR = 1 << 8;

uint16_t &ways_of(int i, int j) { return nav.dig_ways[static_cast<size_t>(j * nav.dig_columns + i)]; }

// The spot of cell (i, j): the first clear row from the cell's own row down, then up.
void place_dig_spot(int i, int j) {
  NavNode &n = nav.nodes[static_cast<size_t>(dig_node(i, j))];
  int x = i * NAV_DIG_CELL + NAV_DIG_CELL / 2, y = j * NAV_DIG_CELL;
  n.x = static_cast<int16_t>(x);
  n.y = static_cast<int16_t>(y);
  ways_of(i, j) = 0;
  for (int d : {0, 1, 2, 3, -1, -2, -3})
    if (box_clear(x, y + d)) {
      n.y = static_cast<int16_t>(y + d);
      ways_of(i, j) = SPOT_CLEAR;
      return;
    }
}

void find_dig_ways(int i, int j) {
  uint16_t &ways = ways_of(i, j);
  if (!(ways & SPOT_CLEAR))
    return;
  const NavNode &from = nav.nodes[static_cast<size_t>(dig_node(i, j))];
  for (int k = 0; k < DIG_WAYS; k++) {
    int ni = i + WAY_DX[k], nj = j + WAY_DY[k];
    if (ni < 0 || nj < 0 || ni >= nav.dig_columns || nj >= nav.dig_rows)
      continue;
    const NavNode &to = nav.nodes[static_cast<size_t>(dig_node(ni, nj))];
    if ((ways_of(ni, nj) & SPOT_CLEAR) && way_clear(from.x, from.y, to.x, to.y))
      ways = static_cast<uint16_t>(ways | (1 << k));
  }
}

bool dig_spot_alive(int i, int j) {
  const NavNode &n = nav.nodes[static_cast<size_t>(dig_node(i, j))];
  return (ways_of(i, j) & SPOT_CLEAR) && box_soft(n.x, n.y);
}

void refind_dig_spot(int i, int j) {
  NavNode &n = nav.nodes[static_cast<size_t>(dig_node(i, j))];
  uint8_t alive = dig_spot_alive(i, j) ? 1 : 0;
  if (alive != n.alive) {
    n.alive = alive;
    n.generation++;
    nav.changes++;
  }
}

int count_tile(int t) {
  int tx = (t % nav.tile_columns) * NAV_TILE, ty = (t / nav.tile_columns) * NAV_TILE;
  int n = 0;
  for (int y = ty; y < ty + NAV_TILE; y++)
    for (int x = tx; x < tx + NAV_TILE; x++)
      n += solid_px(x, y) ? 1 : 0;
  return n;
}

// What digging a worm's way (dx, dy) pixels on costs: the level rate for the length, times what
// the direction takes more (per mille, measured with the shipped rules, the aim steepened as the
// follower steepens it: a worm digs 0.78 pixels a frame level, 0.65 slanting down, 0.35
// straight down, and slanting up, where it climbs what it has just dug, 0.64 walking and about
// twice that hopping as it digs; up is counted at the walking rate, and dearer still, for the
// pockets where the tunnel gives it nothing to climb).
constexpr int DIG_LEVEL = 1000, DIG_SLANT_DOWN = 1200, DIG_DOWN = 2200, DIG_UP = 2400;
int dig_cost(int dx, int dy) {
  int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int length = adx > ady ? adx + ady / 2 : ady + adx / 2;
  int per_mille = dy < -2 ? DIG_UP : (dy > 2 ? (adx > 2 ? DIG_SLANT_DOWN : DIG_DOWN) : DIG_LEVEL);
  int frames = nav.dig_frames * length * per_mille / (NAV_DIG_CELL * 1000);
  return frames < 1 ? 1 : frames;
}

NavEdge dig_edge(int to, int frames, int dx, int dy) {
  NavEdge e = make_edge(to, frames, NAV_DIG, dx < 0 ? -1 : (dx > 0 ? 1 : 0));
  // The aim it digs at: level, slanting down or up, or straight down.
  e.aim = static_cast<int8_t>(dy > NAV_DIG_CELL / 2 ? (dx == 0 ? 0 : 8) : (dy < -NAV_DIG_CELL / 2 ? 24 : AIM_LEVEL));
  e.generation = nav.nodes[static_cast<size_t>(to)].generation;
  return e;
}

// Digging on from a spot, and breaking out of it into the places beside it.
void spot_moves(int node, NavEdge *out, int &n, int max) {
  int index = node - nav_place_count();
  int i = index % nav.dig_columns, j = index / nav.dig_columns;
  const NavNode &from = nav.nodes[static_cast<size_t>(node)];
  uint16_t ways = ways_of(i, j);
  for (int k = 0; k < DIG_WAYS && n < max; k++) {
    if (!(ways & (1 << k)))
      continue;
    int to = dig_node(i + WAY_DX[k], j + WAY_DY[k]);
    const NavNode &t = nav.nodes[static_cast<size_t>(to)];
    if (!t.alive)
      continue;
    out[n++] = dig_edge(to, dig_cost(t.x - from.x, t.y - from.y), t.x - from.x, t.y - from.y);
  }
  int c0 = std::max(0, (from.x - NAV_DIG_CELL) / NAV_COLUMN);
  int c1 = std::min(nav.columns - 1, (from.x + NAV_DIG_CELL) / NAV_COLUMN);
  for (int c = c0; c <= c1; c++)
    for (int k = 0; k < NAV_COLUMN_PLACES && n < max; k++) {
      int to = place_node(c, k);
      const NavNode &t = nav.nodes[static_cast<size_t>(to)];
      int dx = t.x - from.x, dy = t.y - from.y;
      if (!t.alive || dy < -NAV_DIG_CELL || dy > NAV_DIG_CELL || (dy < -NAV_DIG_CELL / 2 && dx == 0))
        continue;
      if (way_clear(from.x, from.y, t.x, t.y))
        out[n++] = dig_edge(to, dig_cost(dx, dy), dx, dy);
    }
}

// From a place, digging into the spots beside it.
void find_dig_ins(int node, const NavNode &p) {
  int i0 = std::max(0, (p.x - NAV_DIG_CELL - NAV_DIG_CELL / 2) / NAV_DIG_CELL);
  int i1 = std::min(nav.dig_columns - 1, (p.x + NAV_DIG_CELL) / NAV_DIG_CELL);
  int j0 = std::max(0, (p.y - NAV_DIG_CELL - 3) / NAV_DIG_CELL);
  int j1 = std::min(nav.dig_rows - 1, (p.y + NAV_DIG_CELL + 3) / NAV_DIG_CELL);
  for (int j = j0; j <= j1; j++)
    for (int i = i0; i <= i1; i++) {
      int to = dig_node(i, j);
      const NavNode &t = nav.nodes[static_cast<size_t>(to)];
      int dx = t.x - p.x, dy = t.y - p.y;
      if (!t.alive || dx < -NAV_DIG_CELL || dx > NAV_DIG_CELL || dy < -NAV_DIG_CELL - 3 || dy > NAV_DIG_CELL + 3)
        continue;
      if (dy < -NAV_DIG_CELL / 2 && dx > -NAV_DIG_CELL / 2 && dx < NAV_DIG_CELL / 2)
        continue; // straight up: no worm digs its way up a shaft
      if (way_clear(p.x, p.y, t.x, t.y))
        add_edge(node, dig_edge(to, dig_cost(dx, dy), dx, dy));
    }
}

} // namespace

int nav_place_count() { return nav.columns * NAV_COLUMN_PLACES; }
int nav_node_count() { return static_cast<int>(nav.nodes.size()); }
bool nav_is_place(int node) { return node >= 0 && node < nav_place_count(); }
const NavNode &nav_node(int node) { return nav.nodes[static_cast<size_t>(node)]; }
bool nav_ready() { return !nav.nodes.empty(); }

void nav_forget() { nav = NavGraph{}; }

void nav_build() {
  nav_forget();
  if (!level.material || level.Width <= 2 * WORM_BORDER_SIDE || level.Height <= WORM_BORDER_BOTTOM)
    return;
  nav.width = level.Width;
  nav.height = level.Height;
  nav.columns = nav.width / NAV_COLUMN + 1;
  nav.dig_columns = nav.width / NAV_DIG_CELL;
  nav.dig_rows = nav.height / NAV_DIG_CELL;
  nav.walk_speed = cruising_speed();
  // Digging level, a worm gets a cell on in about two dig delays (measured: 10 frames with the
  // shipped DigDelay of 5), and never faster than it walks.
  int32_t walking = NAV_DIG_CELL * 1000 / nav.walk_speed;
  int32_t digging = std::clamp(rules.DigDelay, 1, 1000) * 2;
  nav.dig_frames = std::max(walking, digging);
  size_t places = static_cast<size_t>(nav_place_count());
  size_t spots = static_cast<size_t>(nav.dig_columns) * static_cast<size_t>(nav.dig_rows);
  nav.nodes.assign(places + spots, NavNode{});
  nav.edges.assign(places * NAV_PLACE_EDGES, NavEdge{});
  nav.is_pending.assign(places, 0);
  nav.pending.clear();
  nav.pending.reserve(places);
  for (int c = 0; c < nav.columns; c++)
    refind_places(c, 0, nav.height);
  find_blocked_boxes();
  nav.dig_ways.assign(spots, 0);
  for (int j = 0; j < nav.dig_rows; j++)
    for (int i = 0; i < nav.dig_columns; i++)
      place_dig_spot(i, j);
  for (int j = 0; j < nav.dig_rows; j++)
    for (int i = 0; i < nav.dig_columns; i++) {
      find_dig_ways(i, j);
      nav.nodes[static_cast<size_t>(dig_node(i, j))].alive = dig_spot_alive(i, j) ? 1 : 0;
    }
  for (size_t node = 0; node < places; node++)
    find_moves(static_cast<int>(node));
  nav.tile_columns = (nav.width + NAV_TILE - 1) / NAV_TILE;
  nav.tile_rows = (nav.height + NAV_TILE - 1) / NAV_TILE;
  nav.tile_solid.assign(static_cast<size_t>(nav.tile_columns) * static_cast<size_t>(nav.tile_rows), 0);
  for (size_t t = 0; t < nav.tile_solid.size(); t++)
    nav.tile_solid[t] = static_cast<uint16_t>(count_tile(static_cast<int>(t)));
}

int nav_place_at(int px, int py) {
  if (!nav_ready())
    return -1;
  int c0 = (px + NAV_COLUMN / 2) / NAV_COLUMN;
  int best = -1, best_d = 0;
  for (int c = c0 - 1; c <= c0 + 1; c++) {
    if (c < 0 || c >= nav.columns)
      continue;
    for (int k = 0; k < NAV_COLUMN_PLACES; k++) {
      const NavNode &n = nav.nodes[static_cast<size_t>(place_node(c, k))];
      if (!n.alive)
        continue;
      int dx = n.x > px ? n.x - px : px - n.x, dy = n.y > py ? n.y - py : py - n.y;
      if (dy > LANDING_SLACK + 2)
        continue;
      int d = dx + 2 * dy;
      if (best < 0 || d < best_d) {
        best = place_node(c, k);
        best_d = d;
      }
    }
  }
  return best;
}

int nav_node_for(int px, int py) {
  int p = nav_place_at(px, py);
  if (p >= 0 || !nav_ready())
    return p;
  // In the air: the first place below it in its column.
  int c = (px + NAV_COLUMN / 2) / NAV_COLUMN;
  if (c >= 0 && c < nav.columns) {
    int best = -1;
    for (int k = 0; k < NAV_COLUMN_PLACES; k++) {
      const NavNode &n = nav.nodes[static_cast<size_t>(place_node(c, k))];
      if (n.alive && n.y >= py && (best < 0 || n.y < nav.nodes[static_cast<size_t>(best)].y))
        best = place_node(c, k);
    }
    // Only if nothing solid lies between.
    if (best >= 0) {
      bool open = true;
      for (int y = py + WORM_FEET_ROW; y < nav.nodes[static_cast<size_t>(best)].y + WORM_FEET_ROW && open; y++)
        open = !solid_px(px, y);
      if (open)
        return best;
    }
  }
  // In the ground, or dug into it: the nearest dig spot, else the nearest place around.
  int best = -1, best_d = 0;
  int i0 = px / NAV_DIG_CELL, j0 = (py + NAV_DIG_CELL / 2) / NAV_DIG_CELL;
  for (int j = j0 - 1; j <= j0 + 1; j++)
    for (int i = i0 - 1; i <= i0 + 1; i++) {
      if (i < 0 || i >= nav.dig_columns || j < 0 || j >= nav.dig_rows)
        continue;
      const NavNode &n = nav.nodes[static_cast<size_t>(dig_node(i, j))];
      int d = (n.x > px ? n.x - px : px - n.x) + (n.y > py ? n.y - py : py - n.y);
      if (n.alive && (best < 0 || d < best_d)) {
        best = dig_node(i, j);
        best_d = d;
      }
    }
  if (best >= 0)
    return best;
  for (int cc = c - 3; cc <= c + 3; cc++) {
    if (cc < 0 || cc >= nav.columns)
      continue;
    for (int k = 0; k < NAV_COLUMN_PLACES; k++) {
      const NavNode &n = nav.nodes[static_cast<size_t>(place_node(cc, k))];
      int dy = n.y > py ? n.y - py : py - n.y;
      int d = (n.x > px ? n.x - px : px - n.x) + dy;
      if (n.alive && dy <= NEAR_PLACE && (best < 0 || d < best_d)) {
        best = place_node(cc, k);
        best_d = d;
      }
    }
  }
  return best;
}

bool nav_dig_line_clear(int x0, int y0, int x1, int y1) { return nav_ready() && way_clear(x0, y0, x1, y1); }

int nav_moves(int node, NavEdge *out, int max) {
  int n = 0;
  if (node < 0 || node >= nav_node_count() || !nav.nodes[static_cast<size_t>(node)].alive)
    return 0;
  if (nav_is_place(node)) {
    const NavNode &p = nav.nodes[static_cast<size_t>(node)];
    const NavEdge *list = &nav.edges[static_cast<size_t>(node) * NAV_PLACE_EDGES];
    for (int i = 0; i < p.edge_count && n < max; i++) {
      const NavNode &t = nav.nodes[static_cast<size_t>(list[i].to)];
      if (t.alive && t.generation == list[i].generation)
        out[n++] = list[i];
    }
  } else
    spot_moves(node, out, n, max);
  return n;
}

void nav_level_changed(int x0, int y0, int x1, int y1) {
  if (!nav_ready())
    return;
  // Places whose probes reach into the rectangle.
  int c0 = std::max(0, (x0 - 1) / NAV_COLUMN), c1 = std::min(nav.columns - 1, (x1 + 1) / NAV_COLUMN + 1);
  int ry0 = y0 - WORM_FEET_ROW, ry1 = y1 - WORM_HEAD_ROW;
  bool changed = false;
  for (int c = c0; c <= c1; c++)
    changed |= refind_places(c, ry0, ry1);
  if (changed) {
    nav.changes++;
    queue_places_near(x0 - NEAR_CHANGE, ry0 - NEAR_CHANGE, x1 + NEAR_CHANGE, ry1 + NEAR_CHANGE);
  }
  int i0 = std::max(0, (x0 - NAV_DIG_CELL) / NAV_DIG_CELL),
      i1 = std::min(nav.dig_columns - 1, (x1 + NAV_DIG_CELL) / NAV_DIG_CELL);
  int j0 = std::max(0, (y0 - 2 * NAV_DIG_CELL) / NAV_DIG_CELL),
      j1 = std::min(nav.dig_rows - 1, (y1 + NAV_DIG_CELL) / NAV_DIG_CELL);
  for (int j = j0; j <= j1; j++)
    for (int i = i0; i <= i1; i++)
      refind_dig_spot(i, j);
  int t0x = std::max(0, x0 / NAV_TILE), t1x = std::min(nav.tile_columns - 1, x1 / NAV_TILE);
  int t0y = std::max(0, y0 / NAV_TILE), t1y = std::min(nav.tile_rows - 1, y1 / NAV_TILE);
  for (int ty = t0y; ty <= t1y; ty++)
    for (int tx = t0x; tx <= t1x; tx++) {
      int t = ty * nav.tile_columns + tx;
      nav.tile_solid[static_cast<size_t>(t)] = static_cast<uint16_t>(count_tile(t));
    }
}

void nav_catch_up(int frames) {
  size_t done = 0;
  while (done < nav.pending.size() && frames > 0) {
    int node = nav.pending[done++];
    nav.is_pending[static_cast<size_t>(node)] = 0;
    frames -= find_moves(node) + 1;
  }
  nav.pending.erase(nav.pending.begin(), nav.pending.begin() + static_cast<std::ptrdiff_t>(done));
}

int nav_tile_counted(int tile) {
  return tile >= 0 && tile < static_cast<int>(nav.tile_solid.size()) ? nav.tile_solid[static_cast<size_t>(tile)] : 0;
}

int nav_tile_count_now(int tile) {
  return tile >= 0 && tile < static_cast<int>(nav.tile_solid.size()) ? count_tile(tile) : 0;
}
