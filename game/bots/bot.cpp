// How a computer player picks a target, aims, fires, changes weapon, walks, digs, jumps, swings on
// its rope and comes back when dead. Distances are in pixels unless a name says otherwise.
#include "bots/bot.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "content/weapon_defs.h"
#include "core/settings.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/trig_tables.h"

namespace {

constexpr int JUMP = 1 << CTRL_JUMP;
constexpr int FIRE = 1 << CTRL_FIRE;
constexpr int CHANGE = 1 << CTRL_CHANGE;
constexpr int LEFT = 1 << CTRL_LEFT;
constexpr int RIGHT = 1 << CTRL_RIGHT;
constexpr int UP = 1 << CTRL_UP;
constexpr int DOWN = 1 << CTRL_DOWN;

constexpr int MAX_AIM = 32;
constexpr int LEVEL_AIM = 16;
constexpr int SIGHT_PIXELS = 420;       // no line of sight is traced further
constexpr int SHOOTING_RANGE = 260;     // closer than this, a visible target is shot at from where it stands
constexpr int CLOSE_IN = 90;            // farther than this it also walks on towards the target
constexpr int MUZZLE_CLEAR = 10;        // pixels ahead of the muzzle that must be free to fire
constexpr int STILL_PIXELS = 3;         // moving less than this sideways counts as standing still
constexpr int STILL_RISE = 10;          // and rising less than this where it stands (or hangs on its rope)
constexpr int32_t STILL_FRAMES = 40;    // each second standing still it tries harder to move
constexpr int32_t CLIMB_FRAMES = 50;    // how long it hauls itself up its rope
constexpr int BALLISTIC_STEPS = 400;    // steps of a simulated shot on hard
constexpr int32_t DETOUR_FRAMES = 160;  // how long it keeps to the other way once it gave up one
constexpr int NEAR_COLUMN = 48;         // a target closer than this sideways is above or below it
constexpr int HEIGHT_TO_CLIMB = 24;     // a target out of sight this much higher: up the rope
constexpr int32_t VERTICAL_PAUSE = 200; // frames between two tries to climb or dig towards it

struct Skill {
  int32_t reaction; // frames between fresh looks at the world
  int aim_error;    // aim steps it may be off by, either way
  int32_t respawn;  // frames it lies dead before pressing Change
  bool ballistic;   // allows for the weapon's speed and gravity
};
constexpr Skill SKILLS[3] = {{16, 3, 60, false}, {8, 1, 30, false}, {2, 0, 8, true}};

BotMind minds[MAX_PLAYERS];
int32_t dead_since[MAX_PLAYERS];

uint32_t next_random(BotMind &m) {
  // xorshift32: the computer player's own numbers, never the world's table.
  uint32_t x = m.random ? m.random : 0x9E3779B9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  m.random = x;
  return x;
}

int random_between(BotMind &m, int lo, int hi) {
  return lo + static_cast<int>(next_random(m) % static_cast<uint32_t>(hi - lo + 1));
}

int abs_int(int v) { return v < 0 ? -v : v; }

bool shot_solid(int x, int y) { return (material_at(x, y) & MAT_OBJECT_SOLID) != 0; }
bool worm_solid(int x, int y) { return (material_at(x, y) & MAT_WORM_SOLID) != 0; }
bool diggable(int x, int y) {
  int32_t m = material_at(x, y);
  return m != -1 && (m & MAT_DIGGABLE) != 0;
}

// Where a worm's body and its muzzle are, in pixels.
int body_x(const Worm &w) { return w.x / 1000; }
int body_y(const Worm &w) { return w.y / 1000 + 5; }
int muzzle_y(const Worm &w) { return w.y / 1000 + 4; }

bool is_enemy(const Worm &me, const Worm &other) {
  if (other.slot == me.slot || other.join_state == JOIN_EMPTY || other.health <= 0)
    return false;
  return !(settings.Teamplay != 0 && other.team == me.team);
}

// The nearest living enemy, one in sight before any other; -1 when there is none.
int pick_target(const Worm &me) {
  int best = -1, best_seen = -1;
  int64_t best_d = 0, best_seen_d = 0;
  for (int i = 0; i < slots_in_use(); i++) {
    const Worm &o = game.worms[i];
    if (!is_enemy(me, o))
      continue;
    int64_t dx = body_x(o) - body_x(me), dy = body_y(o) - body_y(me);
    int64_t d = dx * dx + dy * dy;
    if (best < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
    if (d <= int64_t{SIGHT_PIXELS} * SIGHT_PIXELS && bot_line_clear(body_x(me), muzzle_y(me), body_x(o), body_y(o)) &&
        (best_seen < 0 || d < best_seen_d)) {
      best_seen = i;
      best_seen_d = d;
    }
  }
  return best_seen >= 0 ? best_seen : best;
}

// The aim step whose direction is nearest (dx, dy) once the worm faces dx's way: the largest dot
// product of the step's unit vector with the wanted direction.
int straight_aim(int dx, int dy) {
  int best = LEVEL_AIM;
  int64_t best_dot = INT64_MIN;
  for (int k = 0; k <= MAX_AIM; k++) {
    int64_t dot = int64_t{SineTable[k]} * abs_int(dx) + int64_t{CosineTable[k]} * dy;
    if (dot > best_dot) {
      best_dot = dot;
      best = k;
    }
  }
  return best;
}

// Hard: the aim step, near the straight one, whose simulated shot (the weapon's speed, steps and
// gravity, as the world moves it) passes nearest the target.
int ballistic_aim(const WeaponDef &W, int dx, int dy, int straight) {
  if (W.Gravity == 0)
    return straight;
  int best = straight;
  int64_t best_miss = INT64_MAX;
  int64_t tx = int64_t{abs_int(dx)} * 1000, ty = int64_t{dy} * 1000;
  for (int k = straight - 8; k <= straight + 8; k++) {
    if (k < 0 || k > MAX_AIM)
      continue;
    int64_t x = 7 * SineTable[k], y = 7 * CosineTable[k];
    int64_t vx = int64_t{SineTable[k]} * W.InitialSpeed / 1000, vy = int64_t{CosineTable[k]} * W.InitialSpeed / 1000;
    int64_t miss = INT64_MAX;
    for (int step = 0; step < BALLISTIC_STEPS; step++) {
      x += vx;
      y += vy;
      vy += W.Gravity;
      int64_t ex = (x - tx) / 1000, ey = (y - ty) / 1000;
      int64_t d = ex * ex + ey * ey;
      if (d < miss)
        miss = d;
      if (x > tx + 50000 || y > ty + 200000)
        break;
    }
    if (miss < best_miss) {
      best_miss = miss;
      best = k;
    }
  }
  return best;
}

// Whether the first pixels of a shot at the current aim run into material: firing would only hit
// the wall at its own feet.
bool muzzle_blocked(const Worm &w) {
  int k = w.aim < 0 ? 0 : (w.aim > MAX_AIM ? MAX_AIM : w.aim);
  int sign = w.facing == 0 ? 1 : -1;
  for (int n = 7; n <= 7 + MUZZLE_CLEAR; n++) {
    int x = body_x(w) + sign * SineTable[k] * n / 1000;
    int y = muzzle_y(w) + CosineTable[k] * n / 1000;
    if (shot_solid(x, y))
      return true;
  }
  return false;
}

// Worm-solid pixels in the column `ahead` pixels in front of the worm, beside its body (rows py+2
// to py+8), as the world's side probe counts them.
int wall_ahead(const Worm &w, int dir, int ahead) {
  int count = 0;
  for (int y = w.py + 2; y <= w.py + 8; y++)
    count += worm_solid(w.px + dir * ahead, y) ? 1 : 0;
  return count;
}

bool dig_would_help(const Worm &w, int dir) {
  for (int y = w.py + 2; y <= w.py + 8; y++)
    for (int a = 1; a <= 3; a++)
      if (diggable(w.px + dir * a, y))
        return true;
  return false;
}

// A step it can jump onto: the body's column ahead is blocked low but free high up.
bool step_ahead(const Worm &w, int dir) {
  for (int y = w.py - 8; y <= w.py; y++)
    if (worm_solid(w.px + dir * 2, y))
      return false;
  return true;
}

int current_slot(const Worm &w) { return w.current_slot < 0 || w.current_slot >= WEAPON_SLOTS ? 0 : w.current_slot; }

// Another weapon slot that is loaded, or -1.
int loaded_slot_other_than(const Worm &w, int slot) {
  for (int n = 1; n < WEAPON_SLOTS; n++) {
    int s = (slot + n) % WEAPON_SLOTS;
    if (w.ammo[s] > 0)
      return s;
  }
  return -1;
}

void look_again(BotMind &m, const Worm &w) {
  const Skill &skill = SKILLS[m.skill];
  m.decide_at = game.frame_counter + skill.reaction;
  m.target = pick_target(w);
  m.aim_error = skill.aim_error ? random_between(m, -skill.aim_error, skill.aim_error) : 0;
  if (m.target < 0) {
    // Nobody to fight: it roams, turning at the level's sides.
    if (w.px < 20)
      m.walk_dir = 1;
    else if (w.px > level.Width - 20)
      m.walk_dir = -1;
    else if (m.walk_dir == 0)
      m.walk_dir = random_between(m, 0, 1) ? 1 : -1;
    m.aim_goal = LEVEL_AIM;
    return;
  }
  const Worm &t = game.worms[m.target];
  int dx = body_x(t) - body_x(w), dy = body_y(t) - muzzle_y(w);
  if (dx != 0)
    m.face_dir = dx > 0 ? 1 : -1;
  // Right above or below it, walking to and fro over the target would get it nowhere: it keeps
  // going the way it goes, to find a way up or down.
  if (abs_int(dx) > NEAR_COLUMN && game.frame_counter >= m.detour_until)
    m.walk_dir = dx > 0 ? 1 : -1;
  int aim = straight_aim(dx, dy);
  const WeaponDef *W = weapon_def(w.weapons[current_slot(w)]);
  if (skill.ballistic && W)
    aim = ballistic_aim(*W, dx, dy, aim);
  m.aim_goal = aim;
}

// Standing still too long makes it try, in turn: a jump, digging, its rope, the other way.
void track_stillness(BotMind &m, const Worm &w) {
  // Only getting higher where it comes to stand, or up its rope, is a way out: a hop in place, or
  // a climb it falls back from, leaves it where it was, and it goes on to dig, throw its rope or
  // turn. (Falling lower is no way out either; walking on from there is.)
  bool risen = (w.standing || w.rope_out) && m.anchor_y - w.py >= STILL_RISE;
  if (abs_int(w.px - m.anchor_x) >= STILL_PIXELS || risen) {
    m.anchor_x = w.px;
    m.anchor_y = w.py;
    m.anchor_at = game.frame_counter;
    m.escape = 0;
    return;
  }
  int level_now = (game.frame_counter - m.anchor_at) / STILL_FRAMES;
  if (level_now > 4) {
    // Nothing worked: away from what it faces (where it was stuck, whatever its target says now)
    // for a while, and start over.
    m.walk_dir = w.facing == 0 ? -1 : 1;
    m.detour_until = game.frame_counter + DETOUR_FRAMES;
    m.anchor_at = game.frame_counter;
    level_now = 0;
  }
  m.escape = level_now;
}

// Hauls itself up a rope that holds, until the time is up, the hook is at hand, or it has not
// moved for a while; then lets go.
int climb_rope(BotMind &m, const Worm &w) {
  bool hook_at_hand = abs_int(w.hook_px - w.px) < 12 && abs_int(w.hook_py - w.py) < 12;
  int32_t thrown_at = m.rope_until - CLIMB_FRAMES;
  int32_t still_since = m.anchor_at > thrown_at ? m.anchor_at : thrown_at;
  bool getting_nowhere = game.frame_counter - still_since > CLIMB_FRAMES / 2;
  if (game.frame_counter < m.rope_until && w.hook_fixed && !hook_at_hand && !getting_nowhere)
    return CHANGE | UP;
  m.rope_until = 0;
  // Let go: a fresh press of Jump.
  return (m.last_input & JUMP) ? 0 : JUMP;
}

// The aim step towards `goal`, one step per exchange.
int aim_towards(const Worm &w, int goal) {
  if (w.aim < goal)
    return UP;
  if (w.aim > goal)
    return DOWN;
  return 0;
}

// Fire when aimed at a target in sight, loaded, and not into the wall at its feet.
int fire_if_aimed(const BotMind &m, const Worm &w, bool sees, int distance, int goal) {
  int slot = current_slot(w);
  int facing_dir = w.facing == 0 ? 1 : -1;
  bool aimed = abs_int(w.aim - goal) <= 1 && facing_dir == (m.face_dir != 0 ? m.face_dir : facing_dir);
  if (m.target >= 0 && sees && distance <= SIGHT_PIXELS && aimed && w.ammo[slot] > 0 &&
      w.ready_at[slot] <= game.frame_counter && !muzzle_blocked(w))
    return FIRE;
  return 0;
}

bool floor_diggable(const Worm &w, int dir) { return diggable(w.px, w.py + 12) || diggable(w.px + dir * 3, w.py + 11); }

// Down through the floor: aim low, then dig.
int dig_down(const Worm &w) { return w.aim > 6 ? DOWN : LEFT | RIGHT; }

// Turns to m.rope_aim, then throws the rope (Change with a fresh Jump) to climb it.
int throw_rope_up(BotMind &m, const Worm &w) {
  if (abs_int(w.aim - m.rope_aim) > 1)
    return aim_towards(w, m.rope_aim);
  if ((m.last_input & (CHANGE | JUMP)) == (CHANGE | JUMP))
    return 0;
  m.rope_until = game.frame_counter + CLIMB_FRAMES;
  m.rope_aim = 0; // another angle next time
  return CHANGE | JUMP;
}

// Standing still: in turn a jump, digging (ahead, else down), the rope at an angle of its own
// choosing; track_stillness then turns it the other way.
int unstick(BotMind &m, const Worm &w) {
  int dir = m.walk_dir != 0 ? m.walk_dir : 1;
  int facing_dir = w.facing == 0 ? 1 : -1;
  int walk = dir > 0 ? RIGHT : LEFT;
  switch (m.escape) {
  case 1:
    return walk | (!(m.last_input & JUMP) && w.standing ? JUMP : 0);
  case 2:
    if (facing_dir != dir)
      return walk;
    if (dig_would_help(w, dir))
      return aim_towards(w, LEVEL_AIM) | LEFT | RIGHT;
    if (floor_diggable(w, dir))
      return dig_down(w);
    return walk;
  default:
    if (m.rope_aim == 0)
      m.rope_aim = random_between(m, 18, 30);
    return throw_rope_up(m, w);
  }
}

int think_alive(BotMind &m, const Worm &w) {
  track_stillness(m, w);
  if (w.rope_out && m.rope_until != 0)
    return climb_rope(m, w);
  if (w.rope_out) // a rope it did not mean to keep
    return (m.last_input & JUMP) ? 0 : JUMP;
  if (game.frame_counter >= m.decide_at || (m.target >= 0 && !is_enemy(w, game.worms[m.target])))
    look_again(m, w);

  // A weapon that is reloading is swapped for a loaded one: Change with a fresh Right.
  int slot = current_slot(w);
  if (w.ammo[slot] <= 0) {
    int other = loaded_slot_other_than(w, slot);
    if (other >= 0)
      return (m.last_input & (LEFT | RIGHT)) ? 0 : CHANGE | RIGHT;
  }

  bool sees = false;
  int distance = 0;
  if (m.target >= 0) {
    const Worm &t = game.worms[m.target];
    int dx = body_x(t) - body_x(w), dy = body_y(t) - body_y(w);
    distance = abs_int(dx) + abs_int(dy);
    sees = distance < 2 * SIGHT_PIXELS && bot_line_clear(body_x(w), muzzle_y(w), body_x(t), body_y(t));
  }
  int goal = m.aim_goal + m.aim_error;
  goal = goal < 0 ? 0 : (goal > MAX_AIM ? MAX_AIM : goal);

  if (m.escape >= 1) {
    int input = unstick(m, w);
    // It keeps shooting at what it sees while it tries (never with Change held).
    return (input & CHANGE) ? input : input | fire_if_aimed(m, w, sees, distance, goal);
  }

  int dir = m.walk_dir != 0 ? m.walk_dir : 1;
  int facing_dir = w.facing == 0 ? 1 : -1;

  // A target out of sight far above: up the rope now and then; far below: down through the
  // floor where it is earth.
  if (m.target >= 0 && !sees && w.standing) {
    int dy = body_y(game.worms[m.target]) - body_y(w);
    if (m.rope_aim != 0 || (dy < -HEIGHT_TO_CLIMB && game.frame_counter >= m.vertical_at)) {
      if (m.rope_aim == 0) {
        m.rope_aim = random_between(m, 22, 30);
        m.vertical_at = game.frame_counter + VERTICAL_PAUSE;
      }
      return throw_rope_up(m, w);
    }
    if (dy > HEIGHT_TO_CLIMB && abs_int(body_x(game.worms[m.target]) - body_x(w)) < 3 * NEAR_COLUMN &&
        floor_diggable(w, dir) && facing_dir == dir)
      return dig_down(w);
  }

  int input = aim_towards(w, goal);
  bool walk = m.target < 0 || !sees || distance > CLOSE_IN;
  if (sees && distance <= SHOOTING_RANGE)
    walk = distance > CLOSE_IN && distance > SHOOTING_RANGE / 2;
  if (sees && m.face_dir != 0)
    dir = m.face_dir; // towards what it sees; turning to it is a step that way
  if (facing_dir != dir)
    walk = true;
  if (walk) {
    int blocked = wall_ahead(w, dir, 2);
    if (blocked >= 5 && facing_dir == dir && dig_would_help(w, dir)) {
      input |= LEFT | RIGHT; // a wall of earth: dig the way it faces
    } else {
      input |= dir > 0 ? RIGHT : LEFT;
      if (blocked >= 2 && step_ahead(w, dir) && !(m.last_input & JUMP) && w.standing)
        input |= JUMP;
    }
  }
  return input | fire_if_aimed(m, w, sees, distance, goal);
}

} // namespace

bool bot_line_clear(int x0, int y0, int x1, int y1) {
  int dx = abs_int(x1 - x0), dy = -abs_int(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (int n = 0; n < 2 * SIGHT_PIXELS; n++) {
    if (x0 == x1 && y0 == y1)
      return true;
    if (shot_solid(x0, y0))
      return false;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return false;
}

void bots_reset() {
  for (int i = 0; i < MAX_PLAYERS; i++) {
    minds[i] = BotMind{};
    dead_since[i] = -1;
  }
}

void bot_seat(int slot, int skill, uint32_t seed) {
  if (slot < 0 || slot >= MAX_PLAYERS)
    return;
  BotMind &m = minds[slot];
  m = BotMind{};
  m.active = true;
  m.skill = skill < BOT_SKILL_EASY ? BOT_SKILL_EASY : (skill > BOT_SKILL_HARD ? BOT_SKILL_HARD : skill);
  m.random = seed ? seed : 0x2545F491u;
  m.target = -1;
  m.walk_dir = 1;
  m.face_dir = 1;
  m.aim_goal = LEVEL_AIM;
  dead_since[slot] = -1;
}

void bot_leave(int slot) {
  if (slot >= 0 && slot < MAX_PLAYERS)
    minds[slot] = BotMind{};
}

bool bot_in_slot(int slot) { return slot >= 0 && slot < MAX_PLAYERS && minds[slot].active; }

int bot_skill(int slot) { return bot_in_slot(slot) ? minds[slot].skill : -1; }

const BotMind &bot_mind(int slot) { return minds[slot >= 0 && slot < MAX_PLAYERS ? slot : 0]; }

int bot_think(int slot) {
  if (!bot_in_slot(slot))
    return 0;
  BotMind &m = minds[slot];
  const Worm &w = game.worms[slot];
  int input = 0;
  if (w.join_state == JOIN_IN_GAME) {
    if (w.health <= 0) {
      if (dead_since[slot] < 0)
        dead_since[slot] = game.frame_counter;
      // Back to the fight, once it has "noticed": Change.
      if (game.frame_counter - dead_since[slot] >= SKILLS[m.skill].respawn)
        input = CHANGE;
      m.rope_until = 0;
    } else {
      dead_since[slot] = -1;
      input = think_alive(m, w);
    }
  }
  m.last_input = input & 0x7F;
  return m.last_input;
}
