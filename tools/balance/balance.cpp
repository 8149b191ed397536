// The weapon balance measurement: the scenes, and the figures and table made of them.
#include "balance.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "content/object_defs.h"
#include "content/weapon_defs.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/material.h"
#include "world/sound_requests.h"
#include "world/view_state.h"

#include <allegro.h>

namespace balance {

namespace {

// Plays a weapon through the real world simulation and turns the health lost into figures and a
// Markdown row. The work runs on the global level, game and view state, so scenes run one after
// another and each rebuilds that state before it starts. A scene seats two worms, lets them
// settle, then pins them before each frame while the shooter fires. The measurement sweeps the
// aims with one magazine per range, then reuses the best aim for sustained fire, and the table
// functions only format the result.
void fill_rect_both(int x0, int y0, int x1, int y1, int material, int colour) {
  rectfill(level.material, x0, y0, x1, y1, material);
  rectfill(level.image, x0, y0, x1, y1, colour);
}

// A fresh flat level; with `wall`, a rock wall from POINT_BLANK pixels ahead of the shooter.
void build_level(bool wall) {
  // Must come before the assignment below, which overwrites the bitmap pointers of the previous
  // scene's level.
  free_level();
  level = Level{};
  level.background = create_bitmap_ex(32, LEVEL_W, LEVEL_H);
  level.image = create_bitmap_ex(32, LEVEL_W, LEVEL_H);
  level.material = create_bitmap_ex(32, LEVEL_W, LEVEL_H);
  clear_to_color(level.background, 0x102030);
  clear_to_color(level.image, 0xFF00FF);
  clear_to_color(level.material, 0);
  level.Width = LEVEL_W;
  level.Height = LEVEL_H;
  level.JumperForce = 1000;
  level.KickerForce = 1000;
  const int dirt = MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID | MAT_DIGGABLE;
  const int rock = MAT_OBJECT_SOLID | MAT_HOOK_GRIP | MAT_WORM_SOLID;
  // rectfill includes both corners, hence the - 1 on the right and bottom edges.
  fill_rect_both(0, GROUND_Y, LEVEL_W - 1, LEVEL_H - 1, dirt, 0x805020);
  if (wall)
    fill_rect_both(SHOOTER_X + POINT_BLANK, 0, SHOOTER_X + POINT_BLANK + 40, GROUND_Y - 1, rock, 0x808080);
}

struct Pin {
  int32_t x, y;
};

// Positions are in thousandths of a pixel: px 150 gives x 150000. The worm starts a little above
// the floor, so the scene must run some idle frames before its position is final. Every slot holds
// the same weapon, so the selected slot does not matter, and only slot 0 gets ammunition.
void seat(int slot, int px, int weapon) {
  Worm &w = game.worms[slot];
  w.join_state = JOIN_IN_GAME;
  w.slot = slot;
  w.team = static_cast<int8_t>(slot);
  w.health = PLENTY;
  w.lives = 10;
  w.x = w.prev_x = px * 1000;
  w.y = w.prev_y = (GROUND_Y - 12) * 1000;
  w.px = px;
  w.py = GROUND_Y - 12;
  w.aim = LOWEST_AIM;
  w.facing = slot == 0 ? 0 : 1;
  const WeaponDef *d = weapon_def(weapon);
  for (int s = 0; s < WEAPON_SLOTS; s++) {
    w.weapons[s] = static_cast<int8_t>(weapon);
    w.ammo[s] = slot == 0 && d ? d->Ammo : 0;
  }
}

// Setting prev_x and prev_y along with the position, and clearing the velocity, leaves nothing of
// the last frame's push to carry over.
void pin(Worm &w, const Pin &p) {
  w.x = w.prev_x = p.x;
  w.y = w.prev_y = p.y;
  w.px = p.x / 1000;
  w.py = p.y / 1000;
  w.vx = w.vy = 0;
}

// The frame counter is advanced here, after the world has run. Controls are read on odd frames
// only, so skipping the increment would stall the input.
void step(const uint8_t *inputs) {
  world_frame(inputs);
  clear_sound_requests();
  game.frame_counter++;
}

// Whether anything that can still hurt is in flight: a projectile, or a particle that deals
// damage or bursts.
bool still_dangerous() {
  for (const WeaponObject &o : game.weapon_objects)
    if (o.alive)
      return true;
  for (const Particle &p : game.particles) {
    if (!p.alive)
      continue;
    const ObjectDef *d = object_def(p.def);
    if (d && ((d->RemoveOnWorm && d->Damage != 0) || d->Explosion != -1 || d->ShrapnelCount > 0))
      return true;
  }
  return false;
}

// "12.5" from tenths or hundredths.
std::string fixed(int value, int places) {
  // The sign is split off first because -5 / 10 is 0 and would lose it. The fraction is padded
  // with zeros: 205 with two places gives "2.05", not "2.5".
  int scale = places == 2 ? 100 : 10;
  std::string sign = value < 0 ? "-" : "";
  int v = value < 0 ? -value : value;
  std::string frac = std::to_string(v % scale);
  while (static_cast<int>(frac.size()) < places)
    frac = "0" + frac;
  return sign + std::to_string(v / scale) + "." + frac;
}

} // namespace

int WeaponFigures::dps_tenths() const {
  int best = 0;
  for (int r = 0; r < RANGE_COUNT; r++)
    if (sustained[r] > best)
      best = sustained[r];
  // Multiplies before dividing to keep the tenths: 250 damage over 800 frames is 250 * 40 * 10 /
  // 800 = 125, or 12.5 a second.
  return best * FPS * 10 / SUSTAIN_FRAMES;
}

Outcome run_scene(int weapon, const Scene &s) {
  reset_game_state();
  reset_view_state();
  clear_sound_requests();
  build_level(s.wall);
  // With a wall the scene's distance is ignored and the target stands 400 pixels off, well behind
  // the rock.
  int target_x = s.wall ? SHOOTER_X + 400 : SHOOTER_X + s.distance;
  seat(0, SHOOTER_X, weapon);
  seat(1, target_x, weapon);
  game.player_count = 2;
  view.local_slot = 0;
  view.auto_screenshot_at = -1;
  uint8_t idle[MAX_PLAYERS] = {};
  // Runs at least four frames even if neither worm is flagged airborne yet, and at most one
  // second.
  for (int f = 0; f < FPS && (game.worms[0].airborne || game.worms[1].airborne || f < 4); f++)
    step(idle);
  Pin pins[2];
  for (int i = 0; i < 2; i++) {
    pins[i] = {game.worms[i].x, game.worms[i].y};
    // Refilled after settling, so damage counts from the first trigger frame.
    game.worms[i].health = PLENTY;
  }
  Worm &shooter = game.worms[0];
  shooter.aim = static_cast<int8_t>(s.aim);
  const WeaponDef *d = weapon_def(weapon);
  int ammo = d ? d->Ammo : 0;

  Outcome out;
  uint8_t inputs[MAX_PLAYERS] = {};
  bool holding = true;
  int quiet_after = -1; // frames run since the trigger was let go
  const int kill_at = rules.MaxHealth > 0 ? rules.MaxHealth : 100;
  for (int f = 0;; f++) {
    if (holding && s.one_magazine && (out.shots >= ammo || f >= 2 * SUSTAIN_FRAMES)) {
      holding = false;
      shooter.controls[CTRL_FIRE] = 0; // let go at once, before a reload could fire again
    }
    // Sustained fire ends at the frame limit without settling, so shots still in flight then do
    // not count.
    if (holding && !s.one_magazine && f >= s.frames)
      break;
    if (!holding) {
      quiet_after++;
      if (quiet_after >= SETTLE_LIMIT || !still_dangerous())
        break;
    }
    inputs[0] = holding ? static_cast<uint8_t>(1u << CTRL_FIRE) : 0;
    for (int i = 0; i < 2; i++)
      pin(game.worms[i], pins[i]);
    shooter.aim = static_cast<int8_t>(s.aim);
    int32_t ammo_before = shooter.ammo[shooter.current_slot];
    step(inputs);
    // A shot takes one round; a reload that completes in the same frame (LoadTime 0 or 1) shows
    // as a magazine refilled from a loaded one, which only a shot can have emptied.
    int32_t ammo_now = shooter.ammo[shooter.current_slot];
    if (ammo_now < ammo_before || (ammo_now > ammo_before && ammo_before > 0))
      out.shots++;
    // Running totals taken from the full health, so they are overwritten each frame, not added up.
    out.target_damage = PLENTY - game.worms[1].health;
    out.shooter_damage = PLENTY - game.worms[0].health;
    if (out.kill_frame < 0 && out.target_damage >= kill_at)
      out.kill_frame = f + 1;
  }
  return out;
}

WeaponFigures measure_weapon(int weapon) {
  WeaponFigures fig;
  fig.number = weapon;
  const WeaponDef *d = weapon_def(weapon);
  if (!d)
    return fig;
  fig.name = d->Name;
  fig.ammo = d->Ammo;
  fig.fire_delay = d->FireDelay;
  fig.load_time = d->LoadTime;
  for (int r = 0; r < RANGE_COUNT; r++) {
    fig.best_aim[r] = LOWEST_AIM;
    // Starts below zero so that even a harmless first aim is recorded; the strict comparison below
    // keeps the lowest aim on a tie.
    fig.magazine[r] = -1;
    for (int aim = LOWEST_AIM; aim <= HIGHEST_AIM; aim++) {
      Scene s;
      s.distance = RANGES[r];
      s.aim = aim;
      Outcome o = run_scene(weapon, s);
      if (o.target_damage > fig.magazine[r]) {
        fig.magazine[r] = o.target_damage;
        fig.best_aim[r] = aim;
      }
    }
    Scene held;
    held.distance = RANGES[r];
    held.aim = fig.best_aim[r];
    held.one_magazine = false;
    Outcome o = run_scene(weapon, held);
    fig.sustained[r] = o.target_damage;
    // -1 means no kill yet, so it must be tested apart or it would beat every real time.
    if (o.kill_frame >= 0 && (fig.kill_frames < 0 || o.kill_frame < fig.kill_frames))
      fig.kill_frames = o.kill_frame;
  }
  Scene wall;
  wall.wall = true;
  fig.self_wall = run_scene(weapon, wall).shooter_damage;
  Scene adjacent;
  adjacent.distance = POINT_BLANK;
  fig.self_adjacent = run_scene(weapon, adjacent).shooter_damage;
  return fig;
}

std::string table_header() {
  return "| # | Weapon | Ammo | Delay | Reload s | Dmg/s | Kill s | Mag @50 | Mag @150 | Mag @250 | Self wall | "
         "Self adj |\n"
         "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
}

std::string table_row(const WeaponFigures &f) {
  auto cell = [](const std::string &s) { return " " + s + " |"; };
  // Cells must follow the header's column order. Frames become hundredths of a second: a load time
  // of 50 gives 50 * 100 / 40 = 125, shown as 1.25.
  std::string row = "|" + cell(std::to_string(f.number)) + cell(f.name) + cell(std::to_string(f.ammo)) +
                    cell(std::to_string(f.fire_delay)) + cell(fixed(f.load_time * 100 / FPS, 2)) +
                    cell(fixed(f.dps_tenths(), 1)) +
                    cell(f.kill_frames < 0 ? std::string("-") : fixed(f.kill_frames * 100 / FPS, 2));
  for (int r = 0; r < RANGE_COUNT; r++)
    row += cell(std::to_string(f.magazine[r]));
  row += cell(std::to_string(f.self_wall)) + cell(std::to_string(f.self_adjacent));
  return row + "\n";
}

} // namespace balance
