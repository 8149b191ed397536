// The mind of a computer player: what it knows of the others, where it heads and by which way,
// when it fights, with which weapon and aim, when it backs off, how it gets unstuck when no way
// helps, and coming back when dead (its senses are in senses.cpp, its moves in path_follow.cpp).
// Distances are in pixels and times in frames unless a name says otherwise.
#include "bots/bot.h"

#include "bots/arsenal.h"
#include "bots/level_watch.h"
#include "bots/motion_model.h"
#include "bots/nav_graph.h"
#include "bots/senses.h"
#include "content/level.h"
#include "content/weapon_defs.h"
#include "world/firing.h"
#include "world/game_state.h"
#include "world/trig_tables.h"
#include "world/worm_motion.h"

namespace {

constexpr int JUMP = PRESS_JUMP;
constexpr int FIRE = PRESS_FIRE;
constexpr int CHANGE = PRESS_CHANGE;
constexpr int LEFT = PRESS_LEFT;
constexpr int RIGHT = PRESS_RIGHT;
constexpr int UP = PRESS_UP;
constexpr int DOWN = PRESS_DOWN;

// Finding and keeping a way.
constexpr int32_t REPLAN_FRAMES = 100;  // a way is planned again this often
constexpr int GOAL_MOVED = 40;          // a goal that moved this far gets a new way
constexpr int SEARCH_BUDGET = 800;      // nodes all computer players search in one exchange
constexpr int SEARCH_SHARE = 450;       // of which one takes at most
constexpr int WAY_TAKEN_UP = 8;         // a new way is taken up from a step this near
constexpr int32_t SEARCH_PATIENCE = 40; // frames it waits for a way before it steers by sight
constexpr int CATCH_UP_FRAMES = 400;    // model frames the map spends catching up an exchange
constexpr int32_t AVOID_FRAMES = 600;   // a move that failed is left out this long
constexpr int REACHED = 24;             // a start point is reached this near...
constexpr int REACHED_SPOT = 8;         // ...and a remembered spot this near
constexpr int32_t MEMORY_FRAMES = 800;  // a sighting older than this is no guide
// Fighting.
constexpr int FIGHT_STRAIGHT = 300; // ranges it fights from where it stands, by weapon role
constexpr int FIGHT_LOB = 260;
constexpr int FIGHT_CLOSE = 80;
constexpr int FIGHT_DIGGER = 150;
constexpr int THREAT_RANGE = 250;   // a hurt one turns on an enemy it does not see this near
constexpr int32_t HURT_FRAMES = 40; // for this long
constexpr int QUIET_RANGE = 300;    // no enemy known nearer: time to reload
constexpr int POINT_BLANK = 60;
constexpr int TOO_CLOSE = 10;
constexpr int PRE_AIM_RANGE = 300; // an enemy known this near is aimed at before it shows
constexpr int64_t LEAD_FRAMES =
    60; // a shot's flight it allows for at most           // nearer than this sideways, shots fly past the other     //
        // farther than this it fires only when aimed exactly
constexpr int RETREAT_RANGE = 220; // a hurt one backs off from an enemy this near
constexpr int32_t RETREAT_FRAMES = 120;
constexpr int BELOW = 30;               // a target this far below is dug down to
constexpr int WEAPON_MARGIN = 15;       // a weapon this much better (damage) is worth changing to
constexpr int BURST_FRAMES = 60;        // a fight's next moment, in which the rounds loaded count
constexpr int SURE_HIT = 120;           // a straight shot nearer than this seldom misses
constexpr int32_t WEAPON_PATIENCE = 40; // frames between two choices of weapon
constexpr int32_t FIGHT_STALL = 120;    // fighting this long without a shot: it moves
constexpr int32_t REPOSITION_FRAMES = 80;
constexpr int LOB_RANGE = 250;        // an enemy behind cover this near gets a lob
constexpr int64_t LOB_MISS = 16 * 16; // a lob that passes this near (squared pixels) is thrown
// Getting unstuck where no way helps.
constexpr int STILL_BOX = 24;          // staying within a box this size counts as getting nowhere
constexpr int32_t STILL_FRAMES = 40;   // each second standing still it tries harder to move
constexpr int32_t CLIMB_FRAMES = 50;   // how long it hauls itself up a rope thrown to get unstuck
constexpr int32_t DETOUR_FRAMES = 160; // how long it keeps to the other way once it gave up one
constexpr int32_t STUCK_FRAMES = 160;  // standing still this long with a way that gets nowhere
constexpr int32_t BURIED_FRAMES = 240; // shut in rock this long: a shot at its own feet
constexpr int32_t WANDER_FRAMES = 200; // stuck, it heads elsewhere this long

struct Skill {
  int32_t reaction;    // frames between fresh looks at the world
  int aim_error;       // aim steps it may be off by, either way
  int32_t respawn;     // frames it lies dead before pressing Change
  bool ballistic;      // allows for the weapon's speed and gravity
  int rope_cost;       // per mille: how much dearer than it is the rope seems to it
  int32_t hears_every; // frames between fresh ideas of where everyone is
  int retreat_health;  // it backs off below this health (0: never)
  int32_t hop_every;   // frames between hops aside while it fights (0: never)
  bool picks_weapons;  // it takes the weapon that fits; else it fires what it holds
  bool tracks;         // once it fights one, its aim follows it between looks
  bool leads;          // it aims where a moving target will be
  bool screen_sight;   // it sees only what is on its screen
  int straight_range;  // it fires straight shots at targets no farther than this
};
// Easy is a first-timer: slow, rough, rarely on the rope, it loses track of the others and
// never picks its weapon. Hard reacts at once, aims true and knows the fight.
constexpr Skill SKILLS[3] = {
    {16, 3, 60, false, 6000, 400, 0, 0, false, false, false, true, 160},
    {8, 1, 30, true, 2500, 120, 30, 90, true, true, true, false, 220},
    {2, 0, 8, true, 1800, 40, 40, 60, true, true, true, false, 260},
};

BotMind minds[MAX_PLAYERS];
int32_t dead_since[MAX_PLAYERS];
PathSearch searches[MAX_PLAYERS];
// The exchange the shared work was last done for, and the search it has left.
int32_t exchange_frame;
bool exchange_begun;
int search_left;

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

int sign_of(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
int facing_dir(const Worm &w) { return w.facing == 0 ? 1 : -1; }
int current_slot(const Worm &w) { return w.current_slot < 0 || w.current_slot >= WEAPON_SLOTS ? 0 : w.current_slot; }
int32_t now() { return game.frame_counter; }

// The map follows the level: built at a match's first exchange, brought up to date at each.
void begin_exchange() {
  if (exchange_begun && exchange_frame == now())
    return;
  exchange_begun = true;
  exchange_frame = now();
  if (!nav_ready() || nav.width != level.Width || nav.height != level.Height) {
    nav_build();
    level_watch_reset();
    for (PathSearch &s : searches)
      search_forget(s);
    for (BotMind &m : minds) {
      m.has_path = false;
      m.searching = false;
    }
  }
  level_watch();
  nav_catch_up(CATCH_UP_FRAMES);
  search_left = SEARCH_BUDGET;
}

// What it knows of the others: where it saw them, and now and then where they all are.
void take_notice(BotMind &m, const Worm &w) {
  const Skill &skill = SKILLS[m.skill];
  bool hears = now() - m.heard_at >= skill.hears_every;
  if (hears)
    m.heard_at = now();
  for (int i = 0; i < slots_in_use(); i++) {
    const Worm &o = game.worms[i];
    if (!is_enemy(w, o))
      continue;
    if (hears || i == m.target) {
      m.seen_x[i] = o.px;
      m.seen_y[i] = o.py;
      m.seen_at[i] = now();
    }
  }
}

const WeaponDef *weapon_in(const Worm &w, int slot) { return weapon_def(w.weapons[slot]); }

int fight_range(const WeaponDef *weapon) {
  if (!weapon)
    return FIGHT_STRAIGHT;
  switch (weapon_role(*weapon)) {
  case ROLE_LOB:
    return FIGHT_LOB;
  case ROLE_CLOSE: {
    int reach = weapon_reach(*weapon);
    return reach < FIGHT_CLOSE ? (reach > 20 ? reach : 20) : FIGHT_CLOSE;
  }
  case ROLE_DIGGER:
    return FIGHT_DIGGER;
  default:
    return FIGHT_STRAIGHT;
  }
}

// How well the weapon in `slot` fits, as the damage it can deal in the next second and a half
// from the rounds it has loaded, weighed by how likely they hit from here: a straight shot does
// best near and in the open, the close one only within its reach, a lob best over cover, a
// digger only at a target below. -1 for a weapon that is not loaded.
int weapon_score(const Worm &w, const Worm &t, int slot, bool clear, int distance) {
  const WeaponDef *weapon = weapon_in(w, slot);
  if (!weapon || w.ammo[slot] <= 0)
    return -1;
  int dx = body_x(t) - body_x(w), dy = body_y(t) - body_y(w);
  int delay = weapon->FireDelay < 1 ? 1 : weapon->FireDelay;
  int64_t rounds = 1 + BURST_FRAMES / delay;
  if (rounds > w.ammo[slot])
    rounds = w.ammo[slot];
  int64_t burst = rounds * weapon_damage(*weapon); // damage
  int per_mille = 100;
  switch (weapon_role(*weapon)) {
  case ROLE_STRAIGHT:
    per_mille = !clear ? 150 : (distance <= SURE_HIT ? 1000 : 1000 * SURE_HIT / distance);
    break;
  case ROLE_CLOSE:
    per_mille = distance <= weapon_reach(*weapon) && distance <= FIGHT_CLOSE ? 1000 : 50;
    break;
  case ROLE_LOB:
    per_mille = clear ? 500 : 900;
    break;
  default:
    per_mille = dy > BELOW && abs_int(dx) < 2 * BELOW ? 900 : 50;
    break;
  }
  if (w.ready_at[slot] > now())
    per_mille /= 2;
  int64_t score = burst * per_mille / 1000;
  return score > 100000 ? 100000 : static_cast<int>(score);
}

// The slot it takes in hand: the one that fits best, unless the one in hand does nearly as well
// (changing costs a moment without walking or firing); -1 when nothing is loaded.
int choose_weapon(const Worm &w, const Worm &t, bool clear, int distance) {
  int held = current_slot(w), held_score = weapon_score(w, t, held, clear, distance);
  int best = held_score >= 0 ? held : -1, best_score = held_score + WEAPON_MARGIN;
  for (int slot = 0; slot < WEAPON_SLOTS; slot++) {
    int score = weapon_score(w, t, slot, clear, distance);
    if (score >= 0 && (best < 0 || score > best_score)) {
      best = slot;
      best_score = score;
    }
  }
  return best;
}

int aim_at(const BotMind &m, const Worm &w, const Worm &t, int slot) {
  // At the middle of the body, or at the head where only the head shows above a ledge.
  int ty = body_y(t);
  if (!bot_line_clear(body_x(w), muzzle_y(w), body_x(t), ty) &&
      bot_line_clear(body_x(w), muzzle_y(w), body_x(t), t.y / 1000 + WORM_SIDE_TOP))
    ty = t.y / 1000 + WORM_SIDE_TOP;
  int dx = body_x(t) - body_x(w), dy = ty - muzzle_y(w);
  // Where the target will be when the shot gets there, at its speed now.
  const WeaponDef *shot = weapon_in(w, slot);
  if (shot && SKILLS[m.skill].leads) {
    int64_t speed = int64_t{shot->InitialSpeed} * (shot->PhysicsLoop > 0 ? shot->PhysicsLoop : 1); // milli-px a frame
    int64_t along = abs_int(dx) + abs_int(dy);
    if (speed > 0) {
      int64_t frames = along * 1000 / speed;
      if (frames > LEAD_FRAMES)
        frames = LEAD_FRAMES;
      dx += static_cast<int>(int64_t{t.vx} * frames / 1000);
      dy += static_cast<int>(int64_t{t.vy} * frames / 1000);
    }
  }
  int aim = straight_aim(dx, dy);
  const WeaponDef *weapon = weapon_in(w, slot);
  if (SKILLS[m.skill].ballistic && weapon)
    aim = ballistic_aim(*weapon, body_x(w), muzzle_y(w), sign_of(dx) ? sign_of(dx) : facing_dir(w), dx, dy, aim);
  return aim;
}

// Whether it knows of an enemy near (seen or heard of lately).
bool enemy_known_near(const BotMind &m, const Worm &w) {
  for (int i = 0; i < slots_in_use(); i++) {
    if (m.seen_at[i] < 0 || now() - m.seen_at[i] > MEMORY_FRAMES || !is_enemy(w, game.worms[i]))
      continue;
    int dx = m.seen_x[i] - w.px, dy = m.seen_y[i] - w.py;
    if (abs_int(dx) + abs_int(dy) < QUIET_RANGE)
      return true;
  }
  return false;
}

int nearest_known(const BotMind &m, const Worm &w, int range) {
  int best = -1, best_d = range + 1;
  for (int i = 0; i < slots_in_use(); i++) {
    if (m.seen_at[i] < 0 || now() - m.seen_at[i] > MEMORY_FRAMES || !is_enemy(w, game.worms[i]))
      continue;
    int d = abs_int(m.seen_x[i] - w.px) + abs_int(m.seen_y[i] - w.py);
    if (d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

int nearest_threat(const Worm &w) {
  int best = -1;
  int64_t best_d = int64_t{THREAT_RANGE} * THREAT_RANGE + 1;
  for (int i = 0; i < slots_in_use(); i++) {
    const Worm &o = game.worms[i];
    if (!is_enemy(w, o))
      continue;
    int64_t dx = o.px - w.px, dy = o.py - w.py;
    if (dx * dx + dy * dy < best_d) {
      best = i;
      best_d = dx * dx + dy * dy;
    }
  }
  return best;
}

// An enemy it knows to be near behind cover gets a lob over it, when one is loaded and its arc
// (tried in full) comes down close to where the enemy is.
void look_for_a_lob(BotMind &m, const Worm &w) {
  int lob = -1;
  for (int slot = 0; slot < WEAPON_SLOTS && lob < 0; slot++) {
    const WeaponDef *weapon = weapon_in(w, slot);
    if (weapon && w.ammo[slot] > 0 && weapon_role(*weapon) == ROLE_LOB)
      lob = slot;
  }
  if (lob < 0)
    return;
  for (int i = 0; i < slots_in_use(); i++) {
    if (m.seen_at[i] < 0 || now() - m.seen_at[i] > SKILLS[m.skill].hears_every || !is_enemy(w, game.worms[i]))
      continue;
    int dx = m.seen_x[i] - w.px, dy = m.seen_y[i] + WORM_MIDDLE_ROW - muzzle_y(w);
    if (abs_int(dx) + abs_int(dy) > LOB_RANGE || dx == 0)
      continue;
    int64_t miss = 0;
    int aim =
        ballistic_aim(*weapon_in(w, lob), body_x(w), muzzle_y(w), sign_of(dx), dx, dy, AIM_LEVEL, AIM_LEVEL, &miss);
    if (miss > LOB_MISS)
      continue;
    m.lob_target = i;
    m.weapon = lob;
    m.weapon_at = now();
    m.face_dir = sign_of(dx);
    m.aim_goal = aim;
    return;
  }
}

void look_again(BotMind &m, const Worm &w) {
  const Skill &skill = SKILLS[m.skill];
  m.decide_at = now() + skill.reaction;
  m.target = pick_target(w, skill.screen_sight);
  // Hit by someone it does not see: it turns on the nearest enemy around, as a player looks
  // where the shots come from.
  if (m.target < 0 && now() < m.hurt_until)
    m.target = nearest_threat(w);
  m.aim_error = skill.aim_error ? random_between(m, -skill.aim_error, skill.aim_error) : 0;
  m.lob_target = -1;
  if (m.target < 0) {
    m.aim_goal = AIM_LEVEL;
    if (skill.picks_weapons) {
      // Aimed ahead at where the nearest enemy it knows of will show, as a practised player
      // keeps the crosshair where trouble comes from.
      int near = nearest_known(m, w, PRE_AIM_RANGE);
      if (near >= 0)
        m.aim_goal = straight_aim(m.seen_x[near] - w.px, m.seen_y[near] - w.py);
      look_for_a_lob(m, w);
    }
    return;
  }
  const Worm &t = game.worms[m.target];
  int dx = body_x(t) - body_x(w);
  if (dx != 0)
    m.face_dir = dx > 0 ? 1 : -1;
  if (!skill.picks_weapons || now() - m.weapon_at < WEAPON_PATIENCE) {
    if (w.ammo[m.weapon] <= 0)
      m.weapon = current_slot(w);
  } else {
    int distance = abs_int(dx) + abs_int(body_y(t) - body_y(w));
    int slot = choose_weapon(w, t, true, distance);
    if (slot >= 0 && slot != m.weapon) {
      m.weapon = slot;
      m.weapon_at = now();
    }
  }
  m.aim_goal = aim_at(m, w, t, m.weapon);
}

// A loaded digger when an enemy it knows of lies right below it, within the digger's reach; -1
// otherwise.
int digger_below(const BotMind &m, const Worm &w) {
  for (int slot = 0; slot < WEAPON_SLOTS; slot++) {
    const WeaponDef *weapon = weapon_in(w, slot);
    if (!weapon || w.ammo[slot] <= 0 || weapon_role(*weapon) != ROLE_DIGGER)
      continue;
    for (int i = 0; i < slots_in_use(); i++) {
      if (m.seen_at[i] < 0 || now() - m.seen_at[i] > MEMORY_FRAMES || !is_enemy(w, game.worms[i]))
        continue;
      int dx = m.seen_x[i] - w.px, dy = m.seen_y[i] - w.py;
      if (dy > BELOW && dy < weapon_reach(*weapon) && abs_int(dx) < dy / 3)
        return slot;
    }
  }
  return -1;
}

// Change and a fresh Left or Right, the shorter way round to the slot it wants.
int change_weapon(const BotMind &m, const Worm &w) {
  int steps = (m.weapon - current_slot(w) + WEAPON_SLOTS) % WEAPON_SLOTS;
  if (steps == 0)
    return 0;
  if (m.last_input & (LEFT | RIGHT))
    return CHANGE; // let go first: each press changes once
  return CHANGE | (steps <= WEAPON_SLOTS / 2 ? RIGHT : LEFT);
}

// The aim step towards `goal`, one step per exchange.
int aim_towards(const Worm &w, int goal) {
  if (w.aim < goal)
    return UP;
  if (w.aim > goal)
    return DOWN;
  return 0;
}

// How far it shoots with a weapon: straight shots as far as its skill hits, the others as far
// as they carry.
int fire_range(const BotMind &m, const WeaponDef *weapon) {
  if (!weapon)
    return 0;
  int role = weapon_role(*weapon);
  if (role == ROLE_STRAIGHT) {
    int reach = weapon_reach(*weapon);
    return reach < SKILLS[m.skill].straight_range ? reach : SKILLS[m.skill].straight_range;
  }
  return fight_range(weapon);
}

// Fire when aimed at a target in sight and in range, loaded, and not into the wall at its feet.
int fire_if_aimed(const BotMind &m, const Worm &w, int goal) {
  int slot = current_slot(w);
  if (m.target < 0)
    return 0;
  const Worm &t = game.worms[m.target];
  int distance = abs_int(body_x(t) - body_x(w)) + abs_int(body_y(t) - body_y(w));
  // Close by, the shots of a step off still hit.
  int slack = distance > POINT_BLANK ? 1 : 2;
  bool aimed = abs_int(w.aim - goal) <= slack && facing_dir(w) == (m.face_dir != 0 ? m.face_dir : facing_dir(w));
  if (aimed && distance <= fire_range(m, weapon_in(w, slot)) && w.ammo[slot] > 0 && w.ready_at[slot] <= now() &&
      !muzzle_blocked(w))
    return FIRE;
  return 0;
}

// ---- Getting unstuck where no way helps: a jump, digging, its rope, the other way. A worm that
// digs or hops to and fro in one spot gets nowhere too: the box, not a still worm, counts.

void track_stillness(BotMind &m, const Worm &w) {
  if (abs_int(w.px - m.anchor_x) > STILL_BOX / 2 || abs_int(w.py - m.anchor_y) > STILL_BOX / 2) {
    m.anchor_x = w.px;
    m.anchor_y = w.py;
    m.anchor_at = now();
    m.boxed_since = now();
    m.escape = 0;
    return;
  }
  int tries = (now() - m.anchor_at) / STILL_FRAMES;
  if (tries > 4) {
    // Nothing worked: away from what it faces for a while, and start over.
    m.walk_dir = w.facing == 0 ? -1 : 1;
    m.detour_until = now() + DETOUR_FRAMES;
    m.anchor_at = now();
    tries = 0;
  }
  if (tries == 2 && m.escape != 2) {
    // The map may be behind what happened here (a hole it missed): found again around it, and a
    // start point elsewhere tried for a while, by another way.
    nav_level_changed(w.px - STILL_BOX, w.py - STILL_BOX, w.px + STILL_BOX, w.py + STILL_BOX + WORM_FEET_ROW);
    m.wander_until = now() + WANDER_FRAMES;
    m.next_start = random_between(m, 0, MAX_START_POINTS - 1);
    m.has_path = false;
  }
  m.escape = tries;
}

// Hauls itself up a rope that holds, until the time is up, the hook is at hand, or it has not
// moved for a while; then lets go.
int climb_rope(BotMind &m, const Worm &w) {
  bool hook_at_hand = abs_int(w.hook_px - w.px) < 12 && abs_int(w.hook_py - w.py) < 12;
  int32_t thrown_at = m.rope_until - CLIMB_FRAMES;
  int32_t still_since = m.anchor_at > thrown_at ? m.anchor_at : thrown_at;
  bool getting_nowhere = now() - still_since > CLIMB_FRAMES / 2;
  if (now() < m.rope_until && w.hook_fixed && !hook_at_hand && !getting_nowhere)
    return CHANGE | UP;
  m.rope_until = 0;
  return (m.last_input & JUMP) ? 0 : JUMP; // let go: a fresh press of Jump
}

// Down through the floor: aim low, then dig.
int dig_down(const Worm &w) { return w.aim > 6 ? DOWN : LEFT | RIGHT; }

// Turns to m.rope_aim, then throws the rope (Change with a fresh Jump) to climb it.
int throw_rope_up(BotMind &m, const Worm &w) {
  if (abs_int(w.aim - m.rope_aim) > 1)
    return aim_towards(w, m.rope_aim);
  if ((m.last_input & (CHANGE | JUMP)) == (CHANGE | JUMP))
    return 0;
  m.rope_until = now() + CLIMB_FRAMES;
  m.rope_aim = 0; // another angle next time
  return CHANGE | JUMP;
}

int unstick(BotMind &m, const Worm &w) {
  int dir = m.walk_dir != 0 ? m.walk_dir : 1;
  int walk = dir > 0 ? RIGHT : LEFT;
  switch (m.escape) {
  case 1:
    return walk | (!(m.last_input & JUMP) && w.standing ? JUMP : 0);
  case 2:
    if (facing_dir(w) != dir)
      return walk;
    if (dig_would_help(w, dir))
      return aim_towards(w, AIM_LEVEL) | LEFT | RIGHT;
    if (floor_diggable(w, dir))
      return dig_down(w);
    return walk;
  default:
    if (m.rope_aim == 0)
      m.rope_aim = random_between(m, 18, 30);
    return throw_rope_up(m, w);
  }
}

// Where no way is known: straight for the goal, digging earth that stands in front of it and
// jumping onto steps.
int steer_to(BotMind &m, const Worm &w, int goal_x) {
  int dir = sign_of(goal_x - w.px);
  if (dir == 0 || now() < m.detour_until)
    dir = m.walk_dir != 0 ? m.walk_dir : 1;
  else
    m.walk_dir = dir;
  int blocked = wall_ahead(w, dir, 2);
  if (blocked >= 5 && facing_dir(w) == dir && dig_would_help(w, dir))
    return aim_towards(w, AIM_LEVEL) | LEFT | RIGHT; // a wall of earth: dig the way it faces
  int input = dir > 0 ? RIGHT : LEFT;
  if (blocked >= 2 && step_ahead(w, dir) && !(m.last_input & JUMP) && w.standing)
    input |= JUMP;
  return input;
}

// ---- Where it goes and by which way.

void avoid(BotMind &m, int from, int to) {
  int slot = 0;
  for (int i = 1; i < BOT_AVOIDED; i++)
    if (m.avoid_until[i] < m.avoid_until[slot])
      slot = i;
  m.avoid_from[slot] = from;
  m.avoid_to[slot] = to;
  m.avoid_until[slot] = now() + AVOID_FRAMES;
}

SearchCosts costs_of(BotMind &m) {
  SearchCosts c;
  c.rope = SKILLS[m.skill].rope_cost;
  int n = 0;
  for (int i = 0; i < BOT_AVOIDED; i++)
    if (m.avoid_until[i] > now()) {
      m.avoid_from[n] = m.avoid_from[i];
      m.avoid_to[n] = m.avoid_to[i];
      m.avoid_until[n] = m.avoid_until[i];
      n++;
    }
  for (int i = n; i < BOT_AVOIDED; i++)
    m.avoid_until[i] = 0;
  c.avoid_from = m.avoid_from;
  c.avoid_to = m.avoid_to;
  c.avoid_count = n;
  return c;
}

// Where it heads: the target it sees, else the nearest player it saw or heard of lately, else
// the start points in turn (where players come back).
void choose_goal(BotMind &m, const Worm &w, int &gx, int &gy) {
  if (m.wander_until > now() && level.start_point_count > 0) {
    const StartPoint &p = level.start_points[m.next_start % level.start_point_count];
    gx = p.x;
    gy = p.y;
    return;
  }
  if (m.target >= 0) {
    gx = game.worms[m.target].px;
    gy = game.worms[m.target].py;
    return;
  }
  int best = -1;
  int64_t best_d = 0;
  for (int i = 0; i < slots_in_use(); i++) {
    if (m.seen_at[i] < 0 || now() - m.seen_at[i] > MEMORY_FRAMES || !is_enemy(w, game.worms[i]))
      continue;
    int64_t dx = m.seen_x[i] - w.px, dy = m.seen_y[i] - w.py;
    if (abs_int(static_cast<int>(dx)) < REACHED_SPOT && abs_int(static_cast<int>(dy)) < REACHED_SPOT) {
      m.seen_at[i] = -1; // nobody there any more
      continue;
    }
    int64_t d = dx * dx + dy * dy;
    if (best < 0 || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  if (best >= 0) {
    gx = m.seen_x[best];
    gy = m.seen_y[best];
    return;
  }
  int count = level.start_point_count;
  if (count <= 0) {
    gx = w.px;
    gy = w.py;
    return;
  }
  m.next_start = (m.next_start % count + count) % count;
  const StartPoint &p = level.start_points[m.next_start];
  if (abs_int(p.x - w.px) < REACHED && abs_int(p.y - w.py) < REACHED) {
    m.next_start = (m.next_start + 1) % count;
  }
  gx = level.start_points[m.next_start].x;
  gy = level.start_points[m.next_start].y;
}

// A hurt one backs off to the start point farthest from the enemy it sees.
void retreat_goal(const Worm &t, int &gx, int &gy) {
  int64_t best_d = -1;
  for (int i = 0; i < level.start_point_count; i++) {
    int64_t dx = level.start_points[i].x - t.px, dy = level.start_points[i].y - t.py;
    if (dx * dx + dy * dy > best_d) {
      best_d = dx * dx + dy * dy;
      gx = level.start_points[i].x;
      gy = level.start_points[i].y;
    }
  }
}

// A way found by a search that began some exchanges ago: it starts from where the worm was, so
// the worm takes it up from the step it has come to since.
void take_way(BotMind &m, const PathSearch &s, const Worm &w) {
  search_path(s, m.path);
  follow_start(m.follow, now());
  int best = -1, best_d = WAY_TAKEN_UP;
  for (int k = 0; k < m.path.count; k++) {
    int d = abs_int(m.path.steps[k].x - w.px) + abs_int(m.path.steps[k].y - w.py);
    if (d <= best_d) {
      best = k;
      best_d = d;
    }
  }
  if (best >= 0 && m.path.steps[best].edge.move != NAV_DIG)
    m.follow.step = best + 1;
  m.has_path = true;
  m.searching = false;
}

// Keeps a way to (gx, gy): plans one when it has none, when the goal moved, now and then, and
// after a move that failed; the search goes on over exchanges within the shared budget.
void keep_way(BotMind &m, int slot, const Worm &w, int gx, int gy, bool busy) {
  PathSearch &s = searches[slot];
  if (m.searching) {
    int share = search_left < SEARCH_SHARE ? search_left : SEARCH_SHARE;
    if (share > 0)
      search_left -= search_run(s, share);
    if (s.state == SEARCH_DONE && !busy) {
      take_way(m, s, w);
    } else if (s.state != SEARCH_RUNNING) {
      m.searching = false;
    }
    return;
  }
  if (busy)
    return;
  bool moved = !m.has_path || abs_int(gx - m.goal_x) > GOAL_MOVED || abs_int(gy - m.goal_y) > GOAL_MOVED;
  bool stale = now() - m.planned_at > REPLAN_FRAMES;
  bool finished = m.has_path && m.follow.step >= m.path.count;
  if (!moved && !stale && !(finished && !m.path.whole))
    return;
  int from = nav_node_for(w.px, w.py), to = nav_node_for(gx, gy);
  if (to < 0)
    to = nav_place_at(gx, gy);
  m.planned_at = now();
  if (from < 0 || to < 0) {
    m.has_path = false;
    return;
  }
  m.goal_x = gx;
  m.goal_y = gy;
  search_begin(s, from, to, costs_of(m));
  m.searching = s.state == SEARCH_RUNNING;
  if (m.searching) {
    int share = search_left < SEARCH_SHARE ? search_left : SEARCH_SHARE;
    if (share > 0)
      search_left -= search_run(s, share);
    if (s.state == SEARCH_DONE) {
      take_way(m, s, w);
    }
  }
}

// The keys that take it along its way (or, with none, straight for the goal).
int go(BotMind &m, int slot, const Worm &w, int gx, int &aim_wanted, bool &busy) {
  busy = false;
  // Waiting a moment for the way beats walking off the wrong way.
  if (!m.has_path)
    return m.searching && now() - m.planned_at < SEARCH_PATIENCE ? 0 : steer_to(m, w, gx);
  FollowResult r = follow_path(m.path, m.follow, w, m.last_input);
  busy = r.busy;
  aim_wanted = r.aim;
  if (r.failed) {
    const PathStep &s = m.path.steps[m.follow.step];
    int from = m.follow.step > 0 ? m.path.steps[m.follow.step - 1].node : searches[slot].start;
    avoid(m, from, s.node);
    m.has_path = false;
    m.planned_at = now() - REPLAN_FRAMES - 1;
    return steer_to(m, w, gx);
  }
  if (r.done) // at the way's end: on towards a goal it could not find a way to
    return !m.path.whole || abs_int(gx - w.px) > REACHED ? steer_to(m, w, gx) : 0;
  return r.input;
}

int think_alive(int slot, BotMind &m, const Worm &w) {
  const Skill &skill = SKILLS[m.skill];
  track_stillness(m, w);
  if (w.health < m.last_health) {
    m.hurt_until = now() + HURT_FRAMES;
    if (m.target < 0)
      m.decide_at = now() + (skill.reaction < HURT_FRAMES ? skill.reaction : HURT_FRAMES) / 2;
  }
  m.last_health = w.health;
  bool rope_move = m.has_path && m.follow.step < m.path.count && m.path.steps[m.follow.step].edge.move == NAV_ROPE &&
                   m.follow.rope != ROPE_READY;
  if (w.rope_out && m.rope_until != 0)
    return climb_rope(m, w);
  if (w.rope_out && !rope_move) // a rope it did not mean to keep
    return (m.last_input & JUMP) ? 0 : JUMP;
  if (now() >= m.decide_at || (m.target >= 0 && !is_enemy(w, game.worms[m.target])))
    look_again(m, w);
  else if (skill.tracks && m.target >= 0 && sees_worm(w, game.worms[m.target], skill.screen_sight))
    m.aim_goal = aim_at(m, w, game.worms[m.target], m.weapon); // it follows the one it fights
  take_notice(m, w);

  int goal_aim = m.aim_goal + m.aim_error;
  goal_aim = goal_aim < 0 ? 0 : (goal_aim > AIM_UP ? AIM_UP : goal_aim); // as far as a worm turns

  // The fight: the target it sees, from where it stands while the weapon in hand reaches.
  const Worm *t = m.target >= 0 ? &game.worms[m.target] : nullptr;
  int distance = t ? abs_int(body_x(*t) - body_x(w)) + abs_int(body_y(*t) - body_y(w)) : 0;
  bool loaded_any = false;
  for (int s = 0; s < WEAPON_SLOTS; s++)
    loaded_any |= w.ammo[s] > 0;
  // Hurt and with nothing to fire back at once, it backs off while it reloads.
  bool ready_any = false;
  for (int s = 0; s < WEAPON_SLOTS; s++)
    ready_any |= w.ammo[s] > 0 && w.ready_at[s] <= now() + skill.reaction;
  if (t && skill.retreat_health > 0 && w.health < skill.retreat_health && distance < RETREAT_RANGE && !ready_any &&
      m.retreat_until < now() && level.start_point_count > 1)
    m.retreat_until = now() + RETREAT_FRAMES;
  bool retreating = m.retreat_until > now();
  bool fighting = t && !retreating && loaded_any && distance <= fire_range(m, weapon_in(w, m.weapon));
  if (!fighting)
    m.fired_at = now();
  else if (now() - m.fired_at > FIGHT_STALL)
    m.reposition_until = now() + REPOSITION_FRAMES; // it cannot get a shot in from here
  if (m.reposition_until > now())
    fighting = false;

  // A weapon that is reloading is swapped for a loaded one, and a fitting one taken in hand
  // (never in the middle of a move).
  bool mid_move = rope_move; // (Change also works in the air)
  int slot_now = current_slot(w);
  bool between_fights = !t && m.lob_target < 0 && skill.picks_weapons && !enemy_known_near(m, w);
  if (!mid_move && between_fights) {
    // A weapon reloads only while it is held: between fights it takes the empty ones in hand,
    // one after another, while it goes on.
    m.weapon = slot_now;
    if (w.ammo[slot_now] > 0)
      for (int n = 1; n < WEAPON_SLOTS; n++)
        if (w.ammo[(slot_now + n) % WEAPON_SLOTS] <= 0) {
          m.weapon = (slot_now + n) % WEAPON_SLOTS;
          break;
        }
  } else if (!mid_move && w.ammo[slot_now] <= 0) {
    for (int n = 1; n < WEAPON_SLOTS; n++)
      if (w.ammo[(slot_now + n) % WEAPON_SLOTS] > 0) {
        if (m.weapon == slot_now || w.ammo[m.weapon] <= 0)
          m.weapon = (slot_now + n) % WEAPON_SLOTS;
        break;
      }
  }
  if (!mid_move && m.weapon != slot_now && (w.ammo[m.weapon] > 0 || between_fights))
    return change_weapon(m, w);

  // An enemy it knows of right below, out of sight: the digger, straight down.
  if (!t && !mid_move && skill.picks_weapons) {
    int digger = digger_below(m, w);
    if (digger >= 0) {
      m.weapon = digger;
      if (digger != slot_now)
        return change_weapon(m, w);
      int aim_down = 2;
      int input = aim_towards(w, aim_down);
      if (abs_int(w.aim - aim_down) <= 1 && w.ready_at[digger] <= now())
        input |= FIRE;
      return input;
    }
  }

  int gx = w.px, gy = w.py;
  if (retreating && t)
    retreat_goal(*t, gx, gy);
  else
    choose_goal(m, w, gx, gy);

  int input = 0, aim_wanted = -1;
  bool busy = false;

  if (fighting) {
    // It shoots from where it stands, turning to face the target; while it reloads it hops aside
    // now and then.
    int tdx = t->px - w.px, tdy = t->py - w.py;
    if (abs_int(tdx) < TOO_CLOSE && abs_int(tdy) < 2 * TOO_CLOSE) {
      // On top of each other no shot hits (they leave seven pixels out): it steps out behind the
      // other's back, where its shots do not go.
      int away = tdx > 0 ? -1 : (tdx < 0 ? 1 : (t->facing == 0 ? -1 : 1));
      input |= walk_key(away);
    } else if (facing_dir(w) != m.face_dir)
      input |= walk_key(m.face_dir);
    else if (skill.hop_every > 0 && now() >= m.hop_at && w.standing && !(m.last_input & JUMP) &&
             w.ready_at[slot_now] > now()) {
      m.hop_at = now() + skill.hop_every + random_between(m, 0, skill.hop_every);
      input |= JUMP | walk_key(random_between(m, 0, 1) ? 1 : -1);
    }
  } else {
    keep_way(m, slot, w, gx, gy, rope_move || !w.standing);
    input |= go(m, slot, w, gx, aim_wanted, busy);
    // Shut in undiggable ground (an explosion can press a worm into rock): nothing but its own
    // blast frees it, a shot at its feet.
    if (now() - m.boxed_since > BURIED_FRAMES && worm_buried(w)) {
      input = aim_towards(w, 0);
      if (w.aim <= 1 && w.ammo[slot_now] > 0 && w.ready_at[slot_now] <= now())
        input |= FIRE;
      return input;
    }
    // Stuck for long with a way that gets nowhere: the old tricks.
    if (m.escape >= STUCK_FRAMES / STILL_FRAMES && !busy) {
      input = unstick(m, w);
      return (input & CHANGE) ? input : input | fire_if_aimed(m, w, goal_aim);
    }
  }

  if (input & CHANGE)
    return input; // the rope keys: no aiming, no firing
  int fire = fire_if_aimed(m, w, goal_aim);
  // A lob over the cover, thrown on the way when it faces it and is aimed.
  if (m.lob_target >= 0 && !t && m.weapon == slot_now && facing_dir(w) == m.face_dir &&
      abs_int(w.aim - goal_aim) <= 1 && w.ammo[slot_now] > 0 && w.ready_at[slot_now] <= now() && !muzzle_blocked(w))
    fire = FIRE;
  if (fire)
    m.fired_at = now();
  if (aim_wanted >= 0)
    return input | aim_towards(w, aim_wanted) | (t ? fire : 0);
  return input | aim_towards(w, goal_aim) | fire;
}

} // namespace

void bots_reset() {
  for (int i = 0; i < MAX_PLAYERS; i++) {
    minds[i] = BotMind{};
    dead_since[i] = -1;
    search_forget(searches[i]);
  }
  nav_forget();
  level_watch_reset();
  exchange_begun = false;
  exchange_frame = 0;
  search_left = 0;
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
  m.aim_goal = AIM_LEVEL;
  m.heard_at = INT32_MIN / 2;
  m.boxed_since = 0;
  m.planned_at = INT32_MIN / 2;
  m.next_start = static_cast<int>(m.random % MAX_START_POINTS);
  for (int i = 0; i < MAX_PLAYERS; i++)
    m.seen_at[i] = -1;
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
  begin_exchange();
  BotMind &m = minds[slot];
  const Worm &w = game.worms[slot];
  int input = 0;
  if (w.join_state == JOIN_IN_GAME) {
    if (w.health <= 0) {
      if (dead_since[slot] < 0)
        dead_since[slot] = now();
      // Back to the fight, once it has "noticed": Change.
      if (now() - dead_since[slot] >= SKILLS[m.skill].respawn)
        input = CHANGE;
      m.rope_until = 0;
      m.has_path = false;
      m.searching = false;
      m.last_health = 0;
    } else {
      dead_since[slot] = -1;
      input = think_alive(slot, m, w);
    }
  }
  m.last_input = input & 0x7F;
  return m.last_input;
}
