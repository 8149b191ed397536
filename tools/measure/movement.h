// Measuring how a worm moves on a level: the real world run headlessly, one worm driven by a
// script that holds a direction as a player would, reading the world after every frame.
//   - Crossing: from a start point, hold Left or Right until the worm is 320 pixels, one screen,
//     away from where it started; when it is stuck, tap Jump, and the next time dig ahead.
//   - Jumps: hold the direction and press Jump now and then, only while the worm walks (4 pixels
//     on in the last 8 frames, and it has stood on the ground since it was last lifted: a press in
//     the flight of a jump is no press made while walking) and looks to be on the ground (a
//     worm-solid pixel in its feet row or the row below); a press is lost when the
//     frame it falls in does not lift the worm (its vertical speed does not drop by at least half
//     of JumpForce).
#pragma once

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
#include <cstdio>
#include <cstdlib>

namespace measure {

constexpr int SCREEN_WIDTH = 320; // pixels: the view is 320 wide
constexpr int FRAMES_PER_SECOND = 40;
constexpr int STUCK_FRAMES = 24;    // no progress for this long: tap Jump
constexpr int GIVE_UP_FRAMES = 240; // no progress for this long: the way is blocked
// Walking, for the jump count: at least this many pixels on in the last frames, so that presses
// while the worm pushes against a wall are not counted.
constexpr int WALKING_FRAMES = 8;
constexpr int WALKING_PIXELS = 4;

struct Run {
  bool crossed = false; // got a screen away
  int frames = 0;       // frames run (to the crossing when crossed)
  int distance = 0;     // pixels away from the start at the end
  int farthest = 0;     // the farthest it got, pixels
  int farthest_at = 0;  // frames it took to get there
  int presses = 0;      // Jump presses made on the ground
  int lost = 0;         // of which did not lift the worm
};

// A clean world with one worm in slot 0, spawned at start point `start` of the loaded level.
inline void start_worm(int start) {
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
inline bool looks_grounded(const Worm &w) {
  for (int dy = 0; dy <= 1; dy++)
    for (int x = w.px - 1; x <= w.px + 1; x++)
      if (material_at(x, w.py + WORM_FEET_ROW + dy) & MAT_WORM_SOLID)
        return true;
  return false;
}

// Pressing Jump after a pseudo-random pause of 12 to 41 frames, the same for every run.
inline int pause_after(int press) { return 12 + static_cast<int>((static_cast<uint32_t>(press) * 2654435761u) >> 27); }

// One worm from start point `start` of the loaded level, holding Left (dir -1) or Right (+1) for
// at most `limit` frames. With `jumping`, Jump is pressed now and then and the run goes on past
// the first screen until `limit`; otherwise Jump is only tapped to get over what stops the worm.
inline Run walk(int start, int dir, bool jumping, int limit) {
  start_worm(start);
  Worm &w = game.worms[0];
  Run run;
  const int x0 = w.px;
  int best = 0, best_at = 0, next_press = pause_after(0), unstick_until = -1, unsticks = 0;
  bool digging = false;
  uint8_t table[MAX_PLAYERS] = {};
  int trail[WALKING_FRAMES] = {}; // px of the last frames
  bool landed = true;             // stood on the ground since the last time it was lifted
  for (int f = 0; f < limit; f++) {
    bool exchange = game.frame_counter % 2 != 0;
    bool press = false;
    if (exchange) {
      uint8_t byte = static_cast<uint8_t>(dir < 0 ? INPUT_LEFT : INPUT_RIGHT);
      bool walking = f >= WALKING_FRAMES && (w.px - trail[f % WALKING_FRAMES]) * dir >= WALKING_PIXELS;
      if (jumping && f >= next_press && walking && landed && looks_grounded(w) && !(table[0] & INPUT_JUMP)) {
        press = true;
        run.presses++;
        next_press = f + pause_after(run.presses);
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
    if (press && jumping && !(w.vy < vy_before - rules.JumpForce / 2))
      run.lost++;
    if (w.vy < vy_before - rules.JumpForce / 2)
      landed = false;
    else if (w.standing)
      landed = true;
    run.frames = f + 1;
    int away = (w.px - x0) * dir;
    run.distance = away;
    if (away > best) {
      best = away;
      best_at = f;
    }
    if (!jumping && away >= SCREEN_WIDTH) {
      run.crossed = true;
      break;
    }
    if (f - best_at >= GIVE_UP_FRAMES || w.health <= 0)
      break;
  }
  run.farthest = best;
  run.farthest_at = best_at + 1;
  run.crossed = run.crossed || (!jumping && run.distance >= SCREEN_WIDTH);
  return run;
}

// Frames a run takes per screen at the pace it kept to the farthest point it reached (a level
// narrower than a screen, or a wall, ends a run early); 0 for a run that got nowhere.
constexpr int MIN_DISTANCE = 64;
inline int frames_per_screen(const Run &r) {
  if (r.crossed)
    return r.frames;
  return r.farthest >= MIN_DISTANCE ? r.farthest_at * SCREEN_WIDTH / r.farthest : 0;
}

// Every start point of the loaded level in both directions, summed up.
struct LevelFigures {
  int runs = 0;
  int crossed = 0;
  int paced = 0;                               // runs that got at least MIN_DISTANCE
  int cross_frames[2 * MAX_START_POINTS] = {}; // frames per screen of those runs, ascending
  int presses = 0;
  int lost = 0;
  int jump_frames = 0; // frames walked with Jump pressed now and then
};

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

inline LevelFigures measure_level(int cross_limit, int jump_limit) {
  LevelFigures fig;
  const PristineLevel pristine;
  for (int s = 0; s < level.start_point_count; s++)
    for (int dir = -1; dir <= 1; dir += 2) {
      pristine.restore();
      Run c = walk(s, dir, false, cross_limit);
      fig.runs++;
      fig.crossed += c.crossed;
      if (int pace = frames_per_screen(c)) {
        int k = fig.paced++;
        fig.cross_frames[k] = pace;
        for (; k > 0 && fig.cross_frames[k - 1] > fig.cross_frames[k]; k--) {
          int t = fig.cross_frames[k];
          fig.cross_frames[k] = fig.cross_frames[k - 1];
          fig.cross_frames[k - 1] = t;
        }
      }
      pristine.restore();
      Run j = walk(s, dir, true, jump_limit);
      fig.presses += j.presses;
      fig.lost += j.lost;
      fig.jump_frames += j.frames;
    }
  return fig;
}

// "name  runs  crossed  paced  median s  slowest s  presses  lost  lost %" for one level: seconds
// per screen over the paced runs.
inline void print_figures(FILE *out, const char *name, const LevelFigures &f) {
  auto seconds = [](int frames) { return frames / static_cast<double>(FRAMES_PER_SECOND); };
  fprintf(out, "%-14s %4d %7d %5d", name, f.runs, f.crossed, f.paced);
  if (f.paced)
    fprintf(out, " %8.1f %9.1f", seconds(f.cross_frames[f.paced / 2]), seconds(f.cross_frames[f.paced - 1]));
  else
    fprintf(out, " %8s %9s", "-", "-");
  fprintf(out, " %7d %5d %6.1f\n", f.presses, f.lost, f.presses ? 100.0 * f.lost / f.presses : 0.0);
}

} // namespace measure
