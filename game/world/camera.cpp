// The local worm's camera: its two random draws every frame, and where its view goes.
#include "world/camera.h"

#include "content/level.h"
#include "core/limits.h"
#include "world/game_state.h"
#include "world/random_table.h"
#include "world/view_state.h"

namespace {

constexpr int32_t NO_START_POINT_X = 10; // where a level without start points spawns
constexpr int32_t NO_START_POINT_Y = 10;

// -1, 0 or +1 from a draw: its remainder modulo 3 taken non-negative, less one.
inline int32_t jitter(int32_t d) { return (d % 3 + 3) % 3 - 1; }

// The corner of a view of `size` pixels on an axis of `length` that centres `t` as far as the
// level allows; `half_low` is the last centre that still shows the level's start.
int32_t view_corner(int32_t t, int32_t length, int32_t size, int32_t half_low, int32_t jit, bool shaking) {
  int32_t half_high = size - half_low; // 160 / 75: the view's half beyond its centre
  if (t <= half_low - 1)
    t = half_low;
  if (t + half_high > length)
    t = length - half_high;
  if (shaking)
    t += jit;
  // A level narrower than the view keeps it at its start.
  if (length < size || t <= half_low - 1)
    return 0;
  if (t + half_high > length)
    return length - size;
  return t - half_low;
}

inline int32_t step_toward(int32_t from, int32_t to) { return from < to ? from + 1 : (from > to ? from - 1 : from); }

} // namespace

void update_camera() {
  // Always two draws, shaking or not, in the game or not: every peer advances the cursor alike.
  int32_t jx = jitter(random_draw());
  int32_t jy = jitter(random_draw());

  int local = local_slot_index();
  const Worm &w = game.worms[local];
  if (w.join_state == JOIN_EMPTY)
    return;
  bool alive = w.health > 0;
  int32_t tx = w.px, ty = w.py;
  if (!alive) {
    // Where the worm will come back: the next start point as the next spawn will take it.
    int count = level.start_point_count;
    if (count <= 0 || count > MAX_START_POINTS) {
      tx = NO_START_POINT_X;
      ty = NO_START_POINT_Y;
    } else {
      int p = game.next_start_point >= 0 && game.next_start_point < count ? game.next_start_point : 0;
      tx = level.start_points[p].x;
      ty = level.start_points[p].y;
    }
  }
  bool shaking = view.shake_until > game.frame_counter;
  int32_t cx = view_corner(tx, level.Width, VIEW_W, VIEW_W / 2, jx, shaking);
  int32_t cy = view_corner(ty, level.Height, VIEW_H, VIEW_H / 2, jy, shaking);
  WormView &v = view.worms[local];
  if (alive) {
    v.camera_x = cx;
    v.camera_y = cy;
  } else {
    // A dead worm's view glides to the respawn point, a pixel per frame on each axis.
    v.camera_y = step_toward(v.camera_y, cy);
    v.camera_x = step_toward(v.camera_x, cx);
  }
}
