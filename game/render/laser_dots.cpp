// The dots of the laser sights traced this frame.
#include "render/world_steps.h"
#include "screen/buffers.h"
#include "world/game_state.h"
#include "world/laser_trace.h"

#include <allegro.h>

namespace {

constexpr int LASER_ALPHA = 127;

} // namespace

void draw_laser_dots() {
  if (!view_buffer)
    return;
  set_trans_blender(0, 0, 0, LASER_ALPHA);
  drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
  for (int s = 0; s < slots_in_use(); s++) {
    const LaserTrace &t = laser_traces[s];
    int n = t.dot_count < 0 ? 0 : (t.dot_count > MAX_LASER_POINTS ? MAX_LASER_POINTS : t.dot_count);
    // Placed by the camera the trace began with, as the dots were lit then.
    for (int i = 0; i < n; i++)
      putpixel(view_buffer, t.dots[i].x - t.camera_x, t.dots[i].y - t.camera_y, t.color);
  }
  solid_mode();
}
