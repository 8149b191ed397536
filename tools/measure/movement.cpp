// The movement measurement: the scripted worm and the figures of its runs.
#include "movement.h"

#include "content/game_rules.h"
#include "content/level.h"
#include "net/protocol.h"
#include "world/frame.h"
#include "world/game_state.h"
#include "world/match_start.h"
#include "world/material.h"
#include "world/sound_requests.h"
#include "world/view_state.h"
#include "world/worm_motion.h"

#include <allegro.h>

#include <cstdint>

namespace measure {

namespace {

// A clean world with one worm in slot 0, spawned at start point `start` of the loaded level.
void start_worm(int start) {
  reset_game_state();
  reset_view_state();
  clear_sound_requests();
  Worm &w = game.worms[0];
  w.join_state = JOIN_IN_GAME;
  snprintf(w.name, sizeof w.name, "Walker");
  game.player_count = 1;
  view.local_slot = 0;
  game.next_start_point = start;
  prepare_worms_for_match();
}

// Whether the worm looks to stand: ground right under its feet or one pixel lower.
bool looks_grounded(const Worm &w) {
  for (int dy = 0; dy <= 1; dy++)
    for (int x = w.px - 1; x <= w.px + 1; x++)
      if (material_at(x, w.py + WORM_FEET_ROW + dy) & MAT_WORM_SOLID)
        return true;
  return false;
}

// Whether a step or wall at least 2 pixels high stands right ahead of the worm (its side probe's
// rows, 2 pixels on): the world stops the worm there or lifts it a pixel at a time.
bool wall_ahead(const Worm &w, int dir) {
  int solid = 0;
  for (int y = w.py + WORM_SIDE_TOP; y <= w.py + WORM_SIDE_BOTTOM; y++)
    solid += (material_at(w.px + 2 * dir, y) & MAT_WORM_SOLID) != 0;
  return solid >= 2;
}

// Pressing Jump after a pseudo-random pause of 12 to 41 frames: the same series for every run with
// the same `series`.
int pause_after(int press, int series) {
  const uint32_t k = static_cast<uint32_t>(press) + 1000u * static_cast<uint32_t>(series);
  return 12 + static_cast<int>((k * 2654435761u) >> 27);
}

// `value` into the first `count` entries of `sorted`, kept ascending.
void insert_sorted(int *sorted, int count, int value) {
  int k = count;
  sorted[k] = value;
  for (; k > 0 && sorted[k - 1] > sorted[k]; k--) {
    int t = sorted[k];
    sorted[k] = sorted[k - 1];
    sorted[k - 1] = t;
  }
}

// The level's material and image as loaded: a crossing run digs when it is stuck, and every run
// starts on the level as it was loaded, not in the holes of the runs before it.
class PristineLevel {
public:
  PristineLevel() : material_(copy(level.material)), image_(copy(level.image)) {}
  ~PristineLevel() {
    destroy_bitmap(material_);
    destroy_bitmap(image_);
  }
  PristineLevel(const PristineLevel &) = delete;
  PristineLevel &operator=(const PristineLevel &) = delete;
  void restore() const {
    blit(material_, level.material, 0, 0, 0, 0, material_->w, material_->h);
    blit(image_, level.image, 0, 0, 0, 0, image_->w, image_->h);
  }

private:
  static BITMAP *copy(BITMAP *b) {
    BITMAP *c = create_bitmap_ex(bitmap_color_depth(b), b->w, b->h);
    blit(b, c, 0, 0, 0, 0, b->w, b->h);
    return c;
  }
  BITMAP *material_, *image_;
};

} // namespace

Run walk(int start, int dir, bool jumping, int limit, int series) {
  start_worm(start);
  Worm &w = game.worms[0];
  Run run;
  const int x0 = w.px;
  int best = 0, best_at = 0, walking_frames = 0, next_press = pause_after(0, series), unstick_until = -1, unsticks = 0;
  bool digging = false;
  uint8_t table[MAX_PLAYERS] = {};
  int trail[WALKING_FRAMES] = {}; // px of the last frames
  bool landed = true;             // stood on the ground since the last time it was lifted
  bool rising = false;            // lifted by a jump and still going up
  // The last press not yet seen to lift the worm: frames it may still do so in (the press frame
  // and the rules' JumpBuffer after it), and whether it was made at a wall.
  int pending = 0;
  bool pending_at_wall = false;
  const int keep = 1 + (rules.JumpBuffer > 0 ? rules.JumpBuffer : 0);
  for (int f = 0; f < limit; f++) {
    bool exchange = game.frame_counter % 2 != 0;
    bool press = false, at_wall = false;
    if (exchange) {
      uint8_t byte = static_cast<uint8_t>(dir < 0 ? INPUT_LEFT : INPUT_RIGHT);
      bool walked = f >= WALKING_FRAMES && (w.px - trail[f % WALKING_FRAMES]) * dir >= WALKING_PIXELS;
      bool moving = f >= 2 && (w.px - trail[(f - 2) % WALKING_FRAMES]) * dir >= 1;
      if (jumping && f >= next_press && walked && landed && looks_grounded(w) && !(table[0] & INPUT_JUMP)) {
        press = true;
        // Stopped, facing a step, or thrown back by one it walked into.
        at_wall = !moving || wall_ahead(w, dir) || w.vx * dir < 0;
        (at_wall ? run.wall_presses : run.presses)++;
        next_press = f + pause_after(run.presses + run.wall_presses, series);
      } else if (!jumping && f - best_at >= STUCK_FRAMES && f > unstick_until) {
        // Stuck: tap Jump, and the next time dig ahead for a while (Left and Right together).
        unstick_until = f + STUCK_FRAMES;
        digging = unsticks++ % 2 == 1;
        press = !digging;
      }
      if (press)
        byte = static_cast<uint8_t>(byte | INPUT_JUMP);
      if (digging && f <= unstick_until)
        byte = static_cast<uint8_t>(byte | INPUT_LEFT | INPUT_RIGHT);
      table[0] = byte;
    }
    trail[f % WALKING_FRAMES] = w.px;
    int32_t vy_before = w.vy;
    world_frame(table);
    game.frame_counter++;
    clear_sound_requests();
    const bool lifted = w.vy < vy_before - rules.JumpForce / 2;
    if (press && jumping) {
      if (pending > 0) // an earlier press that never lifted the worm
        (pending_at_wall ? run.wall_lost : run.lost)++;
      pending = keep;
      pending_at_wall = at_wall;
    }
    if (pending > 0 && lifted)
      pending = 0;
    else if (pending > 0 && --pending == 0)
      (pending_at_wall ? run.wall_lost : run.lost)++;
    // A worm brushing a ledge on the way up is not back on the ground: landing counts only once
    // the jump has stopped rising.
    if (lifted) {
      landed = false;
      rising = true;
    } else {
      rising = rising && w.vy < 0;
      if (w.standing && !rising)
        landed = true;
    }
    run.frames = f + 1;
    int away = (w.px - x0) * dir;
    run.distance = away;
    if (f - best_at < WALKING_FRAMES && !(digging && f <= unstick_until))
      walking_frames++;
    if (away > best) {
      if (best < RUN_UP && away >= RUN_UP)
        run.up_to_speed = walking_frames;
      best = away;
      best_at = f;
      run.walked_to = walking_frames;
    }
    if (!jumping && away >= SCREEN_WIDTH) {
      run.crossed = true;
      break;
    }
    if (f - best_at >= GIVE_UP_FRAMES || w.health <= 0)
      break;
  }
  // A press the run ended on before it could tell is no press.
  if (pending > 0)
    (pending_at_wall ? run.wall_presses : run.presses)--;
  run.farthest = best;
  run.farthest_at = best_at + 1;
  run.crossed = run.crossed || (!jumping && run.distance >= SCREEN_WIDTH);
  return run;
}

int frames_per_screen(const Run &r) {
  if (r.crossed)
    return r.frames;
  return r.farthest >= MIN_DISTANCE ? r.farthest_at * SCREEN_WIDTH / r.farthest : 0;
}

int walking_frames_per_screen(const Run &r) {
  if (r.farthest < MIN_DISTANCE || r.walked_to <= r.up_to_speed)
    return 0;
  return (r.walked_to - r.up_to_speed) * SCREEN_WIDTH / (r.farthest - RUN_UP);
}

LevelFigures measure_level(int cross_limit, int jump_limit) {
  LevelFigures fig;
  const PristineLevel pristine;
  for (int s = 0; s < level.start_point_count; s++)
    for (int dir = -1; dir <= 1; dir += 2) {
      pristine.restore();
      Run c = walk(s, dir, false, cross_limit);
      fig.runs++;
      fig.crossed += c.crossed;
      if (int pace = frames_per_screen(c)) {
        insert_sorted(fig.cross_frames, fig.paced++, pace);
        if (int walking = walking_frames_per_screen(c))
          insert_sorted(fig.walk_frames, fig.walked++, walking);
      }
      for (int series = 0; series < PRESS_SERIES; series++) {
        pristine.restore();
        Run j = walk(s, dir, true, jump_limit, series);
        fig.presses += j.presses;
        fig.lost += j.lost;
        fig.wall_presses += j.wall_presses;
        fig.wall_lost += j.wall_lost;
        fig.jump_frames += j.frames;
      }
    }
  return fig;
}

void print_figures(FILE *out, const char *name, const LevelFigures &f) {
  auto seconds = [](int frames) { return frames / static_cast<double>(FRAMES_PER_SECOND); };
  fprintf(out, "%-14s %4d %7d %5d", name, f.runs, f.crossed, f.paced);
  if (f.paced)
    fprintf(out, " %8.1f %9.1f", seconds(f.cross_frames[f.paced / 2]), seconds(f.cross_frames[f.paced - 1]));
  else
    fprintf(out, " %8s %9s", "-", "-");
  if (f.walked)
    fprintf(out, " %8.1f", seconds(f.walk_frames[f.walked / 2]));
  else
    fprintf(out, " %8s", "-");
  fprintf(out, " %7d %5d %6.1f %7d %5d\n", f.presses, f.lost, f.presses ? 100.0 * f.lost / f.presses : 0.0,
          f.wall_presses, f.wall_lost);
}

} // namespace measure
