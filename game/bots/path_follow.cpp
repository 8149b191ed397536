// Following a way, move by move.
#include "bots/path_follow.h"

#include "bots/motion_model.h"
#include "bots/nav_graph.h"
#include "bots/senses.h"
#include "world/trig_tables.h"

namespace {

constexpr int NEAR_X = 3; // pixels: at a place
constexpr int NEAR_Y = 5;
constexpr int NEAR_DIG = 5;            // a dig spot is reached this close,
constexpr int PASSED_DIG = 10;         // or passed this close
constexpr int DIG_AHEAD = 8;           // dig steps ahead a straight tunnel may make for
constexpr int LOOK_AHEAD = 6;          // moves ahead a worm may find itself already past
constexpr int32_t STILL_PATIENCE = 40; // frames without coming nearer: the move failed
constexpr int32_t ROPE_PATIENCE = 80;
constexpr int32_t HOOK_PATIENCE = 60; // frames a thrown hook may fly before it holds
constexpr int32_t STOPPED = 400;      // thousandths of a pixel a frame: slow enough to throw
// A worm digging with both keys held walks on as it digs, so its tunnel runs flatter than its
// aim: measured with the shipped rules, aim 28 digs at 45 degrees up and aim 2 at 45 down (aim
// 24 and 8 point there). It aims this many steps steeper than the way.
constexpr int DIG_STEEPER_UP = 4;
constexpr int DIG_STEEPER_DOWN = 6;

int abs_of(int v) { return v < 0 ? -v : v; }
int sign_of(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
int facing_dir(const Worm &w) { return w.facing == 0 ? 1 : -1; }

bool at(const Worm &w, int x, int y, int slack_y) { return abs_of(w.px - x) <= NEAR_X && abs_of(w.py - y) <= slack_y; }

// A fresh press of Jump: let go first if it was held.
int fresh_jump(int last_input) { return (last_input & PRESS_JUMP) ? 0 : PRESS_JUMP; }

bool dug_to(const Path &p, int step, const Worm &w) {
  const PathStep &s = p.steps[step];
  int ex = w.px - s.x, ey = w.py - s.y;
  if (abs_of(ex) <= NEAR_DIG && abs_of(ey) <= NEAR_DIG)
    return true;
  int fx = step > 0 ? p.steps[step - 1].x : p.start_x, fy = step > 0 ? p.steps[step - 1].y : p.start_y;
  int vx = s.x - fx, vy = s.y - fy;
  return abs_of(ex) <= PASSED_DIG && abs_of(ey) <= PASSED_DIG && ex * vx + ey * vy >= 0;
}

void next_step(Following &f, int step, int32_t frame) {
  f.step = step;
  f.step_at = frame;
  f.best = 1 << 30;
  f.best_at = frame;
  f.rope = ROPE_READY;
  f.rope_at = frame;
}

int32_t patience(const NavEdge &e) {
  int32_t by_cost = 2 * e.frames + 20;
  if (e.move == NAV_ROPE)
    return e.frames + ROPE_PATIENCE;
  return by_cost > STILL_PATIENCE ? by_cost : STILL_PATIENCE;
}

void walk_to(FollowResult &r, const Worm &w, int x, int dir_if_there) {
  int dir = sign_of(x - w.px);
  r.input |= walk_key(dir != 0 ? dir : dir_if_there);
}

// ---- Trying a move in the motion model from the worm as it stands, before making it.

constexpr int JUMP_TRY = 150;     // frames a jump or a fall may take to land
constexpr int HOOK_TRY = 60;      // frames a hook may fly
constexpr int HAUL_TRY = 100;     // frames of hauling
constexpr int TRIED_RELEASES = 3; // moments of a haul at which letting go is tried

// The model as the world's worm is now, about to take this exchange's keys.
ModelWorm model_of(const Worm &w) {
  ModelWorm m;
  m.w = w;
  m.frame = game.frame_counter | 1;
  return m;
}

// The step of the way (from the current one on) whose place a worm resting at the model's point
// stands on; -1 when it is none of them.
int landing_step(const Path &p, const Following &f, const ModelWorm &m) {
  int node = nav_place_at(m.w.px, m.w.py);
  if (node < 0)
    return -1;
  int last = f.step + LOOK_AHEAD < p.count ? f.step + LOOK_AHEAD : p.count - 1;
  for (int k = last; k >= f.step; k--)
    if (p.steps[k].node == node)
      return k;
  return -1;
}

// Lets the model fall with `dir` held (the other way once `brake` and it is coming down) until
// it rests; whether it does within the try.
bool settle(ModelWorm &m, int dir, bool brake_on_the_way_down, bool just_pressed_jump) {
  bool rose = false;
  for (int f = 2; f <= JUMP_TRY; f += 2) {
    bool turn = brake_on_the_way_down && m.w.vy >= 0 && (rose || !just_pressed_jump);
    model_exchange(m, walk_key(turn ? -dir : dir));
    if (!m.w.standing)
      rose = true;
    else if ((rose || !just_pressed_jump) && m.w.vy == 0)
      return true;
  }
  return false;
}

// Where a jump pressed now would land, as a step of the way (-1: none).
int jump_now(const Path &p, const Following &f, const Worm &w, int dir, bool brake) {
  ModelWorm m = model_of(w);
  model_exchange(m, walk_key(dir) | PRESS_JUMP);
  if (m.w.standing && m.w.vy == 0)
    return -1; // it did not leave the ground (the press was not fresh)
  return settle(m, dir, brake, true) ? landing_step(p, f, m) : -1;
}

// In the air: where it lands holding `dir`, or braking.
int fall_now(const Path &p, const Following &f, const Worm &w, int dir, bool brake) {
  ModelWorm m = model_of(w);
  return settle(m, dir, brake, false) ? landing_step(p, f, m) : -1;
}

// Letting go of the rope now with `release` held: where it lands.
int release_now(const Path &p, const Following &f, const Worm &w, int release) {
  ModelWorm m = model_of(w);
  model_exchange(m, PRESS_JUMP | walk_key(release));
  if (m.w.rope_out)
    return -1;
  for (int g = 2; g <= JUMP_TRY; g += 2) {
    model_exchange(m, walk_key(release));
    if (m.w.standing && m.w.vy == 0)
      return landing_step(p, f, m);
  }
  return -1;
}

struct RopeTry {
  int step = -1;   // the step of the way it lands on
  int haul = 0;    // frames of hauling
  int release = 0; // the walking key after letting go
};

// The rope thrown now at the worm's aim and hauled in: of the moments tried (the tops of its
// first swings up and the end of the haul) and the keys after letting go, the one that lands
// furthest along the way.
RopeTry rope_now(const Path &p, const Following &f, const Worm &w) {
  RopeTry best;
  ModelWorm m = model_of(w);
  model_exchange(m, PRESS_CHANGE | PRESS_JUMP);
  for (int t = 2; t <= HOOK_TRY && m.w.rope_out && !m.w.hook_holding; t += 2)
    model_exchange(m, PRESS_CHANGE);
  if (!m.w.rope_out || !m.w.hook_holding)
    return best;
  int tried = 0;
  int32_t last_vy = m.w.vy;
  for (int haul = 2; haul <= HAUL_TRY && tried < TRIED_RELEASES; haul += 2) {
    model_exchange(m, PRESS_CHANGE | PRESS_UP);
    bool top = last_vy < 0 && m.w.vy >= 0;
    last_vy = m.w.vy;
    bool rock = head_in_rock(m.w); // hauled on, it would be dragged into the rock
    if (!top && !rock && haul < HAUL_TRY)
      continue;
    if (rock)
      tried = TRIED_RELEASES - 1;
    tried++;
    for (int release : {-1, 1, 0}) {
      ModelWorm d = m;
      model_exchange(d, PRESS_JUMP | walk_key(release));
      int landed = -1;
      for (int g = 2; g <= JUMP_TRY && !d.w.rope_out; g += 2) {
        model_exchange(d, walk_key(release));
        if (d.w.standing && d.w.vy == 0) {
          landed = landing_step(p, f, d);
          break;
        }
      }
      if (landed > best.step) {
        best.step = landed;
        best.haul = haul;
        best.release = release;
      }
    }
  }
  return best;
}

void jump(FollowResult &r, const Path &p, const Following &f, const Worm &w, int px_from, const NavEdge &e,
          int last_input) {
  if (!w.standing) {
    r.busy = true;
    int step = fall_now(p, f, w, e.dir, e.brake);
    bool brake = e.brake != 0;
    if (step < f.step && fall_now(p, f, w, e.dir, !brake) >= f.step)
      brake = !brake;
    r.input |= walk_key(brake && w.vy >= 0 ? -e.dir : e.dir);
    return;
  }
  int off = w.px - px_from;
  bool near = abs_of(off) <= NEAR_X + 1 || sign_of(off) == e.dir;
  if (near && !(last_input & PRESS_JUMP)) {
    // Jump the moment the model says the jump lands on the way.
    for (int brake : {static_cast<int>(e.brake), 1 - e.brake})
      if (jump_now(p, f, w, e.dir, brake != 0) >= f.step) {
        r.input |= walk_key(e.dir) | PRESS_JUMP;
        return;
      }
  }
  if (near && sign_of(off) == e.dir && abs_of(off) > NEAR_X + 1) {
    walk_to(r, w, px_from, e.dir); // overshot: back to the take-off
    return;
  }
  r.input |= walk_key(e.dir);
}

void fall(FollowResult &r, const Path &p, const Following &f, const Worm &w, const NavEdge &e) {
  if (!w.standing) {
    r.busy = true;
    bool brake = e.brake != 0;
    if (fall_now(p, f, w, e.dir, brake) < f.step && fall_now(p, f, w, e.dir, !brake) >= f.step)
      brake = !brake;
    r.input |= walk_key(brake ? -e.dir : e.dir);
    return;
  }
  r.input |= walk_key(e.dir);
}

void rope(FollowResult &r, const Path &p, Following &f, const Worm &w, int x_from, int y_from, const NavEdge &e,
          int last_input, int32_t now) {
  switch (f.rope) {
  case ROPE_READY: {
    if (w.rope_out) { // some other rope: let it go first
      r.input |= fresh_jump(last_input);
      return;
    }
    if (!w.standing || !at(w, x_from, y_from, NEAR_Y)) {
      if (w.standing)
        walk_to(r, w, x_from, e.dir);
      return;
    }
    r.aim = e.aim;
    bool straight_up = e.aim >= AIM_UP;
    if (w.vx > STOPPED || w.vx < -STOPPED) {
      r.input |= walk_key(-sign_of(w.vx)); // brake
      return;
    }
    if (!straight_up && facing_dir(w) != e.dir) {
      r.input |= walk_key(e.dir); // turn
      return;
    }
    if (w.aim != e.aim || (last_input & (PRESS_CHANGE | PRESS_JUMP)) == (PRESS_CHANGE | PRESS_JUMP))
      return;
    RopeTry t = rope_now(p, f, w);
    if (t.step < f.step) {
      r.failed = true; // from where it stands now the rope gets it nowhere on the way
      return;
    }
    f.haul = t.haul;
    f.release = t.release;
    f.rope_step = t.step;
    r.input |= PRESS_CHANGE | PRESS_JUMP;
    r.busy = true;
    f.rope = ROPE_THROWN;
    f.rope_at = now;
    return;
  }
  case ROPE_THROWN:
    r.busy = true;
    if (!w.rope_out || now - f.rope_at > HOOK_PATIENCE) {
      r.failed = true;
      return;
    }
    r.input |= PRESS_CHANGE;
    if (w.hook_holding) {
      f.rope = ROPE_HAULING;
      f.rope_at = now;
      r.input |= PRESS_UP;
    }
    return;
  case ROPE_HAULING: {
    r.busy = true;
    if (!w.rope_out) {
      r.failed = true;
      return;
    }
    int hauled = now - f.rope_at;
    // Let go the moment the model says it lands on the way, or when the haul found is done, or
    // before the rope drags it into the rock.
    bool lands = hauled + 2 >= f.haul - 8 && release_now(p, f, w, f.release) >= f.rope_step;
    if (!lands && hauled < f.haul + 20 && !head_in_rock(w)) {
      r.input |= PRESS_CHANGE | PRESS_UP;
      return;
    }
    r.input |= PRESS_JUMP | walk_key(f.release);
    f.rope = ROPE_LET_GO;
    f.rope_at = now;
    return;
  }
  default:
    r.busy = !w.standing;
    if (w.rope_out) {
      r.input |= fresh_jump(last_input) | walk_key(f.release);
      return;
    }
    r.input |= walk_key(f.release);
    return;
  }
}

// Digs towards the step's spot: faces it, aims at it (steeper, see above) and holds both walking
// keys.
void dig(FollowResult &r, const Path &p, const Following &f, const Worm &w, int last_input) {
  const PathStep &s = p.steps[f.step];
  // Straight for the farthest step of this run of digging that a straight tunnel reaches: a worm
  // that turns in its own tunnel slides back along it, so it digs one line where it can.
  int tx = s.x, ty = s.y;
  for (int k = f.step + 1; k < p.count && k <= f.step + DIG_AHEAD && p.steps[k].edge.move == NAV_DIG; k++)
    if (nav_dig_line_clear(w.px, w.py, p.steps[k].x, p.steps[k].y)) {
      tx = p.steps[k].x;
      ty = p.steps[k].y;
    }
  int dx = tx - w.px, dy = ty - w.py;
  int dir = dx > 1 ? 1 : (dx < -1 ? -1 : (s.edge.dir != 0 ? s.edge.dir : facing_dir(w)));
  int aim = dy > 2 && abs_of(dx) <= 2 ? 0 : straight_aim(dx != 0 ? dx : dir, dy);
  if (dy < -2)
    aim = aim + DIG_STEEPER_UP > AIM_UP ? AIM_UP : aim + DIG_STEEPER_UP;
  else if (dy > 2)
    aim = aim < DIG_STEEPER_DOWN ? 0 : aim - DIG_STEEPER_DOWN;
  r.aim = aim;
  if (facing_dir(w) != dir) {
    r.input |= walk_key(dir); // turn first: digging keeps the facing it has
    return;
  }
  int off = w.aim - aim;
  if (off > 2 || off < -2)
    return; // the mind turns the aim
  r.input |= PRESS_LEFT | PRESS_RIGHT;
  // Upwards it hops as it digs: three times as fast as climbing what it digs (measured).
  if (dy < -2 && w.standing)
    r.input |= fresh_jump(last_input);
}

} // namespace

void follow_start(Following &f, int32_t frame) { next_step(f, 0, frame); }

FollowResult follow_path(const Path &p, Following &f, const Worm &w, int last_input) {
  FollowResult r;
  int32_t now = game.frame_counter;
  if (f.step >= p.count) {
    r.done = true;
    return r;
  }
  // Already at a place further on (a fall that went further, a step skipped): on from there.
  bool mid_rope = p.steps[f.step].edge.move == NAV_ROPE && f.rope != ROPE_READY && w.rope_out;
  if (w.standing && !mid_rope) {
    int last = f.step + LOOK_AHEAD < p.count ? f.step + LOOK_AHEAD : p.count - 1;
    for (int k = last; k >= f.step; k--)
      if (at(w, p.steps[k].x, p.steps[k].y, NEAR_Y)) {
        next_step(f, k + 1, now);
        break;
      }
  } else {
    // Digging: at the spot, or near it and past it the way the dig goes (a tunnel is wider than
    // the worm and its floor seldom meets the spot).
    while (f.step < p.count && p.steps[f.step].edge.move == NAV_DIG && dug_to(p, f.step, w))
      next_step(f, f.step + 1, now);
  }
  if (f.step >= p.count) {
    r.done = true;
    return r;
  }
  const PathStep &s = p.steps[f.step];
  int from_x = f.step > 0 ? p.steps[f.step - 1].x : p.start_x;
  int from_y = f.step > 0 ? p.steps[f.step - 1].y : p.start_y;
  int distance = abs_of(w.px - s.x) + abs_of(w.py - s.y);
  if (distance < f.best - 1) {
    f.best = distance;
    f.best_at = now;
  }
  if (now - f.best_at > patience(s.edge)) {
    r.failed = true;
    return r;
  }
  switch (s.edge.move) {
  case NAV_WALK:
    walk_to(r, w, s.x, s.edge.dir);
    break;
  case NAV_FALL:
    fall(r, p, f, w, s.edge);
    break;
  case NAV_JUMP:
    jump(r, p, f, w, from_x, s.edge, last_input);
    break;
  case NAV_ROPE:
    rope(r, p, f, w, from_x, from_y, s.edge, last_input, now);
    break;
  default:
    dig(r, p, f, w, last_input);
    break;
  }
  return r;
}
